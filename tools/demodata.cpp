/*
 * Fills a newly made shop database with demo data inside one transaction. It sets the shop
 * identity, adds up to fifty hand-written products with their stock rows, then adds the rest of
 * the count asked for as made-up products from one recursive SQL insert. Regions, member types,
 * members, suppliers, gifts and one cashier login come last. Barcodes are EAN-13 on both paths:
 * ean13 computes them in C++ for the hand-written products, and an equivalent SQL expression does
 * so for the generated ones.
 */
#include "demodata.h"

#include "store/database.h"

#include <QDate>

using store::Money;

namespace {

// The EAN-13 check digit of a 12-digit code.
QString ean13(const QString &twelve)
{
    // Weights go 1, 3, 1, 3… from the first digit, and the check digit brings the total to a
    // multiple of ten. For example, 690000000000 gives 6·1 + 9·3 = 33, so the check digit is (10 −
    // 3) % 10 = 7. The outer % 10 gives 0 rather than 10 when the sum already ends in zero. The
    // input must be at least twelve digits.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve[i].unicode() - '0') * (i % 2 ? 3 : 1);
    return twelve + QString::number((10 - sum % 10) % 10);
}

struct Product
{
    // Price and cost are decimal strings, read with Money::parse at insert time.
    const char *name, *model, *unit, *brand, *price, *cost;
};

// A product's place in this table is its index n, which fixes its barcode and its SP number.
const Product kProducts[] = {
    {"可口可乐", "330ml", "罐", "可口可乐", "2.5", "1.8"},
    {"可口可乐", "2L", "瓶", "可口可乐", "7.5", "5.6"},
    {"百事可乐", "330ml", "罐", "百事", "2.5", "1.75"},
    {"雪碧", "500ml", "瓶", "可口可乐", "3", "2.1"},
    {"农夫山泉", "550ml", "瓶", "农夫山泉", "2", "1.2"},
    {"怡宝纯净水", "555ml", "瓶", "怡宝", "2", "1.15"},
    {"康师傅红烧牛肉面", "105g", "袋", "康师傅", "4.5", "3.2"},
    {"统一老坛酸菜面", "121g", "袋", "统一", "4.5", "3.1"},
    {"今麦郎一菜一面", "120g", "桶", "今麦郎", "5.5", "3.9"},
    {"伊利纯牛奶", "250ml", "盒", "伊利", "3.5", "2.6"},
    {"蒙牛纯牛奶", "250ml", "盒", "蒙牛", "3.5", "2.55"},
    {"光明酸奶", "200g", "杯", "光明", "5.8", "4.2"},
    {"旺旺雪饼", "84g", "袋", "旺旺", "6.8", "4.9"},
    {"乐事薯片原味", "70g", "袋", "乐事", "7.9", "5.5"},
    {"奥利奥夹心饼干", "116g", "盒", "奥利奥", "8.5", "6.1"},
    {"德芙丝滑牛奶巧克力", "43g", "块", "德芙", "9.9", "7"},
    {"大白兔奶糖", "227g", "袋", "冠生园", "16.8", "11.5"},
    {"金龙鱼调和油", "5L", "桶", "金龙鱼", "69.9", "56"},
    {"福临门大米", "5kg", "袋", "福临门", "39.9", "31"},
    {"海天生抽", "500ml", "瓶", "海天", "9.8", "6.9"},
    {"海天老抽", "500ml", "瓶", "海天", "10.5", "7.4"},
    {"恒顺香醋", "500ml", "瓶", "恒顺", "7.5", "5"},
    {"太太乐鸡精", "200g", "袋", "太太乐", "9.6", "6.8"},
    {"中盐精制盐", "400g", "袋", "中盐", "2.5", "1.6"},
    {"老干妈风味豆豉", "280g", "瓶", "老干妈", "10.8", "8.2"},
    {"双汇王中王火腿肠", "240g", "袋", "双汇", "12.9", "9.5"},
    {"思念水饺猪肉白菜", "500g", "袋", "思念", "15.9", "11.8"},
    {"三全汤圆黑芝麻", "400g", "袋", "三全", "11.5", "8.3"},
    {"青岛啤酒", "500ml", "罐", "青岛", "5.5", "3.9"},
    {"雪花啤酒", "500ml", "罐", "雪花", "4.5", "3.1"},
    {"红牛维生素饮料", "250ml", "罐", "红牛", "6", "4.3"},
    {"王老吉凉茶", "310ml", "罐", "王老吉", "4", "2.8"},
    {"康师傅冰红茶", "500ml", "瓶", "康师傅", "3", "2"},
    {"雀巢咖啡1+2原味", "15g*7", "盒", "雀巢", "13.5", "9.8"},
    {"立白洗洁精", "1.5kg", "瓶", "立白", "12.9", "9"},
    {"蓝月亮洗衣液", "3kg", "瓶", "蓝月亮", "49.9", "36"},
    {"舒肤佳香皂", "125g", "块", "舒肤佳", "5.9", "4"},
    {"高露洁牙膏", "140g", "支", "高露洁", "12.8", "8.9"},
    {"黑人牙膏", "140g", "支", "黑人", "13.9", "9.6"},
    {"清风抽纸", "3层*130抽", "包", "清风", "4.9", "3.3"},
    {"维达卷纸", "10卷", "提", "维达", "25.9", "19"},
    {"心相印湿巾", "10片", "包", "心相印", "3.5", "2.2"},
    {"飘柔洗发水", "400ml", "瓶", "飘柔", "29.9", "21"},
    {"南孚电池5号", "4粒", "卡", "南孚", "11.9", "8"},
    {"晨光中性笔", "0.5mm", "支", "晨光", "2", "1.1"},
    {"鸡蛋", "散装", "斤", "", "6.5", "5.2"},
    {"富士苹果", "散装", "斤", "", "7.98", "5.5"},
    {"香蕉", "散装", "斤", "", "3.98", "2.6"},
    {"西红柿", "散装", "斤", "", "4.5", "3"},
    {"五常大米", "10kg", "袋", "五常", "89", "70"},
};


// Brands, tastes and kinds that make up the names of a large catalogue.
const char *const kBrands[] = {
    "康师傅", "统一", "今麦郎", "白象", "伊利", "蒙牛", "光明", "君乐宝", "旺旺", "达利园",
    "盼盼", "好丽友", "乐事", "上好佳", "徐福记", "金龙鱼", "福临门", "鲁花", "海天", "李锦记",
    "太太乐", "老干妈", "双汇", "雨润", "思念", "三全", "湾仔码头", "青岛", "雪花", "燕京",
    "农夫山泉", "怡宝", "娃哈哈", "王老吉", "加多宝", "元气森林", "雀巢", "立白", "蓝月亮", "维达"};
const char *const kTastes[] = {
    "原味", "香辣", "麻辣", "番茄", "酸菜", "红烧", "海鲜", "鸡汁", "牛肉", "猪肉", "黑椒",
    "孜然", "香草", "草莓", "巧克力", "抹茶", "蜂蜜", "柠檬", "芒果", "椰子", "红枣", "核桃",
    "芝麻", "绿豆", "低糖", "无糖", "全麦", "高钙", "清爽", "经典"};
struct Kind
{
    const char *name, *model, *unit;
    // Per the field's comment, 45000 stands for 4.5.
    qint64 priceUnits; // 0.0001
};
const Kind kKinds[] = {
    {"方便面", "105g", "袋", 45000},   {"挂面", "500g", "袋", 68000},
    {"纯牛奶", "250ml", "盒", 35000},  {"酸奶", "200g", "杯", 58000},
    {"饼干", "116g", "盒", 85000},     {"薯片", "70g", "袋", 79000},
    {"面包", "200g", "袋", 65000},     {"蛋糕", "300g", "盒", 128000},
    {"糖果", "227g", "袋", 168000},    {"巧克力", "43g", "块", 99000},
    {"瓜子", "260g", "袋", 129000},    {"花生", "350g", "袋", 115000},
    {"调和油", "5L", "桶", 699000},    {"大米", "5kg", "袋", 399000},
    {"生抽", "500ml", "瓶", 98000},    {"香醋", "500ml", "瓶", 75000},
    {"鸡精", "200g", "袋", 96000},     {"辣酱", "280g", "瓶", 108000},
    {"火腿肠", "240g", "袋", 129000},  {"水饺", "500g", "袋", 159000},
    {"汤圆", "400g", "袋", 115000},    {"啤酒", "500ml", "罐", 55000},
    {"矿泉水", "550ml", "瓶", 20000},  {"凉茶", "310ml", "罐", 40000},
    {"果汁", "1L", "瓶", 89000},       {"咖啡", "15g*7", "盒", 135000},
    {"茶饮料", "500ml", "瓶", 30000},  {"洗洁精", "1.5kg", "瓶", 129000},
    {"洗衣液", "3kg", "瓶", 499000},   {"抽纸", "3层*130抽", "包", 49000},
    {"卷纸", "10卷", "提", 259000},    {"湿巾", "10片", "包", 35000},
    {"牙膏", "140g", "支", 128000},    {"香皂", "125g", "块", 59000},
    {"洗发水", "400ml", "瓶", 299000}, {"沐浴露", "720ml", "瓶", 359000},
    {"果冻", "360g", "袋", 99000},     {"肉松", "100g", "罐", 189000},
    {"罐头", "425g", "罐", 89000},     {"冰淇淋", "75g", "支", 50000},
};

// Made-up products `first` .. `first + count - 1`: a brand, a taste and a kind; beyond every
// combination the same names come again as multipacks, so no two products share a name and
// model. One statement makes them all, so a catalogue of a million takes seconds.
void addMadeUpProducts(store::Database &db, qint64 count)
{
    // Nothing is added for zero or negative counts. The count is zero or negative when the
    // hand-written table already covers the number asked for.
    if (count <= 0)
        return;
    // Each word list becomes a temp table keyed 0 to size − 1, so the insert below can pick a word
    // by index arithmetic.
    const auto words = [&](const QString &table, const QStringList &values) {
        db.exec(QStringLiteral("create temp table %1 (k integer primary key, v text)").arg(table));
        for (int k = 0; k < values.size(); ++k)
            db.exec(QStringLiteral("insert into %1 (k, v) values (:k, :v)").arg(table),
                    {{"k", k}, {"v", values[k]}});
    };
    QStringList brands, tastes;
    for (const char *b : kBrands)
        brands << QString::fromUtf8(b);
    for (const char *t : kTastes)
        tastes << QString::fromUtf8(t);
    words(QStringLiteral("演示品牌"), brands);
    words(QStringLiteral("演示口味"), tastes);
    db.exec(QStringLiteral("create temp table 演示品类 (k integer primary key, v text, 规格 text, "
                           "单位 text, 价格 integer)"));
    for (int k = 0; k < int(std::size(kKinds)); ++k)
        db.exec(QStringLiteral("insert into 演示品类 values (:k, :v, :m, :u, :p)"),
                {{"k", k}, {"v", QString::fromUtf8(kKinds[k].name)},
                 {"m", QString::fromUtf8(kKinds[k].model)}, {"u", QString::fromUtf8(kKinds[k].unit)},
                 {"p", kKinds[k].priceUnits}});
    // The EAN-13 check digit of the twelve digits in "c".
    QStringList weighted;
    // The same weighting as ean13, in SQL. substr is 1-based, so digit k + 1 gets weight 1 for
    // even k and 3 for odd k. The twelve terms are joined with plus signs and put in as %6.
    for (int k = 0; k < 12; ++k)
        weighted << QStringLiteral("substr(c, %1, 1) * %2").arg(k + 1).arg(k % 2 ? 3 : 1);
    // combos is the number of distinct brand, taste and kind names: with the tables shown, 40
    // kinds × 40 brands × 30 tastes = 48000.
    const qint64 kinds = std::size(kKinds), brands_ = brands.size(), combos = kinds * brands_ * tastes.size();
    // n counts i from 0 to count − 1. The kind changes fastest (i % kinds), then the brand ((i /
    // kinds) % brands), then the taste ((i / (kinds × brands)) % tastes), so each i below combos
    // gets its own name. Beyond that, i / combos + 1 is a pack count that appends ×2, ×3… to 规格
    // and multiplies the kind's price; the price also gets (i % 7) × 1000 added. Purchase price
    // and cost are 72% of it, using integer division. For example, i = 48041 gives kind 1, brand
    // 1, taste 0 and a pack of 2.
    db.exec(QStringLiteral(
                "insert into 产品列表 (品名, 条形码, 销售价, 品牌, 商品编号, 库存上限, 库存下限, 规格型号, "
                "计量单位, 生产厂家, 等级, 产地, 进货价, 成本) "
                "with recursive n(i) as (select 0 union all select i + 1 from n where i + 1 < :count), "
                "p as (select i, b.v as 品牌, t.v as 口味, k.v as 品类, k.规格, k.单位, "
                // 692… to 699…: apart from the hand-made products' 691…; the step spreads them.
                "'69' || (2000000000 + (i * 7919 + 12345) % 8000000000) as c, "
                "i / %1 + 1 as 装, k.价格 * (i / %1 + 1) + (i % 7) * 1000 as 价 from n "
                "join temp.演示品类 k on k.k = i % %2 join temp.演示品牌 b on b.k = (i / %2) % %3 "
                "join temp.演示口味 t on t.k = (i / %4) % %5) "
                "select 品牌 || 口味 || 品类, c || ((10 - (%6) % 10) % 10), 价, 品牌, "
                "printf('SP%07d', i + 1), 2000000, 100000, "
                "case when 装 = 1 then 规格 else 规格 || '×' || 装 end, 单位, 品牌, '合格', '中国', "
                "价 * 72 / 100, 价 * 72 / 100 from p")
                .arg(combos).arg(kinds).arg(brands_).arg(kinds * brands_).arg(tastes.size())
                .arg(weighted.join(QStringLiteral(" + "))),
            {{"count", count}});
    // The temp tables are dropped, so another call on the same connection can create them again.
    for (const char *t : {"演示品牌", "演示口味", "演示品类"})
        db.exec(QStringLiteral("drop table temp.%1").arg(QString::fromUtf8(t)));
}

} // namespace

