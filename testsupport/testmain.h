#pragma once

#include <QApplication>
#include <QObject>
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
inline int runAll(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    for (auto &make : registry()) {
        QObject *t = make();
        failed += QTest::qExec(t, argc, argv);
        delete t;
    }
    return failed;
}
} // namespace testsupport

#define SHOP_TEST(Class) static testsupport::Registrar Class##_registrar([] { return new Class; });
#define SHOP_TEST_MAIN() int main(int argc, char **argv) { return testsupport::runAll(argc, argv); }
