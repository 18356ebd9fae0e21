#pragma once

class QWidget;

namespace suppliers {

// Puts a top-level window in the middle of the screen it is on.
void centreOnScreen(QWidget *w);

} // namespace suppliers
