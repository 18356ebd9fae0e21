#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace store { class Database; }

namespace desk {

// The rights editor's groups, like the main menu: group g (1 to 6) is stored in Right<g>, and
// character k of that text grants its k-th entry when it is "1".
struct RightsGroup
{
    QString name;       // "日常工作"
    QStringList labels; // the entries, in position order
};
const QList<RightsGroup> &rightsGroups(); // group g at index g - 1

// "1. 日常工作": the tree's label of group g.
QString groupLabel(int group);
// The group whose label is exactly `label`; 0 when none.
int groupOfLabel(const QString &label);

// Entry k is ticked when character k is "1"; a short text leaves the rest unticked.
QList<bool> ticksOf(const QString &rights, int entries);
// One character per entry: "1" ticked, "0" not.
QString rightsText(const QList<bool> &ticks);

// What a click in the list stores for a group of an operator.
struct GroupSave
{
    QString text;
    bool adminKept = false; // the admin's rights management was unticked and comes back
};
GroupSave groupToSave(int group, const QString &operatorName, const QString &text);

// A new operator's text for each of Right1 to Right9: no rights at all.
QString noRights();

// Refusals, as the user reads them.
inline const QString kAdminKept = QStringLiteral("管理员的管理权限不能取消");
inline const QString kNameMissing = QStringLiteral("请输入用户名");
inline const QString kPasswordMissing = QStringLiteral("请输入密码");
inline const QString kPasswordsDiffer = QStringLiteral("两次密码输入的不一致！！");
inline const QString kNameTaken = QStringLiteral("此用户名已经存在！！");
inline const QString kNewPasswordMissing = QStringLiteral("新密码不能为空！！");
inline const QString kNewPasswordsDiffer = QStringLiteral("两次输入的密码不相同！！");
inline const QString kOldPasswordWrong = QStringLiteral("原密码错误！！");
inline const QString kNoOperatorChosen = QStringLiteral("请先选择要删除的操作员");

struct OperatorRow
{
    qint64 id = 0;
    QString name;
};
// Every operator, in the order the table gives them.
QList<OperatorRow> operatorList(store::Database &db);
// An operator's rights as the program applies them: Right1 to Right6 at 1 to 6. Groups 7 to 9
// gate nothing and stay empty.
using Rights = std::array<QString, 10>;

// Who logs in: the name as typed (the status bar and receipts show it that way, not as
// stored) and that operator's rights.
struct LoggedIn
{
    QString name;
    Rights rights;
};
// The one login check: the operator with this name and password. A refused try goes on the
// audit trail with the name tried, never the password, and gives nullopt.
std::optional<LoggedIn> checkLogin(store::Database &db, const QString &name,
                                   const QString &password);
// The rights of the first operator of that name; nullopt when there is none.
std::optional<Rights> rightsOf(store::Database &db, const QString &name);
// The same for the rights editor: all empty when there is no such operator.
Rights operatorRights(store::Database &db, const QString &name);
// Stores the text of one group (1 to 6) for the operator of that name.
void saveGroupRights(store::Database &db, int group, const QString &name, const QString &text);

// Adds an operator without rights. Throws store::Refusal with the message to show (a blank
// name counts as empty).
void addOperator(store::Database &db, const QString &name, const QString &password,
                 const QString &repeat);
// The name and password of the operator with this id. Throws store::Refusal when the name is
// empty or blank, the passwords differ or another operator has the name (in any letter case).
// The audit trail gets what changed: the name, the password, both, or nothing. Returns the
// name it had.
QString updateOperator(store::Database &db, qint64 id, const QString &name,
                       const QString &password, const QString &repeat);
// The logged-in name after an operator was renamed from `oldName` to `newName`: it follows
// the row when it was this operator's.
QString loggedInAfterRename(const QString &loggedIn, const QString &oldName,
                            const QString &newName);
// Deletes the operators of that name; false when there is none.
bool deleteOperator(store::Database &db, const QString &name);
// Whether the node of `name` is the logged-in operator, who may not delete themselves.
bool isLoggedIn(const QString &name, const QString &loggedIn);
// The logged-in operator's own password change. Throws store::Refusal.
void changePassword(store::Database &db, const QString &loggedIn, const QString &oldPassword,
                    const QString &newPassword, const QString &repeat);

} // namespace desk
