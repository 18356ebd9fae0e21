#include "rights.h"

namespace desk {

const QList<GatedElement> &gatedElements()
{
    static const QList<GatedElement> elements = [] {
        QList<GatedElement> e;
        const auto add = [&e](const char *path, int group, int pos) {
            e.push_back({QString::fromUtf8(path), {group, pos}});
        };
        add("日常工作/销售", 1, 1);
        add("日常工作/退货", 1, 2);
        add("日常工作/入库", 1, 3);
        add("日常工作/出库", 1, 4);
        add("日常工作/往来账务", 1, 5);
        add("基础数据/商品数据", 2, 1);
        add("基础数据/会员资料", 2, 2);
        add("基础数据/区域设置", 2, 3);
        add("基础数据/会员类型设置", 2, 4);
        add("基础数据/供应商管理", 2, 5);
        add("积分管理/积分兑换", 3, 1);
        add("积分管理/积分兑换查询", 3, 2);
        // The gift list goes with the redemption desk it serves.
        add("积分管理/积分兑换商品设置", 3, 1);
        add("查询/销售查询", 4, 1);
        add("查询/入库查询", 4, 2);
        add("查询/出库查询", 4, 3);
        add("查询/库存查询", 4, 4);
        add("查询/签单查询", 4, 5);
        // The day's close is a query like the sales query; the audit trail is the
        // operator administrator's.
        add("查询/交班对账", 4, 1);
        add("查询/营业日报", 4, 1);
        add("系统设置/权限管理", 5, 1);
        add("系统设置/修改密码", 5, 2);
        add("系统设置/系统设置", 5, 3);
        add("系统设置/数据初始化", 5, 4);
        add("系统设置/数据备份", 5, 5);
        add("系统设置/数据还原", 5, 6);
        add("系统设置/操作日志", 5, 1);
        add("帮助/帮助", 6, 1);
        add("帮助/关于", 6, 2);
        add("工具栏/商品销售(空格)", 1, 1);
        add("工具栏/顾客退货", 1, 2);
        add("工具栏/商品资料", 2, 1);
        add("工具栏/会员资料", 2, 2);
        add("工具栏/销售查询", 4, 1);
        add("工具栏/积分兑换", 3, 1);
        add("工具栏/OEM修改", kIdentityRight.group, kIdentityRight.pos);
        return e;
    }();
    return elements;
}

bool granted(const QString &rights, int pos)
{
    if (pos < 1 || pos > rights.size())
        return false;
    return rights.at(pos - 1) != u'0';
}

bool granted(const std::array<QString, 10> &quanxian, Right r)
{
    if (r.group < 1 || r.group >= int(quanxian.size()))
        return false;
    return granted(quanxian[size_t(r.group)], r.pos);
}

QHash<QString, bool> gating(const std::array<QString, 10> &quanxian)
{
    QHash<QString, bool> states;
    for (const GatedElement &e : gatedElements())
        states.insert(e.path, granted(quanxian, e.right));
    return states;
}

} // namespace desk
