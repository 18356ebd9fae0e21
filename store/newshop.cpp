#include "newshop.h"
#include "database.h"
#include "datamodule.h"
#include "schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace store {

QString allRights() { return QString(31, u'1'); }

namespace {
// The schema, the shop identity, the version stamp and the operator admin/admin.
void fillNewShop(Database &db)
{
    createShopSchema(db);
    Transaction tx(db);
    db.exec(QStringLiteral("insert into 类型 (程序全称, 公司全称, 电话, QQ, EMAIL, 网站) "
                           "values (:a, :b, :c, :d, :e, :f)"),
            {{"a", QStringLiteral("超市收银管理系统")}, {"b", QStringLiteral("本店")},
             {"c", QString()}, {"d", QString()}, {"e", QString()}, {"f", QString()}});
    db.exec(QStringLiteral("insert into 版本号 (版本号) values (:v)"), {{"v", kNewShopVersion}});
    Params p{{"nm", QStringLiteral("admin")}, {"ps", QStringLiteral("admin")}, {"qx", QString()}};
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
    if (f.exists())
        throw Error(QStringLiteral("文件“%1”已经存在，不会覆盖").arg(QDir::toNativeSeparators(file)));
    // NewOnly: a file that appeared since the check is still never overwritten.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Error(QStringLiteral("无法创建文件“%1”：%2").arg(QDir::toNativeSeparators(file), f.errorString()));
    f.close();
    try {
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
    if (!dir.isEmpty() && !QDir().mkpath(dir))
        throw Error(QStringLiteral("无法创建目录“%1”").arg(QDir::toNativeSeparators(dir)));
    {
        Database db(QStringLiteral("newshop-data"));
        db.open(postgresConnectionString(server));
        refuseShopTables(db, server);
        fillNewShop(db);
    }
    if (!dir.isEmpty()) {
        writeServerSettings(dir, server);
        makePatchFile(dir);
    }
}

QStringList copyShopToPostgres(const QString &sqliteFile, const ServerSettings &server)
{
    Database from(QStringLiteral("copy-from"));
    from.open(dataConnectionString(QFileInfo(sqliteFile).absoluteFilePath()) + QStringLiteral(";Mode=Read"));
    Database to(QStringLiteral("copy-to"));
    to.open(postgresConnectionString(server));
    refuseShopTables(to, server);
    const QStringList inFile = shopTablesPresent(from);
    if (!inFile.contains(QStringLiteral("登陆表")))
        throw Error(QStringLiteral("“%1”不是商店的数据文件").arg(QDir::toNativeSeparators(sqliteFile)));

    QStringList report;
    // All or nothing: a copy that stops midway leaves an empty database to try again with.
    Transaction tx(to);
    createTables(to, shopTables(), true, false, false);
    for (const Table &t : shopTables()) {
        if (!inFile.contains(t.name))
            continue;
        QList<const Column *> columns;
        QStringList names, marks;
        {
            const QStringList there = columnsInFile(from, t.name);
            for (const Column &c : t.columns)
                if (there.contains(c.name.toLower())) {
                    columns << &c;
                    names << u'"' + c.name + u'"';
                    marks << QStringLiteral(":c%1").arg(columns.size());
                }
        }
        QStringList targetNames;
        for (const Column *c : columns)
            targetNames << u'"' + columnNameIn(c->name, Engine::Postgres) + u'"';
        const QString insert = QStringLiteral("insert into \"%1\" (%2) values (%3)")
                                   .arg(t.name, targetNames.join(u','), marks.join(u','));
        qint64 rows = 0;
        from.forEachRow(QStringLiteral("select %1 from \"%2\"").arg(names.join(u','), t.name), {},
                        [&](const QVariantList &row) {
            Params p;
            for (int i = 0; i < columns.size(); ++i) {
                const QVariant &v = row[i];
                QVariant out = v;
                if (!v.isNull() && columns[i]->type == ColumnType::Currency)
                    out = QVariant::fromValue(toMoney(v, columns[i]->name));
                p.set(QStringLiteral("c%1").arg(i + 1), out);
            }
            to.exec(insert, p);
            ++rows;
            return true;
        });
        // Identities go on after the highest row copied.
        if (const Column *id = t.autoNumber())
            to.query(QStringLiteral("select setval(pg_get_serial_sequence('\"%1\"', '%2'), "
                                    "coalesce(max(\"%2\"), 0) + 1, false) as v from \"%1\"")
                         .arg(t.name, columnNameIn(id->name, Engine::Postgres)));
        // The check: the same number of rows and, to the 0.0001, the same amounts.
        const qint64 copied = to.query(QStringLiteral("select count(*) as n from \"%1\"").arg(t.name)).integer("n");
        if (copied != rows || from.query(QStringLiteral("select count(*) as n from \"%1\"").arg(t.name)).integer("n") != rows)
            throw Error(QStringLiteral("表“%1”复制后的行数不符：原有 %2 行，复制了 %3 行").arg(t.name).arg(rows).arg(copied));
        for (const Column *c : columns) {
            if (c->type != ColumnType::Currency)
                continue;
            const QString sum = QStringLiteral("select sum(\"%1\") as s from \"%2\"");
            const Money a = from.query(sum.arg(c->name, t.name)).money("s");
            const Money b = to.query(sum.arg(columnNameIn(c->name, Engine::Postgres), t.name)).money("s");
            if (a != b)
                throw Error(QStringLiteral("表“%1”的“%2”复制后合计不符：原为 %3，复制后为 %4")
                                .arg(t.name, c->name, a.toString(), b.toString()));
        }
        report << QStringLiteral("%1: %2 行").arg(t.name).arg(rows);
    }
    tx.commit();
    return report;
}

} // namespace store
