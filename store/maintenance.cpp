#include "maintenance.h"
#include "audit.h"
#include "copyrows.h"

#include "database.h"
#include "datamodule.h"
#include "error.h"
#include "schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <optional>
#include <sqlite3.h>

namespace store {

namespace {

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// A connection of its own to one file, outside Qt's driver: the backup API works on these.
class RawFile
{
public:
    RawFile(const QString &path, bool readOnly)
    {
        const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const Error failure = error(Stage::Open);
            sqlite3_close(m_db);
            throw failure;
        }
        sqlite3_busy_timeout(m_db, Database::BusyTimeoutMs);
    }
    ~RawFile() { sqlite3_close(m_db); }
    RawFile(const RawFile &) = delete;
    RawFile &operator=(const RawFile &) = delete;

    sqlite3 *handle() const { return m_db; }
    QString text() const
    {
        return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("无法打开数据库文件");
    }
    // The connection's last failure, of the kind its code tells.
    Error error(Stage stage = Stage::Run) const
    {
        const QString code = QString::number(m_db ? sqlite3_extended_errcode(m_db) : SQLITE_NOMEM);
        return Error(text(), kindOfSqliteCode(code, stage, false), code);
    }

    // The rows of a statement's first column, as text.
    QStringList column(const QString &sql) const
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            throw error(Stage::Prepare);
        QStringList out;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw error();
        return out;
    }

private:
    sqlite3 *m_db = nullptr;
};

// Copies `from` into `to` page by page with the online backup. A step that finds the source
// changed by another connection starts over; after a few fresh starts the rest goes in one
// step. A lock held by someone else is waited for as long as any statement waits.
void copyPages(RawFile &from, RawFile &to, const Progress &progress)
{
    sqlite3_backup *b = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!b)
        throw to.error();
    int pages = kPagesPerStep;
    int restarts = 0;
    int lastRemaining = -1;
    QElapsedTimer waiting;
    int rc;
    for (;;) {
        rc = sqlite3_backup_step(b, pages);
        if (rc == SQLITE_DONE)
            break;
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (!waiting.isValid())
                waiting.start();
            if (waiting.elapsed() >= Database::BusyTimeoutMs)
                break;
            QThread::msleep(2);
            continue;
        }
        if (rc != SQLITE_OK)
            break;
        waiting.invalidate();
        const int remaining = sqlite3_backup_remaining(b);
        if (lastRemaining >= 0 && remaining > lastRemaining && ++restarts >= kRestartsBeforeOneStep)
            pages = -1;
        lastRemaining = remaining;
        if (progress) {
            const int total = sqlite3_backup_pagecount(b);
            progress(total - remaining, total);
        }
    }
    const int total = sqlite3_backup_pagecount(b);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        const int code = sqlite3_errcode(to.handle());
        if (code != SQLITE_OK)
            throw to.error();
        throw Error(QString::fromUtf8(sqlite3_errstr(rc)),
                    kindOfSqliteCode(QString::number(rc), Stage::Run, false), QString::number(rc));
    }
    if (progress)
        progress(total, total);
}

// Makes the first free numbered name as an empty file, so nobody else can take it between
// the choice and the copy.
QString reserveFile(const QString &path)
{
    for (int n = 1; n < 10000; ++n) {
        const QString candidate = numberedFileName(path, n);
        QFile f(candidate);
        if (f.exists())
            continue;
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            f.close();
            return candidate;
        }
        if (!f.exists())
            throw Error(QStringLiteral("无法建立文件“%1”：%2").arg(native(candidate), f.errorString()));
    }
    throw Error(QStringLiteral("找不到可用的文件名：%1").arg(native(path)));
}

// The shop database opened again, on its full path, and known to be ours.
void reopen(Database &db, const QString &file)
{
    db.open(dataConnectionString(QFileInfo(file).absoluteFilePath()));
    db.requireWritable();
    db.query(QStringLiteral("select * from 登陆表 where 1=0"));
}

} // namespace

