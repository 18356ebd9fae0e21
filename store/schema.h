#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace store {

class Database;
enum class Engine;

// Date is a day without time of day (stored as its midnight); DateTime carries the time.
enum class ColumnType { AutoNumber, Text50, Text, Currency, Integer, DateTime, Date };

struct Column
{
    QString name;
    ColumnType type;
};

struct Table
{
    QString name;
    QList<Column> columns;

    const Column *column(const QString &name) const; // letter case ignored
    // The AutoNumber column that identifies a row, or null when the table has none.
    const Column *autoNumber() const;
};

// Every table of data.mdb, in the order a new shop creates them.
const QList<Table> &shopTables();
// 命令表 of buding.mdb.
const Table &patchTable();
const Table *findTable(const QString &name); // shop and patch tables, letter case ignored

// How a result column of this name is stored when the query does not say which table it came
// from. Column names keep one meaning across tables, so the name alone tells money and dates.
ColumnType typeOfColumnName(const QString &name);

// The names of the rules the schema gives a column ("品名不能超过50个字符"): a refusal by the
// engine carries the name, so whoever reads it knows which input to mend. For an amount: its
// range on a server, then its unit on SQLite.
QStringList ruleNames(const Column &c);

// The most characters a text column holds: 50 for a Text(50) column, 255 for any other text
// column (the longest text a shop's older files could hold in one), 0 for a column that is
// not text.
int textLimit(ColumnType type);
int textLimit(const QString &table, const QString &column);
// Refuses (store::Refusal) a text longer than its column holds, naming the column:
// "客户备注不能超过255个字符". Dialogs and imports call it before writing.
void checkTextLength(const QString &table, const QString &column, const QString &text);

// CREATE statements for the database's engine; one definition for a new shop and every test.
void createShopSchema(Database &db);
void createPatchSchema(Database &db);
// Brings a shop made by an earlier release up to the definition: every column the definition
// has and a table of the file lacks is added, empty. Returns "table.column" of each one added;
// all or nothing.
QStringList addMissingColumns(Database &db);
// Adds one table of the shop's definition to a database made before the table existed; a
// table already there is left as it is.
void createTableIfMissing(Database &db, const QString &name);
// The tables and columns later releases added: a file without them is still a shop, and
// upgradeShop() gives them to it.
bool addedLater(const QString &table, const QString &column = {});
// What the progress box says while upgradeShop() works.
inline const QString kUpgradeProgressText =
    QStringLiteral("正在为商品资料建立检索索引，请稍候……");
// Run at start-up and after a restore: the later tables a file lacks are created and the
// missing columns added, empty; a shop without the products' substring index gets it, built
// once, and `progress` hears how far the build has come when it takes a while.
void upgradeShop(Database &db, const std::function<void(qint64 done, qint64 total)> &progress = {});

// Where a definition's column name differs on the engine (PostgreSQL: ASCII in lower case).
QString columnNameIn(const QString &name, Engine e);
// A result column's name as the definition spells it ("qq" is QQ); other names as given.
QString schemaSpelling(const QString &name);
// The columns a table of the database has, lower case; empty when it lacks the table.
QStringList columnsInFile(Database &db, const QString &table);
// CREATE TABLE (and the shop's indexes) for the engine, in a transaction of its own or in the
// one already open.
void createTables(Database &db, const QList<Table> &tables, bool withIndexes,
                  bool ifMissing = false, bool ownTransaction = true);

} // namespace store
