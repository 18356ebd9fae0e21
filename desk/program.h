#pragma once

#include <functional>

namespace desk {

// Ends the run: the message loop returns (or is never entered). Tests install their own.
void endProgram();
void setProgramEnd(std::function<void()> end);

} // namespace desk