void addDemoData(store::Database &db, qint64 products)
{
    // All the inserts share this one transaction, committed at the end.
    store::Transaction tx(db);
    // The shop's name is every window's caption: a demo should look like a shop.
    db.exec(QStringLiteral("update 类型 set 程序全称=:a, 公司全称=:b, 电话=:c, QQ=:d, EMAIL=:e, 网站=:f"),
            {{"a", QStringLiteral("惠民超市收银系统")}, {"b", QStringLiteral("惠民便民超市有限公司")},
             {"c", QStringLiteral("0571-88886666")}, {"d", QStringLiteral("800012345")},
             {"e", QStringLiteral("service@example.com")}, {"f", QStringLiteral("www.example.com")}});
    // n counts the hand-written products inserted. It stops them at `products`, and their barcode
    // and number derive from it.
    int n = 0;
    for (const Product &p : kProducts) {
        if (n >= products)
            break;
        // The barcode is "69", then 10000 + 37n in five digits, then n + 1 in five digits, then
        // the check digit. For n = 0 this gives 691000000001, whose check digit is 3. The product
        // number SP0001 has four digits, unlike the seven of the generated SP0000001.
        const QString code = ean13(QStringLiteral("69%1%2").arg(10000 + n * 37, 5, 10, QChar(u'0'))
                                       .arg(n + 1, 5, 10, QChar(u'0')));
        db.exec(QStringLiteral("insert into 产品列表 (品名, 条形码, 销售价, 品牌, 商品编号, 库存上限, 库存下限, "
                               "规格型号, 颜色, 计量单位, 生产厂家, 等级, 产地, 进货价, 成本) values (:品名, "
                               ":条形码, :销售价, :品牌, :商品编号, :上限, :下限, :规格, '', :单位, :厂家, "
                               "'合格', '中国', :进货价, :成本)"),
                {{"品名", QString::fromUtf8(p.name)}, {"条形码", code},
                 {"销售价", Money::parse(p.price)}, {"品牌", QString::fromUtf8(p.brand)},
                 {"商品编号", QStringLiteral("SP%1").arg(n + 1, 4, 10, QChar(u'0'))},
                 {"上限", Money::fromInt(200)}, {"下限", Money::fromInt(10)},
                 {"规格", QString::fromUtf8(p.model)}, {"单位", QString::fromUtf8(p.unit)},
                 {"厂家", QString::fromUtf8(p.brand)}, {"进货价", Money::parse(p.cost)},
                 {"成本", Money::parse(p.cost)}});
        // Every name gets a starting stock of 50.
        if (db.query(QStringLiteral("select * from 库存总表 where 品名=:品名"),
                     {{"品名", QString::fromUtf8(p.name)}}).isEmpty())
            db.exec(QStringLiteral("insert into 库存总表 (品名, 当前库存, 单位成本, 库存总额) values "
                                   "(:品名, :数量, :成本, :总额)"),
                    {{"品名", QString::fromUtf8(p.name)}, {"数量", Money::fromInt(50)},
                     {"成本", Money::parse(p.cost)},
                     {"总额", Money::parse(p.cost) * Money::fromInt(50)}});
        ++n;
    }
    // With the default 50 no product is generated, and 1000 gives 950 generated. A request under
    // fifty stops the loop early and passes zero, so nothing is generated then either.
    addMadeUpProducts(db, products - n);
    for (const char *r : {"城东", "城西", "城南", "城北", "开发区"})
        db.exec(QStringLiteral("insert into 区域 (区域) values (:r)"), {{"r", QString::fromUtf8(r)}});
    for (auto [t, rate] : {std::pair{"普通会员", "10"}, {"银卡会员", "9.5"}, {"金卡会员", "9"}})
        db.exec(QStringLiteral("insert into 客户类型 (客户类型, 折扣率) values (:t, :r)"),
                {{"t", QString::fromUtf8(t)}, {"r", Money::parse(rate)}});
    // m and d are the birth month and day; 0 for both means no birthday.
    struct Member { const char *name, *type, *region, *phone, *card, *points, *balance; int m, d; };
    const Member members[] = {
        {"张伟", "金卡会员", "城东", "13800010001", "100001", "1250", "300", 3, 15},
        {"王芳", "银卡会员", "城西", "13800010002", "100002", "860.5", "120", 7, 2},
        {"李娜", "普通会员", "城南", "13800010003", "100003", "45", "0", 12, 12},
        {"刘洋", "普通会员", "开发区", "13800010004", "100004", "0", "50", 0, 0},
        {"陈静", "金卡会员", "城北", "13800010005", "100005", "3020", "1000", 9, 30},
    };
    // A member with month 0 gets a null 生日 but still 0 in 生日月 and 生日日. The address number is the
    // birth day plus 8.
    for (const Member &m : members) {
        db.exec(QStringLiteral("insert into 客户资料 (客户类型, 客户地区, 联系电话, 客户姓名, 客户单位, 身份证号, "
                               "生日, 联系地址, 客户备注, 信用等级, 购物次数, 购物金额, 积分, 手工编码, 黑名单, "
                               "QQ, 帐户余额, 生日月, 生日日) values (:类型, :地区, :电话, :姓名, '', '', "
                               ":生日, :地址, '', '好', 0, 0, :积分, :卡号, '否', '', :余额, :月, :日)"),
                {{"类型", QString::fromUtf8(m.type)}, {"地区", QString::fromUtf8(m.region)},
                 {"电话", QString::fromUtf8(m.phone)}, {"姓名", QString::fromUtf8(m.name)},
                 {"生日", m.m ? QVariant(QDate(1985, m.m, m.d)) : QVariant()},
                 {"地址", QStringLiteral("%1幸福路%2号").arg(QString::fromUtf8(m.region)).arg(m.d + 8)},
                 {"积分", Money::parse(m.points)}, {"卡号", QString::fromUtf8(m.card)},
                 {"余额", Money::parse(m.balance)}, {"月", m.m}, {"日", m.d}});
    }
    struct Supplier { const char *name, *contact, *phone, *debt; };
    for (const Supplier &s : {Supplier{"华联食品批发", "赵强", "0571-88001234", "1200"},
                              Supplier{"顺达日化商行", "孙丽", "0571-88005678", "0"},
                              Supplier{"绿源果蔬合作社", "周平", "13900020003", "350.5"}})
        db.exec(QStringLiteral("insert into 供货商列表 (供货商, 联系人, 电话, 手机, 地址, 欠款) values "
                               "(:n, :c, :p, '', '', :d)"),
                {{"n", QString::fromUtf8(s.name)}, {"c", QString::fromUtf8(s.contact)},
                 {"p", QString::fromUtf8(s.phone)}, {"d", Money::parse(s.debt)}});
    for (auto [g, pts] : {std::pair{"精美水杯", "200"}, {"环保购物袋", "50"}, {"食用油5L", "1000"}})
        db.exec(QStringLiteral("insert into 积分兑换商品 (商品名称, 兑换积分) values (:g, :p)"),
                {{"g", QString::fromUtf8(g)}, {"p", Money::parse(pts)}});
    // One login whose rights are 31-character strings: Right1 and Right6 are all '1', and the
    // other seven are all '0'.
    db.exec(QStringLiteral("insert into 登陆表 (用户名, 密码, 权限, Right1, Right2, Right3, Right4, Right5, "
                           "Right6, Right7, Right8, Right9) values ('收银员', '1234', '', :r1, :r0, :r0, "
                           ":r0, :r0, :r1, :r0, :r0, :r0)"),
            {{"r1", QString(31, u'1')}, {"r0", QString(31, u'0')}});
    // Committed only after every table has been filled.
    tx.commit();
}
