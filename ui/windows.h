#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace ui {

// Windows by class. Subsystems register each of their windows by its type; the program
// creates the long-lived ones once and finds them here, so the main window can open windows
// of subsystems it does not link, by the class name the type registered.
using Factory = std::function<QWidget *()>;

// The name a window class is registered and found under: its own, from its meta-object.
template<typename T>
QString classNameOf()
{
    // Without its own meta-object a class would go by its base's name.
    static_assert(QtPrivate::HasQ_OBJECT_Macro<T>::Value, "a window class declares Q_OBJECT");
    return QString::fromLatin1(T::staticMetaObject.className());
}

void registerFactory(const QString &className, Factory factory);
// Registers window class T, made with its default constructor.
template<typename T>
void registerWindow()
{
    registerFactory(classNameOf<T>(), [] { return new T; });
}
bool hasFactory(const QString &className);
// Every class name with a factory, sorted.
QStringList registeredClasses();
// Forgets a factory (tests that register a stand-in).
void unregisterFactory(const QString &className);
// A new instance, or null when no subsystem provides the class.
QWidget *create(const QString &className);

// The single long-lived instance of a class; null until one is created or set.
void setInstance(const QString &className, QWidget *window);
QWidget *instance(const QString &className);
template<typename T>
T *instanceOf() { return qobject_cast<T *>(instance(classNameOf<T>())); }
// The single long-lived instance, made now when the start-up did not make it; null when no
// subsystem provides the class.
QWidget *longLived(const QString &className);
// Creates the named long-lived windows, hidden, in order; names without a factory are skipped.
void createInstances(const QStringList &classNames);
// Deletes every long-lived window (end of run, tests).
void destroyInstances();

} // namespace ui
