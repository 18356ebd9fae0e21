// newshop DIR [--demo [--products N]]: makes a new shop database in DIR.
// newshop [DIR] --postgres URL [--demo [--products N]]: makes it in an empty database of a PostgreSQL server.
// newshop --copy-from DIR/data.mdb --postgres URL [DIR]: moves a shop's file onto the server.
#include "demodata.h"
#include "store/database.h"
#include "store/datamodule.h"
#include "store/newshop.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace {
// The value after `option`, removed from the arguments with it; empty when absent.
QString takeOption(QStringList &args, const QString &option, bool *missing)
{
    // Only the first occurrence counts. A missing value, or one that starts with '-', sets
    // *missing and leaves the option in args. *missing is only ever set, never cleared, so errors
    // add up across calls.
    const int i = args.indexOf(option);
    if (i < 0)
        return {};
    if (i + 1 >= args.size() || args[i + 1].startsWith(u'-')) {
        *missing = true;
        return {};
    }
    const QString v = args[i + 1];
    args.remove(i, 2);
    return v;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    bool missing = false;
    const QString count = takeOption(args, QStringLiteral("--products"), &missing);
    // number starts true when --products is absent, because toLongLong is not called then.
    bool number = count.isEmpty();
    const qint64 products = count.isEmpty() ? kDemoProducts : count.toLongLong(&number);
    // A count that is not a number, a negative count, or --products without --demo is a usage
    // error.
    missing = missing || !number || products < 0 || (!count.isEmpty() && !demo);
    const QString url = takeOption(args, QStringLiteral("--postgres"), &missing);
    const QString copyFrom = takeOption(args, QStringLiteral("--copy-from"), &missing);
    QTextStream err(stderr);
    QTextStream out(stdout);
    // The usage text is printed when: more than one positional argument is given, the positional
    // argument looks like an option, the file path lacks exactly one directory, --copy-from comes
    // without --postgres, or --copy-from is combined with --demo.
    const bool usage = missing || args.size() > 1 || (args.size() == 1 && args[0].startsWith(u'-'))
                       || (url.isEmpty() && (args.size() != 1 || !copyFrom.isEmpty()))
                       || (!copyFrom.isEmpty() && demo);
    if (usage) {
        err << "用法: newshop 目录 [--demo [--products 商品数]]\n"
               "      newshop [目录] --postgres postgresql://用户@服务器:端口/数据库 [--demo [--products 商品数]]\n"
               "      newshop --copy-from 目录/data.mdb --postgres postgresql://用户@服务器:端口/数据库 [目录]\n";
        return 2;
    }
    // Empty is possible only when --postgres is given.
    const QString dir = args.isEmpty() ? QString() : args[0];
    try {
        if (url.isEmpty()) {
            store::createShop(dir);
            if (demo) {
                store::Database db(QStringLiteral("newshop"));
                db.open(store::dataConnectionString(QDir(dir).absoluteFilePath("data.mdb")));
                addDemoData(db, products);
            }
            out << "已创建 " << QDir(dir).absoluteFilePath("data.mdb") << "\n";
            return 0;
        }
        const store::ServerSettings server = store::serverFromUrl(url);
        if (!copyFrom.isEmpty()) {
            for (const QString &line : store::copyShopToPostgres(copyFrom, server))
                out << line << "\n";
            // If a directory was given, it is created when needed and the server settings are
            // written into it.
            if (!dir.isEmpty()) {
                QDir().mkpath(dir);
                store::writeServerSettings(dir, server);
            }
            out << "已复制到数据库 " << server.dbname << "\n";
            return 0;
        }
        store::createPostgresShop(server, dir);
        if (demo) {
            store::Database db(QStringLiteral("newshop"));
            db.open(store::postgresConnectionString(server));
            addDemoData(db, products);
        }
        out << "已在数据库 " << server.dbname << " 中创建商店\n";
    } catch (const store::Error &e) {
        err << "newshop: " << e.text() << "\n";
        return 1;
    }
    return 0;
}
