#include "pendingrow.h"

#include "store/recordset.h"
#include "ui/messages.h"

namespace members {

bool writePendingRow(QWidget *parent, store::RecordSet *rs)
{
    if (rs->state() == store::RecordSet::State::Edit && ui::guarded(parent, [rs] { rs->post(); }))
        return true;
    const bool pending = rs->isEditing();
    rs->cancel();
    return !pending;
}

} // namespace members
