#include "newshop.h"
#include "database.h"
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

} // namespace store
