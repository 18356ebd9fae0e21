#pragma once

#include <QApplication>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <functional>
#include <vector>

// Several test classes in one executable: each registers itself, main runs them all.
namespace testsupport {
inline std::vector<std::function<QObject *()>> &registry()
{
    static std::vector<std::function<QObject *()>> r;
    return r;
}
struct Registrar
{
    explicit Registrar(std::function<QObject *()> make) { registry().push_back(std::move(make)); }
};
// "Class" or "Class::function" as the first argument runs only that class (or function);
// other arguments go to QTest as they are.
inline int runAll(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QString onlyClass;
    if (args.size() > 1 && !args[1].startsWith(u'-') && args[1].front().isUpper()) {
        const QStringList parts = args[1].split(QStringLiteral("::"));
        onlyClass = parts[0];
        if (parts.size() > 1)
            args[1] = parts[1];
        else
            args.removeAt(1);
    }
    int failed = 0;
    for (auto &make : registry()) {
        QObject *t = make();
        if (onlyClass.isEmpty() || onlyClass == QString::fromLatin1(t->metaObject()->className()))
            failed += QTest::qExec(t, args);
        delete t;
    }
    return failed;
}
} // namespace testsupport

#define SHOP_TEST(Class) static testsupport::Registrar Class##_registrar([] { return new Class; });
#define SHOP_TEST_MAIN() int main(int argc, char **argv) { return testsupport::runAll(argc, argv); }
