/*
 * Keeps two process-wide registries in function-local statics: a hash from class name to factory,
 * and an ordered list of name and window pairs for long-lived instances. create builds a widget
 * through its factory and gives it the class name when the widget has none. createInstances and
 * longLived build missing instances hidden and record them, and destroyInstances deletes them
 * newest first.
 */
#include "windows.h"

#include <QHash>
#include <QPointer>

namespace ui {

namespace {
QHash<QString, Factory> &factories()
{
    // Being a function-local static, the hash is constructed on first use, even when registration
    // runs during static initialisation in other files.
    static QHash<QString, Factory> f;
    return f;
}
QList<std::pair<QString, QPointer<QWidget>>> &instances()
{
    // QPointer entries turn null when their window is deleted elsewhere, so instance returns null
    // and createInstances makes a replacement in the same entry.
    static QList<std::pair<QString, QPointer<QWidget>>> i;
    return i;
}
} // namespace

void registerFactory(const QString &className, Factory factory)
{
    // A second registration under the same name replaces the earlier factory.
    factories().insert(className, std::move(factory));
}

bool hasFactory(const QString &className) { return factories().contains(className); }

QStringList registeredClasses()
{
    QStringList names = factories().keys();
    names.sort();
    return names;
}

void unregisterFactory(const QString &className) { factories().remove(className); }

QWidget *create(const QString &className)
{
    const auto it = factories().constFind(className);
    if (it == factories().constEnd())
        return nullptr;
    QWidget *w = (*it)();
    // An objectName the factory already set is kept.
    if (w && w->objectName().isEmpty())
        w->setObjectName(className);
    return w;
}

void setInstance(const QString &className, QWidget *window)
{
    // Replacing in place keeps the entry's position, which decides its place in destroyInstances'
    // order.
    for (auto &entry : instances())
        if (entry.first == className) {
            entry.second = window;
            return;
        }
    instances().push_back({className, window});
}

QWidget *instance(const QString &className)
{
    for (const auto &entry : instances())
        if (entry.first == className)
            return entry.second;
    return nullptr;
}

void createInstances(const QStringList &classNames)
{
    for (const QString &name : classNames) {
        if (instance(name))
            continue;
        if (QWidget *w = create(name)) {
            w->hide();
            setInstance(name, w);
        }
    }
}

QWidget *longLived(const QString &className)
{
    if (QWidget *w = instance(className))
        return w;
    createInstances({className});
    return instance(className);
}

void destroyInstances()
{
    // Newest first: later windows may refer to earlier ones.
    auto &list = instances();
    while (!list.isEmpty()) {
        // A window already deleted leaves a null pointer here, and deleting null does nothing.
        QPointer<QWidget> w = list.takeLast().second;
        delete w.data();
    }
}

} // namespace ui
