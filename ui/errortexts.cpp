#include "errortexts.h"

#include <QRegularExpression>
#include <array>

namespace ui {

namespace {
struct Rule
{
    ErrorKind kind;
    QRegularExpression pattern; // the first group that matched fills %1 of the advice
    QString advice;
};

QRegularExpression re(const char16_t *pattern)
{
    return QRegularExpression(QString::fromUtf16(pattern),
                              QRegularExpression::CaseInsensitiveOption);
}

// SQLite's and PostgreSQL's texts, as the drivers hand them on, and the settings files'
// refusal.
const std::array<Rule, 23> &rules()
{
    static const std::array<Rule, 23> table = {{
        {ErrorKind::Busy, re(u"database (table |schema )?is locked"),
         QStringLiteral("数据库正被其他收银台占用，请稍后重试")},
        {ErrorKind::Corrupt, re(u"database disk image is malformed"),
         QStringLiteral("数据库文件已损坏，请从备份恢复")},
        {ErrorKind::NotADatabase,
         re(u"file is not a database|file is encrypted or is not a database"),
         QStringLiteral("这个文件不是本店的数据库，或已经损坏，请检查文件或从备份恢复")},
        {ErrorKind::MissingTable, re(u"no such table: *([^\\s,]+)"),
         QStringLiteral("数据库中没有数据表“%1”：文件不完整或不是本店的数据库，请从备份恢复或联系技术支持")},
        {ErrorKind::MissingColumn,
         re(u"no such column: *([^\\s,]+)|has no column named ([^\\s,]+)"),
         QStringLiteral("数据库中没有字段“%1”：数据库与程序的版本不符，请安装补丁文件或联系技术支持")},
        {ErrorKind::ReadOnly, re(u"attempt to write a readonly database"),
         QStringLiteral("数据库文件是只读的，不能保存，请检查数据库文件及其文件夹的写入权限")},
        {ErrorKind::DiskFull, re(u"database or disk is full"),
         QStringLiteral("磁盘已满，不能保存，请清理磁盘空间后重试")},
        {ErrorKind::DiskIo, re(u"disk I/O error"),
         QStringLiteral("读写数据库文件出错，请检查磁盘或网络连接后重试")},
        {ErrorKind::CannotOpen, re(u"unable to open database file"),
         QStringLiteral("无法打开数据库文件，请检查文件是否存在以及文件夹的访问权限")},
        {ErrorKind::Duplicate, re(u"UNIQUE constraint failed: *(?:[^\\s.,]+\\.)?([^\\s,]+)"),
         QStringLiteral("“%1”已有相同的值，不能重复")},
        {ErrorKind::Required, re(u"NOT NULL constraint failed: *(?:[^\\s.,]+\\.)?([^\\s,]+)"),
         QStringLiteral("“%1”不能为空")},
        {ErrorKind::Rule, re(u"CHECK constraint failed: *(.+)$"),
         QStringLiteral("输入的内容不符合要求：%1")},
        // A server's texts.
        {ErrorKind::Busy, re(u"canceling statement due to lock timeout|could not obtain lock|deadlock detected"),
         QStringLiteral("数据库正被其他收银台占用，请稍后重试")},
        {ErrorKind::NoServer,
         re(u"no password supplied|password authentication failed|role \"[^\"]+\" does not exist"
            u"|database \"[^\"]+\" does not exist"),
         QStringLiteral("数据库服务器拒绝了登录：请检查 server.ini 中的用户名和数据库名；"
                        "密码放在 ~/.pgpass 或 PGPASSWORD 中")},
        {ErrorKind::NoServer,
         re(u"connection to server .*failed|could not connect to server|server closed the connection"
            u"|no connection to the server|terminating connection"),
         QStringLiteral("无法连接数据库服务器，请检查网络和服务器是否开启，或联系管理员")},
        {ErrorKind::MissingColumn, re(u"column \"([^\"]+)\"( of relation \"[^\"]+\")? does not exist"),
         QStringLiteral("数据库中没有字段“%1”：数据库与程序的版本不符，请安装补丁文件或联系技术支持")},
        {ErrorKind::MissingTable, re(u"relation \"([^\"]+)\" does not exist"),
         QStringLiteral("数据库中没有数据表“%1”：数据库不完整或不是本店的数据库，请从备份恢复或联系技术支持")},
        {ErrorKind::Duplicate,
         re(u"duplicate key value violates unique constraint[\\s\\S]*Key \\(\"?([^)\"]+)"),
         QStringLiteral("“%1”已有相同的值，不能重复")},
        {ErrorKind::Required, re(u"null value in column \"([^\"]+)\""),
         QStringLiteral("“%1”不能为空")},
        {ErrorKind::Rule, re(u"violates check constraint \"([^\"]+)\""),
         QStringLiteral("输入的内容不符合要求：%1")},
        {ErrorKind::DiskFull, re(u"No space left on device|could not extend file"),
         QStringLiteral("磁盘已满，不能保存，请清理磁盘空间后重试")},
        {ErrorKind::ReadOnly, re(u"cannot execute [A-Z]+ in a read-only transaction|permission denied for"),
         QStringLiteral("没有写入数据库的权限，请联系管理员检查数据库用户的权限")},
        // Our INI writer's refusal, in the words the settings files have always used.
        {ErrorKind::SettingsFile, re(u"^Unable to write to (.+)$"),
         QStringLiteral("设置文件“%1”不能保存，请检查这个文件及其文件夹的写入权限")},
    }};
    return table;
}
} // namespace

ErrorText explainError(const QString &text)
{
    for (const Rule &rule : rules()) {
        const QRegularExpressionMatch m = rule.pattern.match(text);
        if (!m.hasMatch())
            continue;
        QString detail;
        for (int i = 1; i <= m.lastCapturedIndex() && detail.isEmpty(); ++i)
            detail = m.captured(i);
        return {rule.kind, rule.advice.contains(u"%1") ? rule.advice.arg(detail) : rule.advice};
    }
    return {};
}

QString errorBoxText(const QString &text)
{
    const ErrorText e = explainError(text);
    if (e.kind == ErrorKind::Other)
        return text;
    return e.advice + QStringLiteral("\n\n") + text;
}

} // namespace ui