QString backupFileName(const QString &chosen) { return chosen + QStringLiteral(".mdb"); }

QString numberedFileName(const QString &path, int n)
{
    if (n <= 1)
        return path;
    const QFileInfo fi(path);
    const QString name = fi.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    const QString numbered = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext);
    return path.left(path.size() - name.size()) + numbered;
}

namespace {
// A server's shop backs up into the same file form as a file shop: a restore takes either.
// One snapshot of the server gives a consistent copy while the counters go on selling.
QString backupServer(Database &db, const QString &target, const Progress &progress)
{
    const QString file = reserveFile(target);
    try {
        Database out(QStringLiteral("backup-file"));
        out.open(dataConnectionString(QFileInfo(file).absoluteFilePath()));
        createShopSchema(out);
        // A connection of its own: the snapshot never sees this one's unfinished sale.
        Database snapshot(QStringLiteral("backup-snapshot"));
        snapshot.open(db.description());
        snapshot.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        {
            qint64 total = 0;
            for (const Table &t : shopTables())
                total += rowCount(snapshot, t);
            qint64 done = 0;
            Transaction tx(out);
            for (const Table &t : shopTables()) {
                const qint64 before = done;
                done += copyTableRows(snapshot, out, t, [&](qint64 rows) {
                    if (progress)
                        progress(before + rows, total);
                });
            }
            tx.commit();
            if (progress)
                progress(total, total);
        }
    } catch (...) {
        QFile::remove(file);
        QFile::remove(file + QStringLiteral("-journal"));
        throw;
    }
    return file;
}
} // namespace

QString backupDatabase(Database &db, const QString &target, const Progress &progress)
{
    if (db.isOpen() && db.engine() == Engine::Postgres)
        return backupServer(db, target, progress);
    if (db.filePath().isEmpty())
        throw Error(QStringLiteral("数据库连接未打开"));
    const QString file = reserveFile(target);
    try {
        RawFile from(db.filePath(), true);
        RawFile to(file, false);
        copyPages(from, to, progress);
    } catch (...) {
        QFile::remove(file);
        QFile::remove(file + QStringLiteral("-journal"));
        throw;
    }
    return file;
}

QString backupShop(Database &db, const QString &target, const Progress &progress)
{
    const QString file = backupDatabase(db, target, progress);
    audit(db, kAuditBackup, QStringLiteral("备份到 %1").arg(native(file)));
    return file;
}

namespace {
// The events written since the backup was taken stay on the trail: a restore brings the data
// back, not the right to forget who did what.
void carryAuditTrail(Database &db, const QString &kept)
{
    db.exec(QStringLiteral("ATTACH DATABASE :file AS kept"), {{"file", kept}});
    try {
        const bool hasTrail =
            !db.query(QStringLiteral("select name from kept.sqlite_master where name='操作日志'"))
                 .isEmpty();
        if (hasTrail)
            db.exec(QStringLiteral(
                "insert into main.操作日志 (发生时间,工作站,操作员,事件类型,内容) "
                "select 发生时间,工作站,操作员,事件类型,内容 from kept.操作日志 as k "
                "where not exists (select 1 from main.操作日志 as m where m.发生时间=k.发生时间 "
                "and m.工作站=k.工作站 and m.操作员=k.操作员 and m.事件类型=k.事件类型 "
                "and m.内容=k.内容) order by k.编号"));
    } catch (...) {
        db.exec(QStringLiteral("DETACH DATABASE kept"));
        throw;
    }
    db.exec(QStringLiteral("DETACH DATABASE kept"));
}
} // namespace

