/*
 * Builds the connection strings for a shop's data: server settings in the folder's ini file win,
 * and otherwise a data file in the folder is used. It also reads and writes those settings and
 * parses a PostgreSQL address into them. TDM holds the data connection and the patch connection,
 * each with a RecordSet. Its constructor opens the data connection and checks that it can be
 * written and is the program's database. DataModuleCreate then runs the patch commands newer than
 * the stored stamp, in order, and writes the new stamp.
 */
#include "datamodule.h"
#include "inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <limits>

// The global instance; a TDM clears it only if it is the one pointed to.
TDM *DM = nullptr;

namespace store {

QString dataConnectionString(const QString &file)
{
    // The patch file uses the same form, through patchConnectionString.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False;"
                          "Jet OLEDB:Database Password=v3H7SkB61wT2P6p4PX5u")
        .arg(file);
}

QString patchConnectionString(const QString &file) { return dataConnectionString(file); }

namespace {
const QString kServerSection = QStringLiteral("PostgreSQL");
} // namespace

ServerSettings readServerSettings(const QString &dir)
{
    // Each value is trimmed, and a missing key reads as empty.
    const IniFile ini(QDir(dir).filePath(kServerIni));
    return {ini.read(kServerSection, QStringLiteral("host"), QString()).trimmed(),
            ini.read(kServerSection, QStringLiteral("port"), QString()).trimmed(),
            ini.read(kServerSection, QStringLiteral("dbname"), QString()).trimmed(),
            ini.read(kServerSection, QStringLiteral("user"), QString()).trimmed()};
}

void writeServerSettings(const QString &dir, const ServerSettings &s)
{
    const IniFile ini(QDir(dir).filePath(kServerIni));
    // Values are written as given; no password key is ever written.
    ini.write(kServerSection, QStringLiteral("host"), s.host);
    ini.write(kServerSection, QStringLiteral("port"), s.port);
    ini.write(kServerSection, QStringLiteral("dbname"), s.dbname);
    ini.write(kServerSection, QStringLiteral("user"), s.user);
}

QString postgresConnectionString(const ServerSettings &s)
{
    return QStringLiteral("Provider=%1;Host=%2;Port=%3;Database=%4;User ID=%5")
        .arg(kPostgresProvider, s.host, s.port, s.dbname, s.user);
}

ServerSettings serverFromUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"postgresql" && scheme != u"postgres"))
        throw Error(QStringLiteral("“%1”不是 PostgreSQL 数据库的地址，应写作 "
                                   "postgresql://用户@服务器:端口/数据库").arg(text));
    if (!url.password().isEmpty())
        throw Error(QStringLiteral("地址中不能写密码，请把密码放在 ~/.pgpass 或 PGPASSWORD 中"));
    // A missing port reads as -1 and is left empty; the path "/shop" gives the database "shop".
    ServerSettings s{url.host(), url.port() > 0 ? QString::number(url.port()) : QString(),
                     url.path().mid(1), url.userName()};
    const QUrlQuery q(url);
    for (const auto &[key, value] : q.queryItems(QUrl::FullyDecoded)) {
        if (key == u"host") s.host = value;
        else if (key == u"port") s.port = value;
        else if (key == u"user") s.user = value;
        else if (key == u"dbname") s.dbname = value;
    }
    if (s.dbname.isEmpty())
        throw Error(QStringLiteral("地址“%1”没有写数据库名").arg(text));
    return s;
}

QString shopConnectionString(const QString &dir)
{
    const ServerSettings s = readServerSettings(dir);
    // When s.isSet() holds, the server string is used and the data file is ignored.
    if (s.isSet())
        return postgresConnectionString(s);
    // "." gives the bare "data.mdb" rather than "./data.mdb".
    return dataConnectionString(dir == u"." ? QStringLiteral("data.mdb") : QDir(dir).filePath("data.mdb"));
}

QString serverSettingsNotice(const QString &dir)
{
    const QString file = QDir(dir).filePath(kServerIni);
    if (!QFileInfo(file).isFile())
        return {};
    // Used as the default so that an absent password line can be told apart from an empty one.
    const QString absent = QStringLiteral("\x01");
    QString password;
    try {
        password = IniFile(file).read(kServerSection, QStringLiteral("password"), absent);
    } catch (const Error &) {
        return {}; // an unreadable file is reported when the settings are read
    }
    if (password == absent)
        return {};
    return QStringLiteral("“%1”中的 password 一行不会被使用，请删除这一行。\n"
                          "数据库的密码请放在 ~/.pgpass（或环境变量 PGPASSWORD）中。")
        .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
}

