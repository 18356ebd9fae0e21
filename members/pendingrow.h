#pragma once

class QWidget;
namespace store { class RecordSet; }

namespace members {

// Writes the row changed in a grid before its list is read again or left. A change the
// database refuses is said in the error box and dropped, so the list can move on. True when
// nothing was dropped.
bool writePendingRow(QWidget *parent, store::RecordSet *rs);

} // namespace members
