#pragma once

#include <QStringList>

class QWidget;
namespace store { class Database; class RecordSet; }

namespace members {

// Writes the row changed in a grid before its list is read again or left. A change the
// database refuses is said in the error box and dropped, so the list can move on. True when
// nothing was dropped.
bool writePendingRow(QWidget *parent, store::RecordSet *rs);

// Refuses (store::Refusal) a changed text of the current row that is longer than its column,
// naming the column. Texts already stored long are left alone until they are changed.
void checkChangedTexts(const store::RecordSet &rs, const QStringList &changed);

// Every member row `rs` posts, from a grid or the member window, is checked first: its
// changed texts fit their columns, and a changed card is no other member's.
void checkMemberRows(store::Database &db, store::RecordSet *rs);

} // namespace members