QString versionStamp(const QString &text)
{
    QString s = text;
    // "1.2.3" becomes "123", which is then read as a number when commands are sorted.
    s.remove(u'.');
    return s;
}

} // namespace store

using namespace store;

namespace {
// A folder under the database's name is not a missing file: whoever mends it must know.
void refuseFolder(const QString &connection)
{
    // Server connection strings have no file to check.
    if (connectionStringValue(connection, QStringLiteral("Provider"))
            .compare(kPostgresProvider, Qt::CaseInsensitive) == 0)
        return;
    const QString source = connectionStringValue(connection, QStringLiteral("Data Source"));
    // An empty or missing Data Source, or one naming a file, passes this check.
    if (source.isEmpty() || !QFileInfo(source).isDir())
        return;
    throw Error(QStringLiteral("“%1”是一个文件夹，不是数据库文件。请把这个文件夹改名或移走，"
                               "把数据库文件放在这里后重新启动程序。")
                    .arg(QDir::toNativeSeparators(QFileInfo(source).absoluteFilePath())));
}
} // namespace

// ADOQuery1 reads through the patch connection and ADOQuery2 through the data connection.
TDM::TDM(const QString &dataConnection, const QString &patchConnection, QObject *parent)
    : QObject(parent),
      ADOConnection1(new Database(QStringLiteral("ADOConnection1"))),
      ADOupdate(new Database(QStringLiteral("ADOupdate"))),
      ADOQuery1(new RecordSet(*ADOupdate, this)),
      ADOQuery2(new RecordSet(*ADOConnection1, this)),
      m_patchConnection(patchConnection)
{
    try {
        refuseFolder(dataConnection);
        ADOConnection1->open(dataConnection);
        // A shop that cannot save must not get as far as a sale.
        ADOConnection1->requireWritable();
        // A database of another program has none of our tables.
        ADOConnection1->query(QStringLiteral("select * from 登陆表 where 1=0"));
    } catch (...) {
        // The destructor does not run when a constructor throws, so the raw members are freed
        // here, the record sets before the databases they refer to.
        delete ADOQuery1;
        delete ADOQuery2;
        delete ADOConnection1;
        delete ADOupdate;
        throw;
    }
}

TDM::~TDM()
{
    // Record sets first, as they refer to the databases.
    delete ADOQuery1;
    delete ADOQuery2;
    delete ADOupdate;
    delete ADOConnection1;
    if (DM == this)
        DM = nullptr;
}

void TDM::DataModuleCreate()
{
    // The patch connection is opened here, not in the constructor.
    if (!ADOupdate->isOpen())
        ADOupdate->open(m_patchConnection);

    ADOQuery1->open(QStringLiteral("select max(版本号) as cc from 命令表"));
    // The highest release in the patch file, with its dots removed, is the target stamp.
    const QString target = versionStamp(ADOQuery1->isEmpty() ? QString() : ADOQuery1->value("cc").toString());

    ADOQuery2->open(QStringLiteral("select * from 版本号"));
    const QString current = versionStamp(ADOQuery2->isEmpty() ? QString() : ADOQuery2->value("版本号").toString());

    // A database that was never stamped takes every command up to the target.
    const QVariant from = current.isEmpty() ? QVariant(std::numeric_limits<qint64>::min()) : QVariant(current);
    ADOQuery1->open(QStringLiteral("select * from 命令表 where 版本号>:版本号1 and 版本号<=:版本号2"),
                    {{"版本号1", from}, {"版本号2", target}});
    ADOQuery1->fetchAll();

    // By release, then in entry order, so dependent commands stay in sequence.
    QList<std::pair<qint64, QString>> commands;
    for (int r = 0; r < ADOQuery1->rowCount(); ++r)
        commands.push_back({versionStamp(ADOQuery1->valueAt(r, "版本号").toString()).toLongLong(),
                            ADOQuery1->valueAt(r, "sql语句").toString()});
    // Numeric order by stamp; stable_sort keeps commands of one release in their fetched order.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &command : commands) {
        try {
            // Each command runs on its own, outside any transaction, so one that fails does not
            // undo the others.
            ADOConnection1->exec(command.second);
        } catch (const Error &) {
            // A command that cannot run (already applied, bad text) is skipped.
        }
    }

    // An empty patch file names no release: keep the stamp, or a later patch file would run
    // every command again, old ones included.
    if (target.isEmpty())
        return;

    // Both or neither: a refused insert must not leave the database without its stamp.
    Transaction tx(*ADOConnection1);
    ADOConnection1->exec(QStringLiteral("delete from 版本号"));
    ADOConnection1->exec(QStringLiteral("insert into 版本号 (版本号) values (:版本号)"),
                         {{"版本号", target.isEmpty() ? QVariant() : QVariant(target)}});
    tx.commit();
}
