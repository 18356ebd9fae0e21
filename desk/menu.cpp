/*
 * Builds the table that drives the main window, once. Each entry gives its menu path, the window
 * class it opens, how it opens it, and the right that gates it. The first path section picks the
 * menu heading, or the tool bar for 工具栏 entries, and the rest is the caption. Menus and buttons
 * are added in this order. Several entries carry the same Right: 销售 and 商品销售(空格) share one, and so
 * do the three query entries under Right{4, 1}.
 */
#include "menu.h"

namespace desk {

const QList<MenuItem> &menuItems()
{
    // An immediately invoked lambda fills the list on the first call; being static, the list and
    // the item references held by the main window's actions last the whole run.
    static const QList<MenuItem> items = [] {
        QList<MenuItem> l;
        const auto add = [&l](const char *path, const char *window, Opens opens,
                              std::optional<Right> right) {
            // Paths are read as UTF-8 text and window names as Latin-1 class names.
            l.push_back({QString::fromUtf8(path), QString::fromLatin1(window), opens, right});
        };
        // checkoutClass in the main window looks up the first Checkout entry, which is this one.
        add("日常工作/销售", "TFxiaoshou_fukuan", Opens::Checkout, Right{1, 1});
        add("日常工作/退货", "TFtuihuo", Opens::Show, Right{1, 2});
        add("日常工作/入库", "TFruku_add", Opens::Show, Right{1, 3});
        add("日常工作/出库", "TFchuku_add", Opens::Show, Right{1, 4});
        add("日常工作/往来账务", "TFwanglai_zhangwu", Opens::Modal, Right{1, 5});
        add("基础数据/商品数据", "TFchanpin_list", Opens::Show, Right{2, 1});
        add("基础数据/会员资料", "Tkehu_list", Opens::MemberList, Right{2, 2});
        add("基础数据/区域设置", "Tqvyu_shezhi", Opens::Modal, Right{2, 3});
        add("基础数据/会员类型设置", "TFkehu_leixing", Opens::Modal, Right{2, 4});
        add("基础数据/供应商管理", "TFgonghuoshang_list", Opens::Modal, Right{2, 5});
        add("积分管理/积分兑换", "TFjifen_duihuan", Opens::Modal, Right{3, 1});
        add("积分管理/积分兑换查询", "TFjifen_duihuan_chaxun", Opens::Modal, Right{3, 2});
        // The gift list goes with the redemption desk it serves.
        add("积分管理/积分兑换商品设置", "TFjifen_duihuan_shangpin", Opens::Modal, Right{3, 1});
        add("查询/销售查询", "TFxiaoshou_chaxun", Opens::Show, Right{4, 1});
        add("查询/入库查询", "TFruku_chaxun", Opens::Show, Right{4, 2});
        add("查询/出库查询", "TFchuku_chaxun", Opens::Show, Right{4, 3});
        add("查询/库存查询", "TFkucun_zongbiao", Opens::Show, Right{4, 4});
        add("查询/签单查询", "Tqiandan_chaxun", Opens::Show, Right{4, 5});
        // The day's close is a query like the sales query; the audit trail is the
        // operator administrator's.
        add("查询/交班对账", "TFjiaoban_duizhang", Opens::Show, Right{4, 1});
        add("查询/营业日报", "TFyingye_ribao", Opens::Show, Right{4, 1});
        add("系统设置/权限管理", "Tcaozuoyuan_list", Opens::Operators, Right{5, 1});
        add("系统设置/修改密码", "Txiugai_mima", Opens::Show, Right{5, 2});
        add("系统设置/系统设置", "TFshezhi", Opens::Modal, Right{5, 3});
        add("系统设置/数据初始化", "TFchushihua_mima", Opens::Modal, Right{5, 4});
        add("系统设置/数据备份", "Tshujv_guanli", Opens::Backup, Right{5, 5});
        // Backup and restore open the same dialog class; the Opens value decides which of its
        // buttons the main window enables.
        add("系统设置/数据还原", "Tshujv_guanli", Opens::Restore, Right{5, 6});
        add("系统设置/操作日志", "Tcaozuo_rizhi", Opens::Show, Right{5, 1});
        // With an empty window it counts as built, and Opens::Nothing makes the main window hide
        // its action.
        add("帮助/帮助", "", Opens::Nothing, Right{6, 1});
        add("帮助/关于", "TFabout", Opens::Show, Right{6, 2});

        add("工具栏/商品销售(空格)", "TFxiaoshou_fukuan", Opens::Checkout, Right{1, 1});
        add("工具栏/顾客退货", "TFtuihuo", Opens::Show, Right{1, 2});
        add("工具栏/商品资料", "TFchanpin_list", Opens::Show, Right{2, 1});
        add("工具栏/会员资料", "Tkehu_list", Opens::MemberList, Right{2, 2});
        add("工具栏/销售查询", "TFxiaoshou_chaxun", Opens::Show, Right{4, 1});
        // Goes where its menu item goes: a button that is enabled and does nothing confuses.
        add("工具栏/积分兑换", "TFjifen_duihuan", Opens::Modal, Right{3, 1});
        // Exit names no window and carries no Right, unlike every other entry.
        add("工具栏/退出", "", Opens::Exit, std::nullopt);
        // Its right is the named kIdentityRight rather than a pair written out here.
        add("工具栏/OEM修改", "TFoem", Opens::Modal, kIdentityRight);
        return l;
    }();
    return items;
}

} // namespace desk
