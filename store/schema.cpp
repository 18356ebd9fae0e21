/*
 * Holds the shop's table definitions and turns them into DDL for SQLite or PostgreSQL. sqlType
 * maps each column type to an engine type, and columnDefinition adds CHECK constraints named by
 * ruleNames. createTables writes a list of tables and, for a new shop, the numbered indexes.
 * shopTables, typeOfColumnName and schemaSpelling build their lookups once, on first use.
 * upgradeShop brings an older file forward: missing later tables first, then missing columns, then
 * the later indexes and the product index.
 */
#include "schema.h"
#include "database.h"
#include "error.h"
#include "productindex.h"

#include <QHash>
#include <optional>

namespace store {

namespace {

using T = ColumnType;

// Builds columns from UTF-8 literals in the order given, which is the column order the tables are
// made with.
QList<Column> cols(std::initializer_list<std::pair<const char *, T>> list)
{
    QList<Column> out;
    for (const auto &[n, t] : list)
        out.push_back({QString::fromUtf8(n), t});
    return out;
}

QList<Table> buildShopTables()
{
    // One column list serves the three stock scratch tables. stockLines makes the two stock line
    // tables, which differ only in the name of their first column.
    const auto stockScratch = cols({{"编号", T::AutoNumber}, {"品名", T::Text50},
                                    {"条形码", T::Text50}, {"进价", T::Currency},
                                    {"数量", T::Currency}, {"金额", T::Currency},
                                    // The window whose basket the line belongs to.
                                    {"窗口键", T::Text50}});
    auto stockLines = [](const char *docNo) {
        return cols({{docNo, T::Text}, {"品名", T::Text50}, {"条形码", T::Text50},
                     {"进价", T::Currency}, {"数量", T::Currency}, {"金额", T::Currency},
                     {"时间", T::Date}});
    };
    const auto purchaseLines = cols({{"货单编号", T::Text}, {"项目名称", T::Text},
                                     {"单位成本", T::Currency}, {"数量", T::Currency},
                                     {"金额", T::Currency}});
    QList<Table> t;
    t << Table{"产品列表", cols({{"编号", T::AutoNumber}, {"品名", T::Text50},
                              {"条形码", T::Text50}, {"销售价", T::Currency},
                              {"品牌", T::Text50}, {"商品编号", T::Text},
                              {"库存上限", T::Currency}, {"库存下限", T::Currency},
                              {"规格型号", T::Text50}, {"颜色", T::Text50},
                              {"计量单位", T::Text50}, {"生产厂家", T::Text},
                              {"等级", T::Text}, {"产地", T::Text},
                              {"进货价", T::Currency}, {"成本", T::Currency}})};
    t << Table{"库存总表", cols({{"品名", T::Text50}, {"当前库存", T::Currency},
                              {"单位成本", T::Currency}, {"库存总额", T::Currency},
                              {"项目名称", T::Text}})};
    t << Table{"销售临时表", cols({{"编号", T::AutoNumber}, {"条形码", T::Text50},
                               {"品牌", T::Text50}, {"品名", T::Text50}, {"颜色", T::Text50},
                               {"规格型号", T::Text50}, {"计量单位", T::Text50},
                               {"进货价", T::Currency}, {"销售价", T::Currency},
                               {"销售单号", T::Text50}, {"数量", T::Currency},
                               {"金额合计", T::Currency}, {"操作员", T::Text50},
                               {"时间", T::Text50}, {"打折", T::Currency}})};
    t << Table{"销售明细表", cols({{"编号", T::AutoNumber}, {"销售单号", T::Text50},
                               {"日期时间", T::DateTime}, {"品名", T::Text50},
                               {"规格型号", T::Text50}, {"条形码", T::Text50},
                               {"计量单位", T::Text50}, {"销售价", T::Currency},
                               {"数量", T::Currency}, {"打折", T::Currency},
                               {"金额合计", T::Currency}, {"折后金额", T::Currency},
                               {"收款方式", T::Text}, {"现金收入", T::Currency},
                               {"代金卷", T::Currency}, {"信用卡收取", T::Currency},
                               {"账户支付", T::Currency}, {"实付货款", T::Currency},
                               {"签单人", T::Text}, {"操作员", T::Text50},
                               {"会员卡号", T::Text}, {"抹零金额", T::Currency},
                               // The moving-average cost when sold, so margins stay right
                               // after later stock-ins change it.
                               {"成本价", T::Currency}, {"成本金额", T::Currency}})};
    t << Table{"入库临时表", stockScratch};
    t << Table{"出库临时表", stockScratch};
    t << Table{"入库临时表2", stockScratch};
    t << Table{"入库明细表", stockLines("入库单号")};
    t << Table{"出库明细表", stockLines("出库单号")};
    t << Table{"采购进货主表", cols({{"货单编号", T::Text}, {"货单辅助编号", T::Text},
                                 {"单据类型", T::Text}, {"填表日期", T::Date},
                                 {"供货商", T::Text}, {"应付货款", T::Currency},
                                 {"实付货款", T::Currency}, {"应收帐款", T::Currency},
                                 {"实收帐款", T::Currency}, {"经手员工", T::Text},
                                 {"采购备注", T::Text}})};
    t << Table{"供货商列表", cols({{"编号", T::AutoNumber}, {"供货商", T::Text},
                               {"联系人", T::Text}, {"电话", T::Text}, {"手机", T::Text},
                               {"地址", T::Text}, {"欠款", T::Currency}})};
    t << Table{"客户资料", cols({{"id", T::AutoNumber}, {"客户类型", T::Text},
                              {"客户地区", T::Text}, {"联系电话", T::Text},
                              {"客户姓名", T::Text}, {"客户单位", T::Text},
                              {"身份证号", T::Text}, {"生日", T::Date},
                              {"联系地址", T::Text}, {"客户备注", T::Text},
                              {"信用等级", T::Text}, {"购物次数", T::Integer},
                              {"购物金额", T::Currency}, {"积分", T::Currency},
                              {"手工编码", T::Text}, {"黑名单", T::Text}, {"QQ", T::Text},
                              {"帐户余额", T::Currency}, {"生日月", T::Integer},
                              {"生日日", T::Integer}})};
    t << Table{"客户类型", cols({{"客户类型", T::Text}, {"折扣率", T::Currency}})};
    t << Table{"区域", cols({{"区域", T::Text}})};
    t << Table{"积分兑换商品", cols({{"商品名称", T::Text}, {"兑换积分", T::Currency}})};
    t << Table{"积分兑换记录", cols({{"客户编号", T::Integer}, {"客户姓名", T::Text},
                                 {"兑换日期", T::Date}, {"兑换礼品", T::Text},
                                 {"兑换积分", T::Currency}, {"备注", T::Text}})};
    t << Table{"登陆表", cols({{"id", T::AutoNumber}, {"用户名", T::Text}, {"密码", T::Text},
                             {"权限", T::Text}, {"Right1", T::Text}, {"Right2", T::Text},
                             {"Right3", T::Text}, {"Right4", T::Text}, {"Right5", T::Text},
                             {"Right6", T::Text}, {"Right7", T::Text}, {"Right8", T::Text},
                             {"Right9", T::Text}})};
    t << Table{"类型", cols({{"程序全称", T::Text}, {"公司全称", T::Text}, {"电话", T::Text},
                           {"QQ", T::Text}, {"EMAIL", T::Text}, {"网站", T::Text}})};
    t << Table{"版本号", cols({{"版本号", T::Integer}})};
    t << Table{"采购进货明细表", purchaseLines};
    t << Table{"采购退货明细表", purchaseLines};
    t << Table{"服务项目", cols({{"项目名称", T::Text}, {"参与库存计算", T::Text},
                              {"成本", T::Currency}})};
    t << Table{"消费主表", cols({{"单据编号", T::Text}})};
    // Every payment to a supplier, on its register or on one document, and every amount a
    // supplier pays back on a return: who paid what, when.
    t << Table{"付款记录", cols({{"编号", T::AutoNumber}, {"供货商", T::Text},
                              {"供货商编号", T::Integer}, {"货单编号", T::Text},
                              {"类别", T::Text}, {"金额", T::Currency}, {"付款日期", T::Date},
                              {"经办人", T::Text}, {"备注", T::Text}})};
    // Every return: the sale as it was paid and what went back to the customer, by mode.
    t << Table{"退货记录", cols({{"编号", T::AutoNumber}, {"销售单号", T::Text50},
                              {"退货时间", T::DateTime}, {"操作员", T::Text50},
                              {"工作站", T::Text50}, {"销售时间", T::DateTime},
                              {"销售操作员", T::Text50}, {"结账方式", T::Text50},
                              {"金额", T::Currency}, {"退现金", T::Currency},
                              {"退代金卷", T::Currency}, {"退信用卡", T::Currency},
                              {"退储值", T::Currency}})};
    // Every signed bill collected: when, by whom and how it was paid.
    t << Table{"签单收款记录", cols({{"编号", T::AutoNumber}, {"销售单号", T::Text50},
                                 {"收款时间", T::DateTime}, {"操作员", T::Text50},
                                 {"工作站", T::Text50}, {"收款方式", T::Text},
                                 {"收款金额", T::Currency}, {"收现金", T::Currency},
                                 {"收代金卷", T::Currency}, {"收信用卡", T::Currency},
                                 {"收储值", T::Currency}})};
    // The audit trail: appended to, never edited.
    t << Table{"操作日志", cols({{"编号", T::AutoNumber}, {"发生时间", T::DateTime},
                              {"工作站", T::Text50}, {"操作员", T::Text50},
                              {"事件类型", T::Text50}, {"内容", T::Text}})};
    return t;
}

// Hot lookups: the checkout's barcode search, stock by name, a sale by number, a basket by key,
// the highest document number. The sales query counts and sums a range of days from its index
// alone; the stock queries count a range of days from theirs.
const char *const kIndexes[][2] = {
    {"产品列表", "条形码"}, {"产品列表", "品名"},     {"库存总表", "品名"},
    {"销售临时表", "时间"}, {"销售明细表", "销售单号"}, {"销售明细表", "日期时间,金额合计"},
    {"客户资料", "手工编码"}, {"采购进货主表", "货单编号"}, {"采购进货主表", "货单辅助编号"},
    {"入库明细表", "时间"}, {"出库明细表", "时间"},
};

// The later tables' lookups by time, made by a new shop and at start-up alike.
const char *const kLaterIndexes[][3] = {
    {"ix_returns_time", "退货记录", "退货时间"},
    {"ix_returns_sold", "退货记录", "销售时间"},
    {"ix_collections_time", "签单收款记录", "收款时间"},
    {"ix_audit_time", "操作日志", "发生时间"},
    // The day's close groups a range of sale rows by sale in index order.
    {"ix_sales_time_no", "销售明细表", "日期时间\",\"销售单号"},
};

// Wraps an identifier in double quotes as it stands, without doubling any quote inside it.
// kLaterIndexes relies on this to name two columns in one entry: 日期时间","销售单号 becomes
// "日期时间","销售单号".
QString quoted(const QString &id) { return u'"' + id + u'"'; }

} // namespace

// PostgreSQL folds an unquoted name to lower case (ASCII letters only): QQ, EMAIL and Right1
// are made in that form, so the statements find them written in any case, as on SQLite.
QString columnNameIn(const QString &name, Engine e)
{
    // On SQLite a name is used as defined. Only A to Z is folded, so Right1 becomes right1 and
    // Chinese names pass unchanged.
    if (e != Engine::Postgres)
        return name;
    QString out = name;
    for (QChar &ch : out)
        if (ch >= u'A' && ch <= u'Z')
            ch = QChar(ch.unicode() + 32);
    return out;
}

namespace {

QString sqlType(ColumnType t, Engine e)
{
    const bool pg = e == Engine::Postgres;
    // Text columns compare without regard to letter case on both engines: CITEXT on PostgreSQL,
    // COLLATE NOCASE on SQLite. An amount is an INTEGER on SQLite and NUMERIC(19,4) on PostgreSQL,
    // and both date types are TEXT on SQLite.
    switch (t) {
    case T::AutoNumber: return pg ? "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"
                                  : "INTEGER PRIMARY KEY AUTOINCREMENT";
    case T::Text50: return pg ? "CITEXT" : "VARCHAR(50) COLLATE NOCASE";
    case T::Text: return pg ? "CITEXT" : "TEXT COLLATE NOCASE";
    case T::Currency: return pg ? "NUMERIC(19,4)" : "INTEGER";
    case T::Integer: return pg ? "BIGINT" : "INTEGER";
    case T::DateTime:
    case T::Date: return pg ? "TIMESTAMP" : "TEXT";
    }
    // Reached only for a value outside the enum, which gives an empty type.
    return {};
}

QString columnDefinition(const Column &c, Engine e)
{
    // The definition uses the engine's spelling of the name, so a PostgreSQL column is made in the
    // same lower-case form that columnNameIn gives the statements.
    const QString name = columnNameIn(c.name, e);
    QString def = quoted(name) + u' ' + sqlType(c.type, e);
    // The engine refuses an over-long text, as a fixed-width column would.
    if (c.type == T::Text50)
        def += QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= 50)")
                   .arg(quoted(ruleNames(c).value(0)), quoted(name));
    // An amount is a whole count of 0.0001: a decimal written by hand in SQL (a patch
    // command, "set 销售价=3.5") is refused instead of being stored as it stands.
    // NUMERIC(19,4) holds more than an amount can; what no reader could take back (a relative
    // update past the range, as SQLite's integer overflow) is refused.
    if (c.type == T::Currency && e == Engine::Postgres)
        def += QStringLiteral(" CONSTRAINT %1 "
                              "CHECK (%2 between -922337203685477.5808 and 922337203685477.5807)")
                   .arg(quoted(ruleNames(c).value(0)), quoted(name));
    // SQLite keeps a value such as 3.5 as a real even in an INTEGER column, so this check is what
    // holds an amount to integers or null. It takes the second rule name.
    if (c.type == T::Currency && e == Engine::Sqlite)
        def += QStringLiteral(" CONSTRAINT %1 CHECK (typeof(%2) in ('integer', 'null'))")
                   .arg(quoted(ruleNames(c).value(1)), quoted(c.name));
    return def;
}

} // namespace