void checkRestoreSource(const Database &db, const QString &file)
{
    const QFileInfo fi(file);
    if (!fi.isFile())
        throw Refusal(QStringLiteral("找不到文件“%1”，数据没有恢复。").arg(native(file)));
    const QString open = QFileInfo(db.filePath()).canonicalFilePath();
    if (!open.isEmpty() && fi.canonicalFilePath() == open)
        throw Refusal(
            QStringLiteral("所选文件“%1”就是正在使用的数据文件，数据没有恢复。").arg(native(file)));
    // The refusals are the advice alone: the engine's English says nothing a shop can act on.
    const QString notOurs = QStringLiteral("所选文件“%1”不是本系统的数据文件（%2），数据没有恢复。");
    const QString damaged = QStringLiteral("所选文件“%1”已经损坏，数据没有恢复。");
    std::optional<RawFile> f;
    try {
        f.emplace(file, true);
    } catch (const Error &) {
        throw Refusal(QStringLiteral("所选文件“%1”无法打开，数据没有恢复。").arg(native(file)));
    }
    QStringList tables;
    try {
        tables = f->column(QStringLiteral("select name from sqlite_master where type='table'"));
    } catch (const Error &e) {
        // A damaged file often fails while it is read, before the integrity check.
        if (e.kind() == ErrorKind::Corrupt)
            throw Refusal(damaged.arg(native(file)));
        throw Refusal(QStringLiteral("所选文件“%1”不是数据库文件，数据没有恢复。").arg(native(file)));
    }
    try {
        QSet<QString> have;
        for (const QString &t : tables)
            have.insert(t.toLower());
        for (const Table &t : shopTables()) {
            // A backup of an earlier release lacks what later ones added; the restore adds it.
            if (addedLater(t.name))
                continue;
            if (!have.contains(t.name.toLower()))
                throw Refusal(
                    notOurs.arg(native(file), QStringLiteral("缺少数据表“%1”").arg(t.name)));
            QSet<QString> columns;
            const QString name = QString(t.name).replace(u'\'', QStringLiteral("''"));
            const QString sql = QStringLiteral("select name from pragma_table_info('%1')").arg(name);
            for (const QString &c : f->column(sql))
                columns.insert(c.toLower());
            for (const Column &c : t.columns)
                if (!columns.contains(c.name.toLower()) && !addedLater(t.name, c.name))
                    throw Refusal(notOurs.arg(
                        native(file), QStringLiteral("数据表“%1”缺少字段“%2”").arg(t.name, c.name)));
        }
        const QStringList problems = f->column(QStringLiteral("PRAGMA integrity_check"));
        if (problems != QStringList{QStringLiteral("ok")})
            throw Refusal(damaged.arg(native(file)));
    } catch (const Refusal &) {
        throw;
    } catch (const Error &e) {
        if (e.kind() == ErrorKind::Corrupt)
            throw Refusal(damaged.arg(native(file)));
        throw Refusal(QStringLiteral("所选文件“%1”无法读取，数据没有恢复。").arg(native(file)));
    }
}

QString keptFileName(const QString &dataFile)
{
    const QFileInfo fi(dataFile);
    return fi.dir().filePath(fi.completeBaseName() + QStringLiteral(" 恢复前.mdb"));
}

