/*
 * Turns a store::Error into text for shop staff. adviceFor() picks a fixed Chinese hint for each
 * error kind and inserts the subject where one is given. explainError() pairs that hint with the
 * kind. errorBoxText() places the hint above the error's own text.
 */
#include "errortexts.h"

namespace ui {

QString adviceFor(ErrorKind kind, const QString &subject)
{
    // An empty subject selects the generic wording in the cases that offer both a named form and a
    // generic one.
    const bool named = !subject.isEmpty();
    switch (kind) {
    case ErrorKind::Other: return {};
    case ErrorKind::ConnectionLost:
        return QStringLiteral("无法连接数据库服务器，请检查网络和服务器是否开启，或联系管理员");
    case ErrorKind::LoginRefused:
        return QStringLiteral("数据库服务器拒绝了登录：请检查 server.ini 中的用户名和数据库名；"
                              "密码放在 ~/.pgpass 或 PGPASSWORD 中");
    case ErrorKind::Busy: return QStringLiteral("数据库正被其他收银台占用，请稍后重试");
    case ErrorKind::Duplicate:
        return named ? QStringLiteral("“%1”已有相同的值，不能重复").arg(subject)
                     : QStringLiteral("输入的值与已有的记录重复，不能保存");
    case ErrorKind::Required:
        return named ? QStringLiteral("“%1”不能为空").arg(subject)
                     : QStringLiteral("有必须填写的内容为空，不能保存");
    case ErrorKind::Rule:
        // A refusal worded by a rule of our own needs no more words.
        return named ? QStringLiteral("输入的内容不符合要求：%1").arg(subject) : QString();
    case ErrorKind::Overflow: return QStringLiteral("计算结果超出允许的金额范围");
    case ErrorKind::DiskFull: return QStringLiteral("磁盘已满，不能保存，请清理磁盘空间后重试");
    case ErrorKind::DiskIo: return QStringLiteral("读写数据库文件出错，请检查磁盘或网络连接后重试");
    case ErrorKind::ReadOnly:
        return QStringLiteral("数据库文件是只读的，不能保存，请检查数据库文件及其文件夹的写入权限");
    case ErrorKind::NoPermission:
        return QStringLiteral("没有写入数据库的权限，请联系管理员检查数据库用户的权限");
    case ErrorKind::MissingTable:
        return (named ? QStringLiteral("数据库中没有数据表“%1”").arg(subject)
                      : QStringLiteral("数据库中缺少数据表"))
            + QStringLiteral("：数据库不完整或不是本店的数据库，请从备份恢复或联系技术支持");
    case ErrorKind::MissingColumn:
        return (named ? QStringLiteral("数据库中没有字段“%1”").arg(subject)
                      : QStringLiteral("数据库中缺少字段"))
            + QStringLiteral("：数据库与程序的版本不符，请安装补丁文件或联系技术支持");
    case ErrorKind::Corrupt: return QStringLiteral("数据库文件已损坏，请从备份恢复");
    case ErrorKind::NotADatabase:
        return QStringLiteral("这个文件不是本店的数据库，或已经损坏，请检查文件或从备份恢复");
    case ErrorKind::CannotOpen:
        return QStringLiteral("无法打开数据库文件，请检查文件是否存在以及文件夹的访问权限");
    case ErrorKind::SettingsFile:
        // Unlike the other kinds, this text always takes the subject, so an empty subject leaves
        // an empty pair of quotes.
        return QStringLiteral("设置文件“%1”不能保存，请检查这个文件及其文件夹的写入权限").arg(subject);
    }
    // Reached only for a value outside the listed kinds, which gets no advice.
    return {};
}

ErrorText explainError(const store::Error &e)
{
    const QString advice = adviceFor(e.kind(), e.subject());
    // A kind with no advice is reported as Other, and Other itself never has advice. So the
    // result's kind is Other exactly when its advice is empty.
    return {advice.isEmpty() ? ErrorKind::Other : e.kind(), advice};
}

QString errorBoxText(const store::Error &e)
{
    const ErrorText t = explainError(e);
    // An error whose own text already equals the advice shows that text once, not twice. With no
    // advice, the box shows the error's text alone.
    if (t.advice.isEmpty() || t.advice == e.text())
        return e.text();
    return t.advice + QStringLiteral("\n\n") + e.text();
}

} // namespace ui
