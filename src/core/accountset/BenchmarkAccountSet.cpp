/*
 * Builds a benchmark account set from fixed word tables and a random generator seeded from the
 * size, then lists it in the program's account-set list. create() runs the stages in a fixed
 * order. Each stage deletes the rows of its tables in its own transaction, inserts the new rows
 * through insertRows, and keeps the codes it made in member lists for the later stages to read.
 * readCodes refills those lists from the database when a stage runs on its own.
 * PrepareBenchmarkAccountSet picks the SQLite file or the PostgreSQL database, refuses a name or
 * file that exists already, builds the set and then adds its entry to data/zt.db.
 */
#include "core/accountset/BenchmarkAccountSet.h"

#include "core/accountset/CatalogWidths.h"
#include "core/accountset/ListDatabase.h"
#include "core/codes/Ean13.h"
#include "core/codes/CodeRoutines.h"
#include "core/codes/PinyinInitials.h"
#include "core/db/BatchInsert.h"
#include "core/files/PrivateFiles.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

namespace {

// Goods categories: a top level and its sub-categories, whose names are
// also the nouns of the goods in them.
struct TopCategory {
    const char16_t *name;
    const char16_t *subs;  // blank-separated
    // Index into kPrefixes; every entry below uses 0, 1 or 2.
    int prefixPool;        // which prefixes suit the goods
    // Case of the switch in addGoods; any value above 8 (here 9) falls to the default clothing
    // sizes.
    int specKind;          // how attribute 1 (规格) reads
    const char16_t *units; // blank-separated units of measure
};

// The order is the codes: top n gets code2(n) and its m-th sub gets code2(n)+code2(m), e.g. 0103
// for 自攻螺钉. addGoodsCategories and addGoods both derive codes from this order, so reordering or
// inserting entries changes every category and goods code.
const TopCategory kTops[] = {
    {u"黑色金属", u"圆钢 方钢 扁钢 角钢 槽钢 工字钢 钢板 钢管 钢丝 钢带 螺纹钢 盘条 焊管 无缝管", 0, 0, u"千克 米 根"},
    {u"有色金属", u"铜棒 铜管 铜板 铝棒 铝板 铝管 铝型材 锌锭 锡条 铅板 钛板 镍板 黄铜带 紫铜排", 0, 0, u"千克 米 张"},
    {u"紧固件", u"六角螺栓 内六角螺钉 自攻螺钉 螺母 平垫圈 弹簧垫圈 膨胀螺栓 拉铆钉 开口销 圆柱销 挡圈 地脚螺栓 双头螺柱 吊环螺钉", 0, 1, u"个 盒 包"},
    {u"轴承传动", u"深沟球轴承 圆锥滚子轴承 调心轴承 直线轴承 轴承座 同步带 三角带 链条 链轮 齿轮 联轴器 减速机 皮带轮 滚珠丝杠", 0, 2, u"个 套 根 台"},
    {u"刀具", u"麻花钻 立铣刀 丝锥 板牙 车刀 铰刀 锯片 砂轮 切割片 钻头 镗刀 中心钻 倒角刀 铣刀片", 0, 0, u"支 片 把 盒"},
    {u"量具", u"游标卡尺 千分尺 百分表 千分表 钢直尺 卷尺 角尺 塞尺 水平仪 高度尺 量块 螺纹规 塞规 环规", 1, 2, u"把 个 套"},
    {u"手动工具", u"扳手 套筒 螺丝刀 钳子 锤子 锉刀 剪刀 撬棍 台虎钳 拉马 扭力扳手 内六角扳手 管钳 美工刀", 1, 2, u"把 套 个"},
    {u"电动工具", u"电钻 角磨机 电锤 冲击钻 电动扳手 热风枪 切割机 电刨 曲线锯 抛光机 磨光机 电批 砂光机 开槽机", 1, 3, u"台 把 套"},
    {u"电气元件", u"断路器 接触器 继电器 按钮开关 指示灯 熔断器 变压器 电源模块 端子排 行程开关 接近开关 漏电开关 电流互感器 变频器", 1, 3, u"个 台 只"},
    {u"电线电缆", u"电源线 控制电缆 屏蔽线 网线 护套线 电焊机线 硅胶线 橡套电缆 光纤跳线 同轴电缆 扁平电缆 耐火电缆 双绞线 接地线", 1, 4, u"米 卷 根"},
    {u"管道阀门", u"截止阀 闸阀 球阀 蝶阀 止回阀 安全阀 减压阀 电磁阀 法兰 弯头 三通 异径管 管箍 活接头", 0, 5, u"个 只 套"},
    {u"液压气动", u"油缸 气缸 液压泵 电磁换向阀 溢流阀 气管 快速接头 过滤减压阀 消声器 压力表 液压油管 密封圈 储气罐 油水分离器", 0, 5, u"个 台 米 套"},
    {u"化工原料", u"工业酒精 丙酮 二甲苯 氢氧化钠 盐酸 硫酸 液压油 机油 润滑脂 切削液 防锈油 清洗剂 脱模剂 稀释剂", 2, 6, u"桶 千克 瓶"},
    {u"焊接材料", u"焊条 焊丝 焊剂 钎料 焊锡丝 氩气 氧气 乙炔 二氧化碳 焊枪 焊钳 导电嘴 喷嘴 焊接面罩", 0, 0, u"千克 瓶 个 盒"},
    {u"包装材料", u"纸箱 胶带 缠绕膜 气泡膜 打包带 木托盘 塑料袋 编织袋 珍珠棉 封箱胶 标签纸 干燥剂 护角 泡沫箱", 2, 2, u"个 卷 包 张"},
    {u"劳保用品", u"劳保手套 安全帽 防护眼镜 耳塞 口罩 工作服 安全鞋 安全带 防尘面具 反光背心 雨衣 袖套 围裙 护膝", 2, 9, u"双 顶 副 件 套"},
    {u"办公用品", u"复印纸 中性笔 圆珠笔 笔记本 文件夹 订书机 订书钉 计算器 胶水 便利贴 档案盒 长尾夹 回形针 墨盒", 2, 7, u"包 支 本 个 盒"},
    {u"清洁用品", u"拖把 扫把 垃圾袋 抹布 洗洁精 洗衣粉 消毒液 洗手液 卫生纸 擦手纸 垃圾桶 清洁球 玻璃水 除油剂", 2, 6, u"把 包 瓶 卷 个"},
    {u"仪器仪表", u"万用表 钳形表 兆欧表 温度计 湿度计 压力变送器 流量计 转速表 测振仪 红外测温仪 声级计 电子秤 示波器 接地电阻仪", 1, 3, u"台 个 只"},
    {u"建筑材料", u"水泥 砂子 石子 红砖 瓷砖 石膏板 腻子粉 防水涂料 乳胶漆 钢筋 木方 胶合板 保温棉 玻璃胶", 2, 8, u"吨 千克 张 桶 块"},
};

// Three pools, chosen per top category by prefixPool; the first word of each goods name is drawn
// from one of them.
const char16_t *const kPrefixes[] = {
    u"不锈钢 镀锌 高强度 碳钢 合金 国标 加厚 加长 耐高温 防锈 精密 重型 轻型 工业级 热镀锌 冷拔 304 316 Q235 45#",
    u"数显 专业级 多功能 防爆 防水 经济型 进口 国产 绝缘 大功率 小型 便携式 智能 工业级 精密 加强型 高精度 迷你",
    u"环保 加厚 一次性 耐磨 防滑 透气 国产 进口 通用 大号 小号 中号 白色 蓝色 强力 食品级 阻燃 高效",
};

// Becomes the value list BM_SX02 and is drawn for the goods' SX02; kBrands likewise feeds BM_SX03
// and SX03.
const char16_t *const kModels = u"标准型 加强型 经济型 重载型 轻便型 通用型 专业型 豪华型 基本型 耐用型 高端型 改进型";
const char16_t *const kBrands =
    u"宝钢 鞍钢 哈量 世达 博世 正泰 德力西 施耐德 西门子 天工 上工 长城 得力 晨光 3M 霍尼韦尔 汉斯 威达 "
    u"恒润 东成 牧田 史丹利 人本 洛轴 瓦轴 哈轴 远东 起帆 苏泊尔 立白 蓝月亮 维达 心相印 金龙鱼 海螺 华新";
// Drawn only for the goods' SX04; it has no value list of its own.
const char16_t *const kPlaces = u"上海 苏州 无锡 常州 宁波 杭州 天津 青岛 广州 深圳 重庆 武汉 沈阳 哈尔滨 温州 台州";

// Names the first warehouses in order; warehouses beyond this list are named 第N仓库.
const char16_t *const kWarehouses =
    u"原料仓库 五金仓库 电气仓库 化工仓库 劳保仓库 办公用品仓库 备品备件库 成品仓库 东区仓库 西区仓库 南区仓库 北区仓库";
// Position gives the department code (01, 02, ...), which also prefixes the codes of its
// employees.
const char16_t *const kDepartments = u"行政部 采购部 仓储部 生产一部 生产二部 设备部 质检部 财务部 技术部 销售部";
const char16_t *const kSurnames = u"王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐";
const char16_t *const kGivenNames =
    u"伟 芳 娜 敏 静 丽 强 磊 军 洋 勇 艳 杰 娟 涛 明 超 秀英 霞 平 刚 桂英 建华 晓东 海燕 志强 国庆 丽华";

// name becomes a row of BM_GHSLB; one word of trade goes into the name of each supplier of that
// category.
struct SupplierCategory {
    const char16_t *name;
    const char16_t *trade;
};
const SupplierCategory kSupplierCategories[] = {
    {u"原材料供应商", u"钢材贸易 金属材料 有色金属 特钢销售 管材"},
    {u"五金工具供应商", u"五金机电 工具 紧固件 刀具 轴承"},
    {u"电气设备供应商", u"电气 自动化 电线电缆 仪器仪表 机电设备"},
    {u"化工劳保供应商", u"化工 劳保用品 润滑油 包装材料 焊接材料"},
    {u"办公后勤供应商", u"办公用品 文化用品 清洁用品 商贸 建材"},
};
// Each supplier draws one city, used both at the start of its name and in its address.
const char16_t *const kCities = u"上海 苏州 无锡 常州 南京 杭州 宁波 温州 天津 北京 青岛 济南 广州 深圳 东莞 佛山 武汉 成都 重庆 西安";
const char16_t *const kFirmWords =
    u"宏达 华信 永兴 恒通 金盛 鑫源 瑞丰 联创 东方 长江 新华 信达 顺发 博远 嘉禾 天宇 广源 汇通 泰和 中联";

// Empty parts are skipped, so a doubled or trailing blank in a table never yields an empty word.
QStringList words(const char16_t *text) { return QString::fromUtf16(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// The width is a minimum: 7 gives "07", but 123 gives "123", so codes past 99 grow a digit.
QString code2(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

// m_rng is seeded once here. The same size and the same sequence of stage calls therefore draw the
// same values. db is held by reference and must outlive this object.
BenchmarkAccountSet::BenchmarkAccountSet(Db &db, const BenchmarkSize &size)
    : m_db(db), m_size(size), m_rng(size.seed)
{
}

// "69" plus the serial modulo 10^10, zero-padded to ten digits, then the check digit. For example,
// serial 1 gives "690000000001" followed by its check digit. Serials that differ by a multiple of
// 10^10 give the same barcode.
QString BenchmarkAccountSet::Ean13(qint64 serial)
{
    const QString digits = QStringLiteral("69") + QStringLiteral("%1").arg(serial % 10000000000LL, 10, 10, QLatin1Char('0'));
    return digits + Ean13CheckDigit(digits);
}

void BenchmarkAccountSet::insertRows(const QString &table, const QStringList &columns, const QVector<QVariantList> &rows)
{
    // flush() after the loop writes the rows left over from the last partial batch.
    BatchInsert insert(m_db, table, columns);
    for (const QVariantList &row : rows) insert.add(row);
    insert.flush();
}

void BenchmarkAccountSet::create(const ProgressFn &progress)
{
    // total counts the movement step even when it is skipped, so the progress callback always
    // reaches 7 of 7.
    CreateAccountSet(m_db, false);
    const int total = 7;
    int done = 0;
    auto step = [&] {
        if (progress) progress(++done, total);
    };
    addOrganisation();
    step();
    addWarehouses();
    step();
    addGoodsCategories();
    step();
    addGoods();
    step();
    addSuppliers();
    step();
    addEmployees();
    step();
    // Goods and movements get no progress callback here; only the stage counter advances.
    if (m_size.documentLines > 0) addMovements();
    step();
    // Refreshes the planner statistics after the bulk inserts; the statement reads the same on
    // SQLite and PostgreSQL.
    m_db.exec(QStringLiteral("analyze"));
}

void BenchmarkAccountSet::addOrganisation()
{
    DbTransaction tx(m_db);
    // No where clause: every row of GG_XTBL gets the organisation's name, short name, address and
    // phone.
    m_db.exec(QStringLiteral("update GG_XTBL set DWMC=?, DWJC=?, DZ=?, DH=?"),
              {QStringLiteral("华东精密机械有限公司"), QStringLiteral("华东精机"),
               QStringLiteral("江苏省苏州市工业园区星湖街218号"), QStringLiteral("0512-62581234")});
    PinyinInitials jp;
    // Replaces a value list's rows with codes 01, 02, ... in the order of names, with their
    // initials and the enabled flag T.
    const auto valueList = [&](const QString &table, const QStringList &names) {
        m_db.exec(QStringLiteral("delete from ") + table);
        QVector<QVariantList> rows;
        for (int i = 0; i < names.size(); ++i)
            rows.append({code2(i + 1), names[i], jp.initials(names[i]), QStringLiteral("T")});
        insertRows(table, {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("JP"), QStringLiteral("QY_FLAG")},
                   rows);
    };
    valueList(QStringLiteral("BM_SX02"), words(kModels));
    valueList(QStringLiteral("BM_SX03"), words(kBrands));
    // Every unit the goods use is in the unit list.
    QStringList units;
    // Units are collected in first-seen order without duplicates, so each unit gets one code and
    // the codes are the same on each run.
    for (const TopCategory &t : kTops)
        for (const QString &u : words(t.units))
            if (!units.contains(u)) units << u;
    valueList(QStringLiteral("BM_JLDW"), units);

    m_db.exec(QStringLiteral("delete from BM_BM"));
    QVector<QVariantList> depts;
    m_departments.clear();
    const QStringList deptNames = words(kDepartments);
    for (int i = 0; i < deptNames.size(); ++i) {
        m_departments << code2(i + 1);
        // FL "*" with CC 0 marks a top-level row, as for warehouses and top categories.
        // Subcategories carry their parent's code in FL and CC 1.
        depts.append({code2(i + 1), deptNames[i], QStringLiteral("*"), 0, QStringLiteral("T")});
    }
    insertRows(QStringLiteral("BM_BM"),
               {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("FL"), QStringLiteral("CC"),
                QStringLiteral("QY_FLAG")},
               depts);
    tx.commit();
}

void BenchmarkAccountSet::addWarehouses()
{
    DbTransaction tx(m_db);
    m_db.exec(QStringLiteral("delete from BM_CK"));
    const QStringList names = words(kWarehouses);
    QVector<QVariantList> rows;
    m_warehouses.clear();
    for (int i = 0; i < m_size.warehouses; ++i) {
        const QString bm = code2(i + 1);
        const QString name = i < names.size() ? names[i] : QStringLiteral("第%1仓库").arg(i + 1);
        m_warehouses << bm;
        // pick() advances the generator for each warehouse's contact, so the warehouse count
        // shifts every random value drawn by later stages. The phone of warehouse i is 0512-6258
        // followed by 1300+i, e.g. 0512-62581300 for the first.
        rows.append({bm, name, QStringLiteral("*"), 0, QStringLiteral("T"), QStringLiteral("厂区%1号库房").arg(i + 1),
                     QStringLiteral("0512-6258%1").arg(1300 + i), pick(words(kSurnames)) + pick(words(kGivenNames))});
    }
    insertRows(QStringLiteral("BM_CK"),
               {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("FL"), QStringLiteral("CC"),
                QStringLiteral("QY_FLAG"), QStringLiteral("DZ"), QStringLiteral("DH"), QStringLiteral("LXR")},
               rows);
    tx.commit();
}

void BenchmarkAccountSet::addGoodsCategories()
{
    DbTransaction tx(m_db);
    m_db.exec(QStringLiteral("delete from BM_SPLB"));
    QVector<QVariantList> rows;
    m_leafCategories.clear();
    int top = 0;
    for (const TopCategory &t : kTops) {
        const QString topCode = code2(++top);
        rows.append({topCode, QString::fromUtf16(t.name), QStringLiteral("*"), 0, QStringLiteral("T")});
        int sub = 0;
        for (const QString &name : words(t.subs)) {
            const QString code = topCode + code2(++sub);
            // Only subcategories go to m_leafCategories; goods are filed under leaves, never under
            // top categories.
            rows.append({code, name, topCode, 1, QStringLiteral("T")});
            m_leafCategories << code;
        }
    }
    insertRows(QStringLiteral("BM_SPLB"),
               {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("FL"), QStringLiteral("CC"),
                QStringLiteral("QY_FLAG")},
               rows);
    tx.commit();
}

void BenchmarkAccountSet::addGoods(const ProgressFn &progress)
{
    // Refills every code list from the database when this stage runs without addGoodsCategories
    // before it; m_goods is cleared again below.
    if (m_leafCategories.isEmpty()) readCodes();
    const QStringList columns = {QStringLiteral("BM"),     QStringLiteral("TM"),     QStringLiteral("MC"),
                                 QStringLiteral("SX01"),   QStringLiteral("SX02"),   QStringLiteral("SX03"),
                                 QStringLiteral("SX04"),   QStringLiteral("JLDW"),   QStringLiteral("MJSL"),
                                 QStringLiteral("DJ"),     QStringLiteral("MIN_KC"), QStringLiteral("MAX_KC"),
                                 QStringLiteral("HWBH"),   QStringLiteral("JP"),     QStringLiteral("LB"),
                                 QStringLiteral("QY_FLAG")};
    const QHash<QString, int> widths = CatalogColumnWidths(m_db, QStringLiteral("BM_SP"));
    // Initials are cut to the catalogue width of BM_SP.JP, or to 50 when the catalogue gives none.
    const int jpWidth = widths.value(QStringLiteral("JP"), 50);
    const QStringList models = words(kModels), brands = words(kBrands), places = words(kPlaces);
    QVector<QStringList> prefixes;
    for (const char16_t *p : kPrefixes) prefixes << words(p);

    // Which top category a leaf belongs to, and its noun.
    struct Leaf {
        QString code, noun;
        int top;
        int serial = 0;
    };
    QVector<Leaf> leaves;
    {
        int top = 0;
        for (const TopCategory &t : kTops) {
            int sub = 0;
            for (const QString &noun : words(t.subs)) leaves.append({code2(top + 1) + code2(++sub), noun, top});
            ++top;
        }
    }

    DbTransaction tx(m_db);
    m_db.exec(QStringLiteral("delete from BM_SP"));
    PinyinInitials jp;
    m_goods.clear();
    m_goods.reserve(m_size.goods);
    QVector<QVariantList> batch;
    constexpr int kBatch = 2000;
    for (int i = 0; i < m_size.goods; ++i) {
        // Goods go round-robin over the leaves. Goods 0 gets 0101 and code 01010001; the next pass
        // gives that leaf 01010002. A leaf with more than 9999 goods gets five-digit serials.
        Leaf &leaf = leaves[i % leaves.size()];
        const TopCategory &t = kTops[leaf.top];
        const QString code = leaf.code + QStringLiteral("%1").arg(++leaf.serial, 4, 10, QLatin1Char('0'));
        QString name = pick(prefixes[t.prefixPool]) + leaf.noun;
        QString spec;
        switch (t.specKind) {
        // bounded(n) gives 0..n-1, so this gives Φ3mm to Φ122mm. Case 1 gives M3 to M32 by 10 to
        // 205 in steps of 5.
        case 0: spec = QStringLiteral("Φ%1mm").arg(3 + m_rng.bounded(120)); break;
        case 1: spec = QStringLiteral("M%1×%2").arg(3 + m_rng.bounded(30)).arg(5 * (2 + m_rng.bounded(40))); break;
        case 2: spec = QStringLiteral("%1×%2mm").arg(10 + m_rng.bounded(300)).arg(5 + m_rng.bounded(100)); break;
        case 3: spec = QStringLiteral("%1A/%2V").arg(1 + m_rng.bounded(400)).arg(QStringList{"24", "220", "380"}[m_rng.bounded(3)]); break;
        case 4: spec = QStringLiteral("%1×%2mm²").arg(1 + m_rng.bounded(5)).arg(QStringList{"0.75", "1.5", "2.5", "4", "6", "10"}[m_rng.bounded(6)]); break;
        case 5: spec = QStringLiteral("DN%1").arg(QStringList{"15", "20", "25", "32", "40", "50", "65", "80", "100", "150"}[m_rng.bounded(10)]); break;
        case 6: spec = QStringLiteral("%1L").arg(QStringList{"0.5", "1", "4", "5", "18", "20", "200"}[m_rng.bounded(7)]); break;
        case 7: spec = QStringLiteral("%1号").arg(QStringList{"A4", "A3", "B5", "0.5mm", "0.7mm", "10#", "12#"}[m_rng.bounded(7)]); break;
        case 8: spec = QStringLiteral("%1kg").arg(QStringList{"5", "20", "25", "40", "50"}[m_rng.bounded(5)]); break;
        default: spec = QStringList{"S", "M", "L", "XL", "XXL", "均码"}[m_rng.bounded(6)]; break;
        }
        // A few names carry their size, as organisations often write them.
        if (m_rng.bounded(5) == 0) name += QLatin1Char(' ') + spec;
        // Keeps at most 50 characters, counting any appended size.
        name = name.left(50);
        const QStringList units = words(t.units);
        // Price in cents from 10 to 500009, written as yuan with two decimals: 123456 gives
        // "1234.56" and 10 gives "0.10".
        const int cents = 10 + m_rng.bounded(500000);
        // The elements of a braced list are evaluated left to right, so the random draws below
        // always happen in the same order and the data is the same on every run. Each optional
        // value draws for null first and then draws its value only when it is not null.
        batch.append({code,
                      // One item in fifty has no barcode.
                      m_rng.bounded(50) == 0 ? QVariant() : QVariant(Ean13(i + 1)),
                      name,
                      spec,
                      pick(models),
                      pick(brands),
                      pick(places),
                      pick(units),
                      QStringList{"1", "1", "1", "10", "12", "20", "50", "100"}[m_rng.bounded(8)],
                      QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0')),
                      m_rng.bounded(3) == 0 ? QVariant() : QVariant(10 * m_rng.bounded(20)),
                      m_rng.bounded(3) == 0 ? QVariant() : QVariant(1000 + 100 * m_rng.bounded(50)),
                      QStringLiteral("%1-%2-%3").arg(QChar('A' + leaf.top % 8)).arg(code2(1 + m_rng.bounded(40))).arg(code2(1 + m_rng.bounded(12))),
                      jp.initials(name).left(jpWidth),
                      leaf.code,
                      // One item in fifty is disabled.
                      m_rng.bounded(50) == 0 ? QStringLiteral("F") : QStringLiteral("T")});
        m_goods << code;
        // Writes every 2000 rows and after the last goods, reporting progress at each write. With
        // zero goods nothing is written and no progress is reported.
        if (batch.size() == kBatch || i + 1 == m_size.goods) {
            insertRows(QStringLiteral("BM_SP"), columns, batch);
            batch.clear();
            if (progress) progress(i + 1, m_size.goods);
        }
    }
    tx.commit();
    // Codes are made round-robin and are not in order; sorting makes goodsCodes() match what
    // readCodes reads back with order by BM.
    m_goods.sort();
}

void BenchmarkAccountSet::addSuppliers()
{
    DbTransaction tx(m_db);
    // Suppliers are deleted before their categories, so no supplier is left pointing at a removed
    // category.
    m_db.exec(QStringLiteral("delete from BM_GHS"));
    m_db.exec(QStringLiteral("delete from BM_GHSLB"));
    QVector<QVariantList> cats;
    int c = 0;
    for (const SupplierCategory &sc : kSupplierCategories)
        cats.append({code2(++c), QString::fromUtf16(sc.name), QStringLiteral("*"), 0, QStringLiteral("T")});
    insertRows(QStringLiteral("BM_GHSLB"),
               {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("FL"), QStringLiteral("CC"),
                QStringLiteral("QY_FLAG")},
               cats);

    const QHash<QString, int> widths = CatalogColumnWidths(m_db, QStringLiteral("BM_GHS"));
    const int jpWidth = widths.value(QStringLiteral("JP"), 60);
    const QStringList cities = words(kCities), firms = words(kFirmWords);
    const QStringList surnames = words(kSurnames), given = words(kGivenNames);
    PinyinInitials jp;
    QVector<QVariantList> rows;
    QVector<int> serial(cats.size(), 0);
    m_suppliers.clear();
    for (int i = 0; i < m_size.suppliers; ++i) {
        const int cat = i % cats.size();
        const QStringList trades = words(kSupplierCategories[cat].trade);
        // Category code plus a three-digit serial within it: the first supplier of category 02 is
        // 02001. Suppliers go round-robin over the five categories.
        const QString code = code2(cat + 1) + QStringLiteral("%1").arg(++serial[cat], 3, 10, QLatin1Char('0'));
        const QString city = pick(cities);
        const QString name = city + pick(firms) + pick(trades) + QStringLiteral("有限公司");
        m_suppliers << code;
        // Landlines are 0 plus 10..909, then 60000000..89999999. Mobiles are 139 plus
        // 10000000..99999998.
        rows.append({code, name, city + QStringLiteral("市工业路%1号").arg(1 + m_rng.bounded(999)),
                     QStringLiteral("0%1-%2").arg(10 + m_rng.bounded(900)).arg(60000000 + m_rng.bounded(30000000)),
                     QStringLiteral("139%1").arg(10000000 + m_rng.bounded(89999999)), pick(surnames) + pick(given),
                     jp.initials(name).left(jpWidth), code2(cat + 1), QStringLiteral("T")});
    }
    insertRows(QStringLiteral("BM_GHS"),
               {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("DZ"), QStringLiteral("DH"),
                QStringLiteral("SJ"), QStringLiteral("LXR"), QStringLiteral("JP"), QStringLiteral("LB"),
                QStringLiteral("QY_FLAG")},
               rows);
    m_suppliers.sort();
    // The lowest supplier code becomes the default supplier. With no suppliers, DEFAULT_GHS keeps
    // whatever it held.
    if (!m_suppliers.isEmpty()) m_db.exec(QStringLiteral("update GG_XTBL set DEFAULT_GHS=?"), {m_suppliers.first()});
    tx.commit();
}

void BenchmarkAccountSet::addEmployees()
{
    // Running on its own, this stage reads the departments and warehouses made earlier; the loop
    // guard below stops at once if there are still no departments.
    if (m_departments.isEmpty() || m_warehouses.isEmpty()) readCodes();
    DbTransaction tx(m_db);
    m_db.exec(QStringLiteral("delete from BM_YG"));
    const QStringList surnames = words(kSurnames), given = words(kGivenNames);
    PinyinInitials jp;
    QVector<QVariantList> rows;
    QSet<QString> logins;
    QVector<int> serial(m_departments.size(), 0);
    m_employees.clear();
    for (int i = 0; i < m_size.employees && !m_departments.isEmpty(); ++i) {
        const int d = i % m_departments.size();
        // Department code plus a two-digit serial within it: the first employee of department 03
        // is 0301.
        const QString code = m_departments[d] + code2(++serial[d]);
        const QString name = pick(surnames) + pick(given);
        // Login names are unique: a second 张伟 logs in as ZW2.
        QString login = jp.initials(name);
        // Logins are compared in lower case: a second name with initials ZW gets ZW2 and a third
        // ZW3.
        for (int n = 2; logins.contains(login.toLower()); ++n) login = jp.initials(name) + QString::number(n);
        logins.insert(login.toLower());
        m_employees << code;
        // Employee i's default warehouse is warehouse i mod the count. The max avoids a division
        // by zero, and value() gives an empty string when there are no warehouses. Every employee
        // gets the password 123.
        rows.append({code, name, m_rng.bounded(2) ? QStringLiteral("男") : QStringLiteral("女"), login,
                     m_warehouses.value(i % std::max(1, int(m_warehouses.size()))), QStringLiteral("2"),
                     QStringLiteral("2"), m_departments[d], QStringLiteral("T"), QStringLiteral("123")});
    }
    insertRows(QStringLiteral("BM_YG"),
               {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("XB"), QStringLiteral("DLMC"),
                QStringLiteral("MRCK"), QStringLiteral("PrintFormatDJ"), QStringLiteral("PrintFormatBB"),
                QStringLiteral("SSBM"), QStringLiteral("QY_FLAG"), QStringLiteral("MM")},
               rows);
    tx.commit();
    m_employees.sort();
}

void BenchmarkAccountSet::readCodes()
{
    const auto codes = [&](const QString &sql) {
        QStringList out;
        for (const DbRow &r : m_db.rows(sql)) out << r.values().value(0).toString();
        return out;
    };
    m_goods = codes(QStringLiteral("select BM from BM_SP order by BM"));
    // A leaf is a category whose code no other category holds in FL as its parent.
    m_leafCategories = codes(QStringLiteral("select BM from BM_SPLB L where not exists "
                                            "(select 1 from BM_SPLB C where C.FL=L.BM) order by BM"));
    // Each list is ordered by BM, as the stages leave their own lists after sorting; m_rng is not
    // reset by reading.
    m_warehouses = codes(QStringLiteral("select BM from BM_CK order by BM"));
    m_suppliers = codes(QStringLiteral("select BM from BM_GHS order by BM"));
    m_employees = codes(QStringLiteral("select BM from BM_YG order by BM"));
    m_departments = codes(QStringLiteral("select BM from BM_BM order by BM"));
}

void PrepareBenchmarkAccountSet(const BenchmarkTarget &target, const ProgressFn &progress)
{
    // The account sets and the list both live in home/data.
    const QString dataDir = QDir(target.home).absoluteFilePath(QStringLiteral("data"));
    // The folders hold the account sets and the list with the server
    // login's password: for their owner only, as the demo's.
    if (!MakePrivateDirs(dataDir)) throw DbError(QStringLiteral("无法创建文件夹：") + dataDir);
    // Makes the connection names below unique, so they cannot clash with other connections open in
    // the process.
    const QString suffix = QUuid::createUuid().toString(QUuid::Id128);

    AccountSetEntry e;
    e.mc = !target.name.isEmpty() ? target.name
           : target.engine == DbEngine::SQLite ? QStringLiteral("性能测试帐套")
                                               : QStringLiteral("性能测试帐套(PostgreSQL)");
    const QString listPath = dataDir + QStringLiteral("/zt.db");
    int listed = 0;
    if (QFileInfo::exists(listPath)) {
        Db list(QStringLiteral("bench_names_") + suffix);
        list.openSqlite(listPath);
        // The name is compared through the list's ciEquals; a match refuses the whole preparation
        // before any database is touched.
        if (list.scalar(QStringLiteral("select 1 from GG_ZT where %1").arg(list.ciEquals(QStringLiteral("MC"))), {e.mc})
                .isValid())
            throw DbError(QStringLiteral("帐套列表中已有同名帐套：") + e.mc);
        listed = list.scalar(QStringLiteral("select count(*) from GG_ZT")).toInt();
    }
    // The login lists account sets in the order they were made, so this one
    // comes last: its document numbers carry that place.
    BenchmarkSize size = target.size;
    // Place in the list, then the engine digit: with two sets listed, a new PostgreSQL set gets
    // "31" and a SQLite one "30".
    size.billNoInfix = QString::number(listed + 1) + (target.engine == DbEngine::SQLite ? QLatin1Char('0') : QLatin1Char('1'));
    e.rq = QDateTime::currentDateTime();
    e.timeOut = 15;
    e.detail = QStringLiteral("性能测试用帐套：%1 个物品，%2 行单据明细").arg(target.size.goods).arg(target.size.documentLines);
    {
        Db set(QStringLiteral("bench_set_") + suffix);
        if (target.engine == DbEngine::SQLite) {
            const QString path = dataDir + QLatin1Char('/') + target.sqliteFile + QStringLiteral(".db");
            // An existing file is refused, never overwritten.
            if (QFileInfo::exists(path)) throw DbError(QStringLiteral("文件已存在：") + path);
            set.openSqlite(path, true);
            e.dbType = 0;
            e.dbName1 = target.sqliteFile;
            e.serverName = QStringLiteral("127.0.0.1");
        } else {
            const PgParams &pg = target.postgres;
            // CREATE DATABASE cannot take a bound parameter, so the name is checked before it is
            // spliced into the statement below.
            if (!IsPlainIdentifier(pg.database)) throw DbError(QStringLiteral("无效的数据库名：") + pg.database);
            {
                PgParams admin = pg;
                // Connects to the postgres database to look for and create the target; that
                // connection closes at the end of this block, before the set is opened.
                admin.database = QStringLiteral("postgres");
                Db server(QStringLiteral("bench_server_") + suffix);
                server.openPostgres(admin);
                // Unquoted identifiers fold to lower case in PostgreSQL, so the lookup uses the
                // lowered name the create statement would produce.
                if (!server.scalar(QStringLiteral("select 1 from pg_database where datname=?"), {pg.database.toLower()})
                         .isValid())
                    server.exec(QStringLiteral("create database %1 encoding 'UTF8' template template0").arg(pg.database));
            }
            set.openPostgres(pg);
            e.dbType = 1;
            e.dbName2 = pg.database;
            // Host and port are joined with a comma, e.g. "localhost,5433"; a port of 0 or below
            // leaves the host alone.
            e.serverName = pg.host + (pg.port > 0 ? QStringLiteral(",%1").arg(pg.port) : QString());
            e.userId = pg.user;
            e.userPass = pg.password;
        }
        // The set is built fully before the list is touched, so a failure here leaves no entry in
        // zt.db.
        BenchmarkAccountSet(set, size).create(progress);
        set.close();
    }

    if (!QFileInfo::exists(listPath)) CreateListDatabase(listPath);
    Db list(QStringLiteral("bench_list_") + suffix);
    list.openSqlite(listPath);
    const int count = list.scalar(QStringLiteral("select count(*) from GG_ZT")).toInt();
    // XH is one past the highest listed, or 1 in an empty list; the first set listed becomes the
    // default.
    e.xh = list.scalar(QStringLiteral("select coalesce(max(XH),0)+1 from GG_ZT")).toInt();
    e.isDefault = count == 0 ? 1 : 0;
    AddAccountSetEntry(list, e);
    list.close();
}