QStringList columnsInFile(Database &db, const QString &table)
{
    QStringList names;
    // Names come back lower-cased on both engines. A table missing from the file gives an empty
    // list, since neither source has rows for it.
    Query q = db.engine() == Engine::Postgres
        ? db.query(QStringLiteral("select column_name as name from information_schema.columns "
                                  "where table_schema = current_schema() and table_name = :t"),
                   {{"t", table}})
        : db.query(QStringLiteral("select name from pragma_table_info(:t)"), {{"t", table}});
    for (q.first(); !q.eof(); q.next())
        names << q.text("name").toLower();
    return names;
}

void createTables(Database &db, const QList<Table> &tables, bool withIndexes, bool ifMissing,
                  bool ownTransaction)
{
    // With ownTransaction false, the statements run in whatever transaction the caller holds.
    // Otherwise they are committed together at the end, and a throw skips the commit.
    std::optional<Transaction> tx;
    if (ownTransaction)
        tx.emplace(db);
    // CITEXT comes from this extension, so the extension is made before any table uses the type.
    if (db.engine() == Engine::Postgres)
        db.exec("CREATE EXTENSION IF NOT EXISTS citext");
    for (const Table &t : tables) {
        QStringList defs;
        for (const Column &c : t.columns)
            defs << columnDefinition(c, db.engine());
        // Without ifMissing, an existing table makes the statement fail.
        db.exec(QStringLiteral("CREATE TABLE ") + (ifMissing ? "IF NOT EXISTS " : "")
                + quoted(t.name) + " (" + defs.join(", ") + ")");
    }
    if (withIndexes) {
        // Indexes are named ix_1, ix_2 and so on in kIndexes order, without IF NOT EXISTS, so
        // running this again on a file that has them fails. A comma in an entry gives a compound
        // index, as with 日期时间,金额合计.
        int n = 0;
        for (const auto &ix : kIndexes) {
            QStringList columns = QString::fromUtf8(ix[1]).split(u',');
            for (QString &c : columns)
                c = quoted(columnNameIn(c, db.engine()));
            db.exec(QStringLiteral("CREATE INDEX ix_%1 ON %2 (%3)")
                        .arg(++n)
                        .arg(quoted(QString::fromUtf8(ix[0])), columns.join(", ")));
        }
    }
    if (tx)
        tx->commit();
}

