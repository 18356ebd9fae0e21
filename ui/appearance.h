#pragma once

class QApplication;
class QFont;

namespace ui {

// 宋体 9 pt where installed, otherwise the CJK fallback so Chinese keeps its Chinese shapes.
QFont appFont();
void applyAppFont(QApplication &app);
// Qt's own texts (context menus, the calendar's month and day names) in Chinese.
void applyChineseTexts(QApplication &app);
// skin.skn beside the executable, when present, as the program's style sheet.
bool applySkin(QApplication &app);

} // namespace ui
