/*
 * Creates shops in one of three ways: a SQLite data file plus patch file in a directory, a fresh
 * shop in a PostgreSQL database, or a copy of an existing SQLite shop into an empty server
 * database. createEmptyDatabase makes the file exclusively and opens it. fillNewShop then lays
 * down the schema and commits the starting rows in one transaction. Each path refuses a target
 * that already holds data: an existing file, or a server database where shopTablesPresent finds
 * any shop table. data.mdb is removed again when filling it fails.
 */
#include "newshop.h"
#include "database.h"
#include "copyrows.h"
#include "datamodule.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace store {

QString allRights() { return QString(31, u'1'); }

namespace {
// The schema, the shop identity, the version stamp and the operator admin/admin.
void fillNewShop(Database &db)
{
    // The schema is created before the transaction opens; only the three inserts are committed
    // together.
    createShopSchema(db);
    Transaction tx(db);
    db.exec(QStringLiteral("insert into 类型 (程序全称, 公司全称, 电话, QQ, EMAIL, 网站) "
                           "values (:a, :b, :c, :d, :e, :f)"),
            {{"a", QStringLiteral("超市收银管理系统")}, {"b", QStringLiteral("本店")},
             {"c", QString()}, {"d", QString()}, {"e", QString()}, {"f", QString()}});
    db.exec(QStringLiteral("insert into 版本号 (版本号) values (:v)"), {{"v", kNewShopVersion}});
    Params p{{"nm", QStringLiteral("admin")}, {"ps", QStringLiteral("admin")}, {"qx", QString()}};
    // Each of the nine Right columns gets the full rights string from allRights().
    for (int i = 1; i <= 9; ++i)
        p.set(QStringLiteral("r%1").arg(i), allRights());
    db.exec(QStringLiteral("insert into 登陆表 (用户名, 密码, 权限, Right1, Right2, Right3, Right4, "
                           "Right5, Right6, Right7, Right8, Right9) values (:nm, :ps, :qx, :r1, "
                           ":r2, :r3, :r4, :r5, :r6, :r7, :r8, :r9)"),
            p);
    tx.commit();
}
} // namespace

void createEmptyDatabase(Database &db, const QString &file)
{
    QFile f(file);
    // This check gives a clear message for the usual case. The NewOnly open below covers a file
    // that appears in between.
    if (f.exists())
        throw Error(QStringLiteral("文件“%1”已经存在，不会覆盖").arg(QDir::toNativeSeparators(file)));
    // NewOnly: a file that appeared since the check is still never overwritten.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Error(QStringLiteral("无法创建文件“%1”：%2").arg(QDir::toNativeSeparators(file), f.errorString()));
    // Only the empty file is needed; it is closed so the engine can open it by path.
    f.close();
    try {
        // If the open fails, the file just made is removed, so a retry does not stop at the exists
        // check.
        db.open(dataConnectionString(QFileInfo(file).absoluteFilePath()));
    } catch (...) {
        QFile::remove(file);
        throw;
    }
}

void createShop(const QString &dir)
{
    if (!QDir().mkpath(dir))
        throw Error(QStringLiteral("无法创建目录“%1”").arg(QDir::toNativeSeparators(dir)));
    // data.mdb must be new, but buding.mdb is made only when absent, so an existing patch file is
    // kept.
    const QString dataFile = QDir(dir).filePath(QStringLiteral("data.mdb"));
    const QString patchFile = QDir(dir).filePath(QStringLiteral("buding.mdb"));
    {
        Database db(QStringLiteral("newshop-data"));
        createEmptyDatabase(db, dataFile);
        try {
            fillNewShop(db);
        } catch (...) {
            // A half-made data.mdb would be refused by the next try and opened by the program.
            db.close();
            QFile::remove(dataFile);
            throw;
        }
    }
    if (!QFileInfo::exists(patchFile)) {
        Database db(QStringLiteral("newshop-patch"));
        createEmptyDatabase(db, patchFile);
        createPatchSchema(db);
    }
}

QStringList shopTablesPresent(Database &db)
{
    QStringList present;
    const QString sql = db.engine() == Engine::Postgres
        ? QStringLiteral("select count(*) as n from information_schema.tables "
                         "where table_schema = current_schema() and table_name = :t")
        : QStringLiteral("select count(*) as n from sqlite_master where type='table' and name = :t");
    // There is one count query per table in shopTables() order, so present.first() is the earliest
    // such table in that order.
    for (const Table &t : shopTables())
        if (db.query(sql, {{"t", t.name}}).integer("n") > 0)
            present << t.name;
    return present;
}

namespace {
void refuseShopTables(Database &db, const ServerSettings &server)
{
    const QStringList present = shopTablesPresent(db);
    if (!present.isEmpty())
        throw Error(QStringLiteral("数据库“%1”中已经有商店的表（%2 等 %3 张），不会覆盖；请指定一个空数据库")
                        .arg(server.dbname, present.first()).arg(present.size()));
}

void makePatchFile(const QString &dir)
{
    const QString patchFile = QDir(dir).filePath(QStringLiteral("buding.mdb"));
    if (QFileInfo::exists(patchFile))
        return;
    Database db(QStringLiteral("newshop-patch"));
    createEmptyDatabase(db, patchFile);
    createPatchSchema(db);
}
} // namespace

void createPostgresShop(const ServerSettings &server, const QString &dir)
{
    // The directory is made before connecting, so a directory failure stops before the server
    // database is touched.
    if (!dir.isEmpty() && !QDir().mkpath(dir))
        throw Error(QStringLiteral("无法创建目录“%1”").arg(QDir::toNativeSeparators(dir)));
    {
        Database db(QStringLiteral("newshop-data"));
        db.open(postgresConnectionString(server));
        // The refusal comes before fillNewShop, so a database holding shop tables is left
        // untouched.
        refuseShopTables(db, server);
        fillNewShop(db);
    }
    // server.ini and the patch file are written only after the shop was filled successfully.
    if (!dir.isEmpty()) {
        writeServerSettings(dir, server);
        makePatchFile(dir);
    }
}

QStringList copyShopToPostgres(const QString &sqliteFile, const ServerSettings &server)
{
    Database from(QStringLiteral("copy-from"));
    // The source is opened with Mode=Read appended to its connection string.
    from.open(dataConnectionString(QFileInfo(sqliteFile).absoluteFilePath()) + QStringLiteral(";Mode=Read"));
    Database to(QStringLiteral("copy-to"));
    to.open(postgresConnectionString(server));
    refuseShopTables(to, server);
    const QStringList inFile = shopTablesPresent(from);
    // A file without the login table is refused as not being a shop's data file, before anything
    // is written to the target.
    if (!inFile.contains(QStringLiteral("登陆表")))
        throw Error(QStringLiteral("“%1”不是商店的数据文件").arg(QDir::toNativeSeparators(sqliteFile)));

    QStringList report;
    // All or nothing: a copy that stops midway leaves an empty database to try again with.
    Transaction tx(to);
    createTables(to, shopTables(), true, false, false);
    for (const Table &t : shopTables()) {
        // Tables the file lacks are still created by createTables above, and are left empty.
        if (!inFile.contains(t.name))
            continue;
        const qint64 rows = copyTableRows(from, to, t);
        // Renumbering and the check run per table inside the same transaction as the copy.
        continueNumbering(to, t);
        checkCopied(from, to, t);
        report << QStringLiteral("%1: %2 行").arg(t.name).arg(rows);
    }
    tx.commit();
    // The later indexes and the product search, as on any shop opened by the program.
    upgradeShop(to);
    return report;
}

} // namespace store
