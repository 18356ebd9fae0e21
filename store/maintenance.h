#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace store {

class Database;

// Backup, restore and the emptying of the business history.

// Pages copied by one step of a backup or restore; between steps other copies of the program
// may write, and the progress is reported.
inline constexpr int kPagesPerStep = 64;
// After this many fresh starts (another copy wrote while the file was being copied) the rest
// is copied in one step, holding the readers' lock, so a busy shop still gets its backup.
inline constexpr int kRestartsBeforeOneStep = 3;

// Pages copied so far and in all.
using Progress = std::function<void(qint64 done, qint64 total)>;

// The file a backup writes for the name chosen in the dialog: ".mdb" is always appended.
QString backupFileName(const QString &chosen);
// The n-th name tried for a file that must not overwrite: n = 1 is the name itself, later
// ones carry " (n)" before the extension ("周一.mdb" -> "周一 (2).mdb").
QString numberedFileName(const QString &path, int n);

// A consistent copy of the open database, taken with the engine's online backup while other
// copies of the program go on writing. An existing file is never overwritten: the copy goes
// under the first free numbered name beside it. Returns the file written; throws Error (and
// leaves no file behind) on failure.
QString backupDatabase(Database &db, const QString &target, const Progress &progress = {});
// The backup a user asks for: backupDatabase(), then the backup goes on the audit trail.
QString backupShop(Database &db, const QString &target, const Progress &progress = {});

// Throws Refusal, in words a shop can act on, unless `file` is a database of this program that
// passes the engine's integrity check and is not the open database itself.
void checkRestoreSource(const Database &db, const QString &file);

// Replaces the contents of the open database by those of a checked backup file. The shop's
// data as they were stay in a file beside it until the restored file has opened; if it does
// not open, they are put back. The connection is reopened naming the file by its full path.
// Throws Refusal when the file is refused (nothing changed) and Error on failure.
void restoreDatabase(Database &db, const QString &source, const Progress &progress = {});

// The file the shop's previous data are kept in during a restore (first free numbered name).
QString keptFileName(const QString &dataFile);

// The access code of the initialization: these six digits exactly, without blanks.
inline const QString kInitializationCode = QStringLiteral("506184");
bool initializationCodeAccepted(const QString &typed);
// The tables the initialization empties, in order.
QStringList initializedTables();
// Empties the business history (sales with their returns and collected bills, stock lines,
// stock documents with their payments, inventory) in one transaction: every table or none.
// The audit trail stays.
void initializeData(Database &db);

} // namespace store