namespace {
// The events on the trail, each as one text, for telling which the restored rows lack.
QList<QVariantList> auditRows(Database &db)
{
    QList<QVariantList> rows;
    db.forEachRow(QStringLiteral("select 发生时间,工作站,操作员,事件类型,内容 from 操作日志 order by 编号"), {},
                  [&](QVariantList &row) {
        rows << std::move(row);
        return true;
    });
    return rows;
}

QString rowKey(const QVariantList &row)
{
    QStringList parts;
    for (const QVariant &v : row)
        parts << v.toString();
    return parts.join(QChar(0x1f));
}

// On a server the restore is one transaction: every table emptied and filled from the file,
// the events since the backup put back on the trail; a failure leaves the data as they were.
void restoreServer(Database &db, const QString &source, const Progress &progress)
{
    Database from(QStringLiteral("restore-file"));
    from.open(dataConnectionString(QFileInfo(source).absoluteFilePath()) + QStringLiteral(";Mode=Read"));
    try {
        qint64 total = 0;
        for (const Table &t : shopTables())
            total += rowCount(from, t);
        Transaction tx(db);
        const QList<QVariantList> trail = auditRows(db);
        for (const Table &t : shopTables())
            db.exec(QStringLiteral("delete from \"%1\"").arg(t.name));
        qint64 done = 0;
        for (const Table &t : shopTables()) {
            const qint64 before = done;
            done += copyTableRows(from, db, t, [&](qint64 rows) {
                if (progress)
                    progress(before + rows, total);
            });
            continueNumbering(db, t);
        }
        QSet<QString> restored;
        for (const QVariantList &row : auditRows(db))
            restored.insert(rowKey(row));
        QList<QVariantList> missing;
        for (const QVariantList &row : trail)
            if (!restored.contains(rowKey(row)))
                missing << row;
        db.insertRows(QStringLiteral("操作日志"),
                      {QStringLiteral("发生时间"), QStringLiteral("工作站"), QStringLiteral("操作员"),
                       QStringLiteral("事件类型"), QStringLiteral("内容")},
                      missing);
        tx.commit();
    } catch (const Error &e) {
        throw e.retold(QStringLiteral("数据文件恢复失败，原来的数据没有改变。\n\n%1").arg(e.text()));
    }
    if (progress)
        progress(1, 1);
}
} // namespace

void restoreDatabase(Database &db, const QString &source, const Progress &progress)
{
    checkRestoreSource(db, source);
    if (db.engine() == Engine::Postgres) {
        restoreServer(db, source, progress);
        upgradeShop(db);
        audit(db, kAuditRestore, QStringLiteral("从 %1 还原").arg(native(source)));
        emit db.replaced();
        return;
    }
    const QString target = db.filePath();
    // The data as they are now, kept beside the file until the restored data have opened.
    const QString kept = backupDatabase(db, keptFileName(target));
    db.close();
    try {
        RawFile from(source, true);
        RawFile to(target, false);
        copyPages(from, to, progress);
    } catch (const Error &e) {
        // The engine rolled the copy back: the file holds the data as before.
        reopen(db, target);
        QFile::remove(kept);
        throw e.retold(QStringLiteral("数据文件恢复失败，原来的数据没有改变。\n\n%1").arg(e.text()));
    }
    try {
        reopen(db, target);
    } catch (const Error &e) {
        db.close();
        {
            RawFile from(kept, true);
            RawFile to(target, false);
            copyPages(from, to, {});
        }
        reopen(db, target);
        QFile::remove(kept);
        throw e.retold(QStringLiteral("恢复的数据文件无法打开，已经换回原来的数据。\n\n%1").arg(e.text()));
    }
    // A backup from an earlier release gets the audit trail before the restore goes on record.
    upgradeShop(db);
    carryAuditTrail(db, kept);
    QFile::remove(kept);
    audit(db, kAuditRestore, QStringLiteral("从 %1 还原").arg(native(source)));
    emit db.replaced();
}

bool initializationCodeAccepted(const QString &typed) { return typed == kInitializationCode; }

QStringList initializedTables()
{
    // The records of returns and collected bills go with the sales they describe, the
    // payments with the supplier documents: left behind, the day's figures would count them
    // and restarted sale numbers would meet them.
    return {QStringLiteral("销售明细表"), QStringLiteral("退货记录"), QStringLiteral("签单收款记录"),
            QStringLiteral("入库明细表"), QStringLiteral("出库明细表"), QStringLiteral("采购进货主表"),
            QStringLiteral("付款记录"), QStringLiteral("库存总表")};
}

void initializeData(Database &db)
{
    Transaction tx(db);
    for (const QString &table : initializedTables())
        db.exec(QStringLiteral("delete from ") + table);
    // The audit trail is kept, with this event on it.
    audit(db, kAuditInitialization, QStringLiteral("清空：%1").arg(initializedTables().join(u'、')));
    tx.commit();
}

} // namespace store
