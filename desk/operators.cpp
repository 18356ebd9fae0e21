/*
 * Keeps the operator table 登陆表 and its rights texts. It holds the fixed list of six rights groups
 * with their labels and converts between a group's text of '1' and '0' characters and the editor's
 * ticks. It runs the queries that log in, read, store, add, rename, delete and re-password
 * operators. Each write runs inside a store::Transaction together with its audit entry and commits
 * only at its end. Validation throws store::Refusal with one of the header's messages before
 * anything is written.
 */
#include "operators.h"

#include "store/audit.h"

#include "store/database.h"
#include "store/error.h"

namespace desk {

namespace {
// An empty box reaches the database as an empty text, not as NULL.
QString notNull(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

// Turns UTF-8 literals into a QStringList in the given order, which is the character position of
// each entry.
QStringList words(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *w : list)
        out << QString::fromUtf8(w);
    return out;
}
} // namespace

const QList<RightsGroup> &rightsGroups()
{
    // Built once on first call; group g sits at index g - 1, and its labels give 5, 5, 2, 5, 6 and
    // 2 entries.
    static const QList<RightsGroup> groups = {
        {QStringLiteral("日常工作"), words({"销售", "退货", "入库", "出库", "往来账务"})},
        {QStringLiteral("基础数据"), words({"商品数据", "会员资料", "区域设置", "会员类型设置", "收票"})},
        {QStringLiteral("积分管理"), words({"积分兑换", "积分兑换查询"})},
        {QStringLiteral("查询"), words({"销售查询", "入库查询", "出库查询", "库存查询", "签单查询"})},
        {QStringLiteral("系统设置"),
         words({"权限管理", "修改密码", "系统设置", "数据初始化", "数据备份", "数据还原"})},
        {QStringLiteral("帮助"), words({"帮助", "关于"})},
    };
    return groups;
}

QString groupLabel(int group)
{
    // E.g. 5 gives "5. 系统设置"; 0 or 7 give an empty string.
    if (group < 1 || group > rightsGroups().size())
        return {};
    return QStringLiteral("%1. %2").arg(group).arg(rightsGroups().at(group - 1).name);
}

int groupOfLabel(const QString &label)
{
    // Exact comparison against each label in turn; a label differing in any way gives 0.
    for (int g = 1; g <= rightsGroups().size(); ++g)
        if (groupLabel(g) == label)
            return g;
    return 0;
}

QList<bool> ticksOf(const QString &rights, int entries)
{
    QList<bool> ticks;
    // E.g. "101" with 5 entries gives [true, false, true, false, false]; characters other than '1'
    // count as unticked.
    for (int k = 0; k < entries; ++k)
        ticks << (k < rights.size() && rights.at(k) == u'1');
    return ticks;
}

QString rightsText(const QList<bool> &ticks)
{
    QString text;
    for (bool t : ticks)
        text += t ? u'1' : u'0';
    return text;
}

GroupSave groupToSave(int group, const QString &operatorName, const QString &text)
{
    GroupSave save{text};
    // Someone must always be able to hand out rights again.
    if (group == 5 && operatorName == QStringLiteral("admin") && text.startsWith(u'0')) {
        // Group 5's first entry is 权限管理, and the name must be exactly "admin". E.g. "011000" is
        // saved as "111000" with adminKept set.
        save.text[0] = u'1';
        save.adminKept = true;
    }
    return save;
}

// 31 characters, more than any group's entries; ticksOf reads only the first ones.
QString noRights() { return QString(31, u'0'); }

QList<OperatorRow> operatorList(store::Database &db)
{
    QList<OperatorRow> rows;
    for (store::Query q = db.query(QStringLiteral("select * from 登陆表")); !q.eof(); q.next())
        rows.push_back({q.integer(QStringLiteral("id")), q.text(QStringLiteral("用户名"))});
    return rows;
}

namespace {
Rights rightsOfRow(const store::Query &op)
{
    Rights rights;
    // Only Right1 to Right6 are read; indices 0 and 7 to 9 stay empty.
    for (size_t i = 1; i <= 6; ++i)
        rights[i] = op.text(QStringLiteral("Right%1").arg(i));
    return rights;
}
} // namespace

std::optional<LoggedIn> checkLogin(store::Database &db, const QString &name,
                                   const QString &password)
{
    // Name and password must both match one row; the password text goes into neither the audit
    // entry nor the result.
    const store::Query op =
        db.query(QStringLiteral("select * from 登陆表 where 用户名=:nm and 密码=:ps"),
                 {{QStringLiteral("nm"), notNull(name)}, {QStringLiteral("ps"), notNull(password)}});
    if (op.isEmpty()) {
        // Nobody is logged in yet: the event names who was tried.
        store::audit(db, store::kAuditLoginFailed, QStringLiteral("用户名 %1").arg(notNull(name)));
        return std::nullopt;
    }
    return LoggedIn{notNull(name), rightsOfRow(op)};
}

std::optional<Rights> rightsOf(store::Database &db, const QString &name)
{
    const store::Query q = db.query(QStringLiteral("select * from 登陆表 where 用户名=:用户名"),
                                    {{QStringLiteral("用户名"), notNull(name)}});
    if (q.isEmpty())
        return std::nullopt;
    return rightsOfRow(q);
}

Rights operatorRights(store::Database &db, const QString &name)
{
    // A missing operator gives an all-empty Rights, which ticksOf turns into no ticks.
    return rightsOf(db, name).value_or(Rights{});
}

void saveGroupRights(store::Database &db, int group, const QString &name, const QString &text)
{
    // The range check also keeps the column name built from group among right1 to right6.
    if (group < 1 || group > 6)
        return;
    store::Transaction tx(db);
    // The old text is read in the same transaction so the audit can show before and after.
    const store::Query before = db.query(
        QStringLiteral("select right%1 as 原权限 from 登陆表 where 用户名=:用户名").arg(group),
        {{QStringLiteral("用户名"), notNull(name)}});
    const int changed = db.exec(
        QStringLiteral("update 登陆表 set right%1=:right%1 where 用户名=:用户名").arg(group),
        {{QStringLiteral("right%1").arg(group), text}, {QStringLiteral("用户名"), notNull(name)}});
    const QString old = before.isEmpty() ? QString() : before.text(QStringLiteral("原权限"));
    // No audit when no row was updated or the text is unchanged, e.g. a click that toggled
    // nothing; a change from "00000" to "10000" in group 1 is logged with both texts.
    if (changed > 0 && old != text)
        store::audit(db, store::kAuditRights,
                     QStringLiteral("%1 的“%2”：%3 改为 %4")
                         .arg(notNull(name), groupLabel(group), old, text));
    tx.commit();
}

void addOperator(store::Database &db, const QString &name, const QString &password,
                 const QString &repeat)
{
    // Checks run in this order and before the transaction, so the first failing one gives the
    // message shown and nothing is written.
    if (name.trimmed().isEmpty())
        throw store::Refusal(kNameMissing);
    if (password.isEmpty())
        throw store::Refusal(kPasswordMissing);
    if (password != repeat)
        throw store::Refusal(kPasswordsDiffer);
    if (!db.query(QStringLiteral("select * from 登陆表 where 用户名=:用户名"),
                  {{QStringLiteral("用户名"), name}})
             .isEmpty())
        throw store::Refusal(kNameTaken);
    store::Transaction tx(db);
    store::Params p{{QStringLiteral("用户名"), name},
                    {QStringLiteral("密码"), password},
                    {QStringLiteral("权限"), QStringLiteral("")}};
    // Right1 to Right9 each start as noRights; 权限 is an empty text.
    for (int i = 1; i <= 9; ++i)
        p.set(QStringLiteral("right%1").arg(i), noRights());
    db.exec(QStringLiteral("insert into 登陆表 (用户名,密码,权限,right1,right2,right3,right4,right5,"
                           "right6,right7,right8,right9) values (:用户名,:密码,:权限,:right1,:right2,"
                           ":right3,:right4,:right5,:right6,:right7,:right8,:right9)"),
            p);
    store::audit(db, store::kAuditOperator, QStringLiteral("新增操作员 %1").arg(name));
    tx.commit();
}

QString updateOperator(store::Database &db, qint64 id, const QString &name,
                       const QString &password, const QString &repeat)
{
    // A row without a name can be neither chosen at login nor told apart in the list.
    if (name.trimmed().isEmpty())
        throw store::Refusal(kNameMissing);
    // An empty password is not refused here; notNull stores it as an empty text.
    if (password != repeat)
        throw store::Refusal(kPasswordsDiffer);
    // Two rows of one name would let either password in.
    for (store::Query q = db.query(QStringLiteral("select * from 登陆表 where 用户名=:用户名"),
                                   {{QStringLiteral("用户名"), notNull(name)}});
         !q.eof(); q.next())
        if (q.integer(QStringLiteral("id")) != id)
            throw store::Refusal(kNameTaken);
    // A row of the new name with this same id is the edited operator itself and passed the loop
    // above.
    store::Transaction tx(db);
    const store::Query before = db.query(QStringLiteral("select * from 登陆表 where id=:id"),
                                         {{QStringLiteral("id"), id}});
    // With no row of this id, oldName is null and both flags are false: the update touches
    // nothing, no audit is written, and the null return leaves loggedInAfterRename's result
    // unchanged.
    const QString oldName = before.isEmpty() ? QString() : before.text(QStringLiteral("用户名"));
    // Case-sensitive, so changing only letter case counts as a rename.
    const bool renamed = !before.isEmpty() && oldName != name;
    const bool newPassword =
        !before.isEmpty() && before.text(QStringLiteral("密码")) != notNull(password);
    db.exec(QStringLiteral("update 登陆表 set 用户名=:用户名,密码=:密码 ,权限=:权限 where id=:id"),
            {{QStringLiteral("用户名"), name},
             {QStringLiteral("密码"), notNull(password)},
             {QStringLiteral("权限"), QStringLiteral("")},
             {QStringLiteral("id"), id}});
    // The trail says what changed, and nothing when nothing did.
    if (renamed && newPassword)
        store::audit(db, store::kAuditOperator,
                     QStringLiteral("操作员 %1 改名为 %2，并修改密码").arg(oldName, name));
    else if (renamed)
        store::audit(db, store::kAuditOperator,
                     QStringLiteral("操作员 %1 改名为 %2").arg(oldName, name));
    else if (newPassword)
        store::audit(db, store::kAuditOperator, QStringLiteral("修改操作员 %1 的密码").arg(oldName));
    tx.commit();
    // Returned so the caller can tell whether the logged-in operator was the one renamed.
    return oldName;
}

QString loggedInAfterRename(const QString &loggedIn, const QString &oldName, const QString &newName)
{
    // The login compares names as the database does, without letter case.
    if (!oldName.isNull() && loggedIn.compare(oldName, Qt::CaseInsensitive) == 0)
        return newName;
    // E.g. logged in as "Admin", oldName "admin" and newName "boss" give "boss"; a null oldName
    // keeps the logged-in name.
    return loggedIn;
}

bool deleteOperator(store::Database &db, const QString &name)
{
    const store::Params p{{QStringLiteral("用户名"), notNull(name)}};
    store::Transaction tx(db);
    // Returning false here skips the commit; no write happened before it.
    if (db.query(QStringLiteral("select * from 登陆表 where 用户名=:用户名"), p).isEmpty())
        return false;
    db.exec(QStringLiteral("delete from 登陆表 where 用户名=:用户名"), p);
    store::audit(db, store::kAuditOperator, QStringLiteral("删除操作员 %1").arg(notNull(name)));
    tx.commit();
    return true;
}

bool isLoggedIn(const QString &name, const QString &loggedIn)
{
    // The name was typed at login in any letter case; the database took it as this row's.
    return name.compare(loggedIn, Qt::CaseInsensitive) == 0;
}

void changePassword(store::Database &db, const QString &loggedIn, const QString &oldPassword,
                    const QString &newPassword, const QString &repeat)
{
    // The new texts are checked before the database is asked about the old password.
    if (newPassword.isEmpty())
        throw store::Refusal(kNewPasswordMissing);
    if (newPassword != repeat)
        throw store::Refusal(kNewPasswordsDiffer);
    const store::Query q = db.query(
        QStringLiteral("select * from 登陆表 where 用户名=:yh and 密码=:mm"),
        {{QStringLiteral("yh"), notNull(loggedIn)}, {QStringLiteral("mm"), notNull(oldPassword)}});
    if (q.isEmpty())
        throw store::Refusal(kOldPasswordWrong);
    // The update goes by the found row's id, not by name.
    const qint64 id = q.integer(QStringLiteral("id"));
    store::Transaction tx(db);
    db.exec(QStringLiteral("update 登陆表 set 密码=:mm where id=:id"),
            {{QStringLiteral("mm"), newPassword}, {QStringLiteral("id"), id}});
    store::audit(db, store::kAuditOperator, QStringLiteral("%1 修改了自己的密码").arg(loggedIn));
    tx.commit();
}

} // namespace desk
