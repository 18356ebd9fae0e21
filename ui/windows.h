#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace ui {

// Windows by class name. Subsystems register a factory for each of their windows; the program
// creates the long-lived ones once and finds them here by name, so the main window can open
// windows of subsystems it does not link.
using Factory = std::function<QWidget *()>;

void registerFactory(const QString &className, Factory factory);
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
T *instanceOf(const QString &className) { return qobject_cast<T *>(instance(className)); }
// The single long-lived instance, made now when the start-up did not make it; null when no
// subsystem provides the class.
QWidget *longLived(const QString &className);
// Creates the named long-lived windows, hidden, in order; names without a factory are skipped.
void createInstances(const QStringList &classNames);
// Deletes every long-lived window (end of run, tests).
void destroyInstances();

} // namespace ui