namespace {
void createLaterIndexes(Database &db)
{
    // IF NOT EXISTS lets this run at every start-up as well as for a new shop, skipping indexes
    // already made.
    for (const auto &ix : kLaterIndexes)
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                    .arg(QString::fromUtf8(ix[0]), quoted(QString::fromUtf8(ix[1])),
                         quoted(QString::fromUtf8(ix[2]))));
}
} // namespace

const Column *Table::column(const QString &n) const
{
    // Letter case is ignored and the first match wins. Returns null when no column has the name.
    for (const Column &c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList ruleNames(const Column &c)
{
    // The texts double as constraint names. Text50 has one rule, the length. Currency has two: the
    // range (index 0, used on PostgreSQL) and the whole count of 0.0001 (index 1, used on SQLite).
    // Other types get an empty list.
    if (c.type == T::Text50)
        return {QStringLiteral("%1不能超过50个字符").arg(c.name)};
    if (c.type == T::Currency)
        return {QStringLiteral("%1超出金额范围").arg(c.name),
                QStringLiteral("%1必须是以0.0001为单位的整数").arg(c.name)};
    return {};
}

int textLimit(ColumnType type)
{
    // Zero means no limit for the type, and checkTextLength skips its check on zero.
    switch (type) {
    case T::Text50: return 50;
    case T::Text: return 255;
    default: return 0;
    }
}

int textLimit(const QString &table, const QString &column)
{
    // Also zero when the table or the column is not in the schema.
    const Table *t = findTable(table);
    const Column *c = t ? t->column(column) : nullptr;
    return c ? textLimit(c->type) : 0;
}

void checkTextLength(const QString &table, const QString &column, const QString &text)
{
    const int limit = textLimit(table, column);
    // Characters as the engine counts them: a character beyond the BMP is one, not two.
    if (limit > 0 && text.size() > limit && text.toUcs4().size() > limit)
        throw Refusal(QStringLiteral("%1不能超过%2个字符").arg(column).arg(limit));
}

const Column *Table::autoNumber() const
{
    // Returns the first AutoNumber column. Every shop table has at most one, and insert and
    // whereOf treat it as the row identity.
    for (const Column &c : columns)
        if (c.type == ColumnType::AutoNumber)
            return &c;
    return nullptr;
}

const QList<Table> &shopTables()
{
    // Built once, on the first call. The Table and Column pointers the lookups hand out stay valid
    // for the run, since the list is never changed.
    static const QList<Table> tables = buildShopTables();
    return tables;
}

const Table &patchTable()
{
    // The patch table sits outside shopTables, so createShopSchema and upgradeShop never make it;
    // only createPatchSchema does.
    static const Table t{"命令表", cols({{"版本号", T::Integer}, {"sql语句", T::Text}})};
    return t;
}

const Table *findTable(const QString &name)
{
    // Shop tables match in any letter case, but the patch table matches only by its exact name.
    for (const Table &t : shopTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    if (patchTable().name == name)
        return &patchTable();
    return nullptr;
}

ColumnType typeOfColumnName(const QString &name)
{
    static const QHash<QString, ColumnType> byName = [] {
        QHash<QString, ColumnType> h;
        for (const Table &t : shopTables())
            for (const Column &c : t.columns) {
                // Money and dates win over text where a name is used both ways (时间).
                auto it = h.find(c.name.toLower());
                if (it == h.end() || it.value() == T::Text || it.value() == T::Text50)
                    h.insert(c.name.toLower(), c.type);
            }
        return h;
    }();
    // Keys and lookup are lower-cased, and a name found in no table is Text. For example, 时间 is
    // Text50 in 销售临时表 and Date in 入库明细表, which comes later in the list, so it maps to Date. After
    // that, the first non-text type found is kept.
    return byName.value(name.toLower(), T::Text);
}

QString schemaSpelling(const QString &name)
{
    static const QHash<QString, QString> spelling = [] {
        QHash<QString, QString> h;
        for (const Table &t : shopTables())
            for (const Column &c : t.columns)
                if (c.name != c.name.toLower())
                    h.insert(c.name.toLower(), c.name);
        return h;
    }();
    // Only names with upper-case letters are kept, such as QQ, EMAIL and Right1. The lookup takes
    // the name as given, so a lower-case name gets its schema spelling and any other name comes
    // back unchanged.
    return spelling.value(name, name);
}

void createShopSchema(Database &db)
{
    // Makes the tables and numbered indexes first, then the later indexes and the product index,
    // which need those tables to exist.
    createTables(db, shopTables(), true);
    createLaterIndexes(db);
    createProductIndex(db);
}

QStringList addMissingColumns(Database &db)
{
    QStringList added;
    // Every added column is committed together, at the end.
    Transaction tx(db);
    for (const Table &t : shopTables()) {
        const QStringList present = columnsInFile(db, t.name);
        // A table the file lacks altogether is not ours to make here.
        if (present.isEmpty())
            continue;
        for (const Column &c : t.columns) {
            // An added row identity would renumber every row; no such column is ever added.
            if (present.contains(c.name.toLower()) || c.type == T::AutoNumber)
                continue;
            // The column takes its full definition, including its CHECK constraints.
            db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                        .arg(quoted(t.name), columnDefinition(c, db.engine())));
            added << t.name + u'.' + c.name;
        }
    }
    tx.commit();
    return added;
}

// Makes the patch table alone, without the shop's indexes.
void createPatchSchema(Database &db) { createTables(db, {patchTable()}, false); }

void createTableIfMissing(Database &db, const QString &name)
{
    const Table *t = findTable(name);
    // Only tables defined here can be made; any other name throws.
    if (!t)
        throw Error(QStringLiteral("没有表“%1”的定义").arg(name));
    createTables(db, {*t}, false, true);
}

bool addedLater(const QString &table, const QString &column)
{
    // Tables whole, or "table.column"; letter case ignored as the engine does.
    static const QStringList later = {
        QStringLiteral("付款记录"),
        QStringLiteral("入库临时表.窗口键"),
        QStringLiteral("出库临时表.窗口键"),
        QStringLiteral("入库临时表2.窗口键"),
        QStringLiteral("销售明细表.成本价"),
        QStringLiteral("销售明细表.成本金额"),
        QStringLiteral("退货记录"),
        QStringLiteral("签单收款记录"),
        QStringLiteral("操作日志"),
    };
    // A column is checked only when one is given, and a whole table that is listed counts for each
    // of its columns.
    return later.contains(table, Qt::CaseInsensitive)
        || (!column.isEmpty() && later.contains(table + u'.' + column, Qt::CaseInsensitive));
}

void upgradeShop(Database &db, const std::function<void(qint64, qint64)> &progress)
{
    // Tables come first, so addMissingColumns finds them. A table made just now already has every
    // column, so nothing is added to it. The later indexes follow, once their tables exist.
    for (const Table &t : shopTables())
        if (addedLater(t.name))
            createTableIfMissing(db, t.name);
    addMissingColumns(db);
    createLaterIndexes(db);
    // The progress callback is passed through to the product index build.
    createProductIndex(db, progress);
}

} // namespace store
