/*
 * Ends the run through a replaceable hook kept in a function-local static, or else exits the Qt
 * event loop with code 0.
 */
#include "program.h"

#include <QCoreApplication>

namespace desk {

namespace {
std::function<void()> &ending()
{
    static std::function<void()> f;
    return f;
}
} // namespace

void endProgram()
{
    if (ending())
        ending()();
    else
        QCoreApplication::exit(0);
}

void setProgramEnd(std::function<void()> end) { ending() = std::move(end); }

} // namespace desk
