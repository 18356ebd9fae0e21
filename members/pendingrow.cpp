/*
 * Wraps the row writes of the member and region grids. Pending edits are posted with any refusal
 * shown, and a row check runs before each post to test the length of changed texts and, for
 * members, whether a changed card is already taken.
 */
#include "pendingrow.h"

#include "registerops.h"

#include "store/recordset.h"
#include "store/schema.h"
#include "ui/messages.h"

namespace members {

bool writePendingRow(QWidget *parent, store::RecordSet *rs)
{
    // Only a row in edit state is posted. A row being inserted, or a post that failed, falls
    // through to cancel.
    if (rs->state() == store::RecordSet::State::Edit && ui::guarded(parent, [rs] { rs->post(); }))
        return true;
    const bool pending = rs->isEditing();
    rs->cancel();
    // The value is read before cancel, so false means a pending change was dropped, and true means
    // nothing was pending.
    return !pending;
}

void checkChangedTexts(const store::RecordSet &rs, const QStringList &changed)
{
    if (!rs.table())
        return;
    for (const QString &field : changed)
        store::checkTextLength(rs.table()->name, store::schemaSpelling(field), rs.text(field));
}

void checkMemberRows(store::Database &db, store::RecordSet *rs)
{
    rs->setRowCheck([&db, rs](const QStringList &changed) {
        checkChangedTexts(*rs, changed);
        const QString card = QStringLiteral("手工编码");
        if (!changed.contains(card))
            return;
        // A new row has no id yet, so no member is excluded. An existing row excludes its own id,
        // so keeping its own card is no clash.
        const bool added = rs->state() == store::RecordSet::State::Insert;
        refuseTakenCard(db, rs->text(card),
                        added ? std::nullopt
                              : std::optional<qint64>(rs->value(QStringLiteral("id")).toLongLong()));
    });
}

} // namespace members
