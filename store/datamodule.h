#pragma once

#include "database.h"
#include "recordset.h"

#include <QObject>
#include <QString>

namespace store {

// The connection strings of the shop database and the patch database. Both name their file
// without a path, so they resolve against the current directory.
QString dataConnectionString(const QString &file = QStringLiteral("data.mdb"));
QString patchConnectionString(const QString &file = QStringLiteral("buding.mdb"));

// The shop's server settings: server.ini in the shop folder, section [PostgreSQL], keys host,
// port, dbname and user. Never a password: libpq finds it in ~/.pgpass or PGPASSWORD.
inline const QString kServerIni = QStringLiteral("server.ini");
struct ServerSettings
{
    QString host, port, dbname, user;
    bool isSet() const { return !dbname.isEmpty(); }
};
// Empty when the folder has no server.ini or it names no database.
ServerSettings readServerSettings(const QString &dir = QStringLiteral("."));
void writeServerSettings(const QString &dir, const ServerSettings &s);
QString postgresConnectionString(const ServerSettings &s);
// "postgresql://user@host:port/dbname", with "?host=/socket/folder&port=..&user=.." as libpq
// also reads them. Throws on anything else or without a database name.
ServerSettings serverFromUrl(const QString &url);
// The shop's database: the server the folder's server.ini names, else its data.mdb.
QString shopConnectionString(const QString &dir = QStringLiteral("."));
// What start-up says about the folder's server.ini before it connects: a password written
// there is never used and should go. Empty when there is nothing to say.
QString serverSettingsNotice(const QString &dir = QStringLiteral("."));

// Dots removed: "1.0.3" is release 103.
QString versionStamp(const QString &text);

} // namespace store

// The data module: the shop database for the whole run, and the patch step that brings its
// schema up to date before any window touches it.
class TDM : public QObject
{
    Q_OBJECT
public:
    // Opens data.mdb; throws store::Error when it cannot be opened or this process cannot
    // write it.
    explicit TDM(const QString &dataConnection = store::shopConnectionString(),
                 const QString &patchConnection = store::patchConnectionString(),
                 QObject *parent = nullptr);
    ~TDM() override;

    // The patch step. Throws when buding.mdb, 命令表 or 版本号 cannot be read; single
    // commands that fail are skipped.
    void DataModuleCreate();

    store::Database *ADOConnection1;
    store::Database *ADOupdate;
    store::RecordSet *ADOQuery1; // on ADOupdate: the patch commands
    store::RecordSet *ADOQuery2; // on ADOConnection1: the data version

private:
    QString m_patchConnection;
};

extern TDM *DM;
