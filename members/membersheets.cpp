/*
 * Maps spreadsheet rows onto 客户资料 and runs the import. memberImportLayout builds the insert
 * statement, the field order and a per-row card check once. importMembers reads the sheet with as
 * many columns as that field list has and passes both to sheets::importSheet.
 */
#include "membersheets.h"
#include "registerops.h"

namespace members {

namespace {

// A card identifies one member: refused when a member has it already, in the shop or in an
// earlier row of the file (inserted by then).
std::optional<sheets::CellRefusal> cardTaken(store::Database &db, const store::Params &row)
{
    const QString card = row.value(QStringLiteral("手工编码")).toString();
    const std::optional<QString> holder = cardTakenBy(db, card);
    if (!holder)
        return std::nullopt;
    // 手工编码 is the 14th field, at index 13, so the refusal points at column 14 (N).
    const int column = int(memberImportLayout().fields.indexOf(QStringLiteral("手工编码"))) + 1;
    return sheets::CellRefusal{column, kCardTaken.arg(card, *holder)};
}

} // namespace

const sheets::ImportLayout &memberImportLayout()
{
    // Counted from one in the field list, 8 is 联系地址 and 7, 18, 19 are 生日, 生日月 and 生日日, the columns
    // the header names for stopping and for leaving empty. Being static, the layout is built on
    // first use and shared afterwards.
    static const sheets::ImportLayout layout{
        QStringLiteral("客户资料"),
        QStringLiteral(
            "insert into 客户资料 (客户类型,客户地区,联系电话,客户姓名,客户单位,身份证号,生日,"
            "联系地址,客户备注,信用等级,购物次数,购物金额,积分,手工编码,黑名单,QQ,帐户余额,"
            "生日月,生日日)"
            " values (:客户类型,:客户地区,:联系电话,:客户姓名,:客户单位,:身份证号,:生日,"
            ":联系地址,:客户备注,:信用等级,:购物次数,:购物金额,:积分,:手工编码,:黑名单,:QQ,"
            ":帐户余额,:生日月,:生日日)"),
        QStringLiteral("客户类型,客户地区,联系电话,客户姓名,客户单位,身份证号,生日,联系地址,"
                       "客户备注,信用等级,购物次数,购物金额,积分,手工编码,黑名单,QQ,帐户余额,"
                       "生日月,生日日")
            .split(u','),
        8,
        {7, 18, 19},
        {},
        cardTaken};
    return layout;
}

sheets::ImportResult importMembers(store::Database &db, const QString &path,
                                   const sheets::Progress &progress)
{
    const sheets::ImportLayout &layout = memberImportLayout();
    const sheets::Sheet sheet = sheets::readSheet(path, int(layout.fields.size()));
    return sheets::importSheet(db, sheet, layout, progress);
}

} // namespace members
