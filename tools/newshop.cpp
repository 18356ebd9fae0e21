// newshop DIR [--demo [--products N]]: makes a new shop database in DIR.
#include "demodata.h"
#include "store/database.h"
#include "store/datamodule.h"
#include "store/newshop.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    qint64 products = kDemoProducts;
    bool usable = true;
    if (const qsizetype at = args.indexOf(QStringLiteral("--products")); at >= 0) {
        bool number = false;
        products = args.value(at + 1).toLongLong(&number);
        usable = demo && number && products >= 0;
        args.remove(at, std::min<qsizetype>(2, args.size() - at));
    }
    QTextStream err(stderr);
    if (!usable || args.size() != 1 || args[0].startsWith(u'-')) {
        err << "用法: newshop 目录 [--demo [--products 商品数]]\n";
        return 2;
    }
    try {
        store::createShop(args[0]);
        if (demo) {
            store::Database db(QStringLiteral("newshop"));
            db.open(store::dataConnectionString(QDir(args[0]).absoluteFilePath("data.mdb")));
            addDemoData(db, products);
        }
    } catch (const store::Error &e) {
        err << "newshop: " << e.text() << "\n";
        return 1;
    }
    QTextStream(stdout) << "已创建 " << QDir(args[0]).absoluteFilePath("data.mdb") << "\n";
    return 0;
}
