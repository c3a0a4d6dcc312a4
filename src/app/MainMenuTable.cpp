/*
 * Holds the main window's menu, toolbar, shortcut and navigation-code tables as static lists built
 * on first use. Toolbar buttons, shortcut actions and window codes refer to menu items by their
 * name, so they reach the same handlers. The menu list is read in order by the menu tree source,
 * which hides an item when its parent is already hidden, so a parent must come before its items.
 */
#include "app/MainMenuTable.h"

#include <QHash>

namespace {
// These one-letter aliases of MenuKind keep each table row on one line.
constexpr MenuKind T = MenuKind::Top;
constexpr MenuKind S = MenuKind::Submenu;
constexpr MenuKind C = MenuKind::Child;
constexpr MenuKind D = MenuKind::Dialog;
constexpr MenuKind X = MenuKind::Command;
} // namespace

const QList<MainMenuItem> &MainMenuItems()
{
    // The fields in each row are name, parent, caption, kind, testsRight, shortcut and window.
    // Each parent named must be an earlier row, such as XT_QCJZ before ZT_Clear. An item with
    // testsRight false, such as Help_Rjyl, runs its handler whatever the state of the item. The
    // shortcuts given here are repeated in MainShortcutActions and must stay equal, as Ctrl+Alt+R
    // is for CG_RKD in both.
    static const QList<MainMenuItem> items = {
        {"XT", "", "系统维护(&X)", T, true, "", ""},
        {"XT_Option", "XT", "帐套选项", D, true, "", "TFormZT_Option"},
        {"XT_QCJZ", "XT", "期初建帐", S, true, "", ""},
        {"ZT_Clear", "XT_QCJZ", "帐套数据清理", D, true, "", "TFormZT_Clear"},
        {"ZT_SPKC", "XT_QCJZ", "物品期初库存", C, true, "", "TFormQC_KCD"},
        {"XT_ChangeZT", "XT", "帐套切换", X, true, "", "TFormChangeZT"},
        {"XT_Backup", "XT", "数据备份", D, true, "", "TFormZT_Backup"},
        {"XT_Restore", "XT", "数据恢复", D, true, "", "TFormZT_Restore"},
        {"XT_InOut", "XT", "导入导出", D, true, "", "TFormZT_InOut"},
        {"XT_JZ", "XT", "年终结转", D, true, "", "TFormZT_JZ"},
        {"XT_ChangePass", "XT", "密码修改", D, true, "", "TFormChangePass"},
        {"XT_ReLogin", "XT", "用户切换", X, true, "", "TFormReLogin"},
        {"XT_QX", "XT", "权限设置", C, true, "", "TFormSetupQX"},
        {"XT_DJGS", "XT", "单据格式", C, true, "", "TFormPrintFormat_DJ"},
        {"XT_BBGS", "XT", "报表格式", C, true, "", "TFormPrintFormat_BB"},
        {"XT_UpdateSoft", "XT", "软件升级", X, true, "", ""},
        {"XT_UpdateDB", "XT", "帐套升级", D, true, "", "TFormZT_UpdateDB"},
        {"XT_LockScreen", "XT", "屏幕锁定", D, true, "Ctrl+Alt+L", "TFormLockScreen"},
        {"XT_Protect", "XT", "屏幕保护", X, false, "", ""},

        {"ZL", "", "基础资料(&J)", T, true, "", ""},
        {"ZL_ZW", "ZL", "职务资料", D, true, "", "TFormZL_ZW"},
        {"ZL_BM", "ZL", "部门资料", C, true, "", "TFormZL_BM"},
        {"ZL_YG", "ZL", "员工资料", C, true, "", "TFormZL_YG"},
        {"ZL_CK", "ZL", "仓库资料", C, true, "", "TFormZL_CK"},
        {"ZL_SPLB", "ZL", "物品类别", C, true, "", "TFormZL_SPLB"},
        {"ZL_SPZL", "ZL", "物品资料", C, true, "", "TFormZL_SP"},
        {"ZL_GHSLB", "ZL", "供货商类别", C, true, "", "TFormZL_GHSLB"},
        {"ZL_GHS", "ZL", "供货商资料", C, true, "", "TFormZL_GHS"},
        {"ZL_ZCLB", "ZL", "资产类别", C, true, "", "TFormZL_ZCLB"},
        {"ZL_ZJFS", "ZL", "增加方式", D, true, "", "TFormZL_ZJFS"},
        {"ZL_SYZT", "ZL", "使用状态", D, true, "", "TFormZL_SYZT"},
        {"ZL_PY", "ZL", "拼音首字", D, true, "", "TFormZL_PY"},

        {"YW", "", "业务管理(&Y)", T, true, "", ""},
        {"CG_DHD", "YW", "采购订货单", C, true, "", "TFormCG_DHD"},
        {"CG_RKD", "YW", "采购入库单(&R)", C, true, "Ctrl+Alt+R", "TFormCG_RKD"},
        {"CG_THD", "YW", "采购退货单", C, true, "", "TFormCG_THD"},
        {"LY_CKD", "YW", "领用出库单(&C)", C, true, "Ctrl+Alt+C", "TFormLY_CKD"},
        {"LY_TKD", "YW", "领用退库单(&T)", C, true, "Ctrl+Alt+T", "TFormLY_TKD"},
        {"LY_GH", "YW", "物品归还", C, true, "", "TFormLY_GH"},
        {"KC_DBD", "YW", "调拨单(&D)", C, true, "Ctrl+Alt+D", "TFormKC_DBD"},
        {"KC_BSD", "YW", "报损单", C, true, "", "TFormKC_BSD"},
        {"KC_BYD", "YW", "报溢单", C, true, "", "TFormKC_BYD"},
        {"KC_PDD", "YW", "盘点单", C, true, "", "TFormKC_PDD"},

        {"BB", "", "业务报表(&B)", T, true, "", ""},
        {"CG_DD_HZB", "BB", "采购订单汇总表", C, true, "", "TFormCG001"},
        {"CG_DD_MXB", "BB", "采购订单明细表", C, true, "", "TFormCG002"},
        {"CG_KD_HZB", "BB", "采购开单汇总表", C, true, "", "TFormCG101"},
        {"CG_KD_MXB", "BB", "采购开单明细表", C, true, "", "TFormCG102"},
        {"CG_JJFX", "BB", "物品进价分析表", C, true, "", "TFormCG103"},
        {"CG_LSZ", "BB", "物品采购流水帐", C, true, "", "TFormCX_LSZ_CG"},
        {"LY_KD_HZB", "BB", "领用开单汇总表", C, true, "", "TFormLY101"},
        {"LY_KD_MXB", "BB", "领用开单明细表", C, true, "", "TFormLY102"},
        {"LY_LXB", "BB", "物品领用流向表", C, true, "", "TFormLY103"},
        {"LY_LSZ", "BB", "物品领用流水帐", C, true, "", "TFormCX_LSZ_LY"},
        {"KC_KCCX", "BB", "物品库存明细表", C, true, "", "TFormKc001"},
        {"KC_KCFX", "BB", "物品库存分析表", C, true, "", "TFormKc005"},
        {"KC_KCBJ", "BB", "物品库存报警表", C, true, "", "TFormKc003"},
        {"KC_DBMXB", "BB", "物品调拨明细表", C, true, "", "TFormKc009"},
        {"KC_ZJBDB", "BB", "物品增减变动表", C, true, "", "TFormKc007"},
        {"KC_TZ", "BB", "物品进出流水帐", C, true, "", "TFormCX_TZ"},
        {"CX_FindDJ", "BB", "业务单据查找(&F)", C, true, "", "TFormCX_FindDJ"},

        {"ZC", "", "固定资产", T, true, "", ""},
        {"ZC_DJ", "ZC", "登记固定资产(&D)", C, true, "", "TFormGDZC"},
        {"ZC_QL", "ZC", "固定资产清理(&Q)", C, true, "", "TFormGDZC_QL"},
        {"ZC_BJ", "ZC", "登记固定资产部件(&B)", D, true, "", "TFormGDZC_AddBJ"},
        {"ZC_JL", "ZC", "登记固定资产历史记录(&L)", D, true, "", "TFormGDZC_AddJL"},
        {"ZC_KP", "ZC", "固定资产卡片/标签打印(&P)", C, true, "", "TFormGDZC_KPPrint"},
        {"ZC_WXD", "ZC", "登记维修单(&W)", D, true, "", "TFormWXD"},
        {"ZC_WXDCX", "ZC", "维修单查询(&C)", C, true, "", "TFormWXDQuery"},
        {"ZC_GDZCCX", "ZC", "固定资产查询(&H)", C, true, "", "TFormGDZC_101"},
        {"ZC_WXJLCX", "ZC", "固定资产维修记录查询(&I)", C, true, "", "TFormGDZC_102"},
        {"ZC_WXQKTJ", "ZC", "固定资产维修情况统计表(&J)", C, true, "", "TFormGDZC_103"},
        {"ZC_ZXZCTJ", "ZC", "在修固定资产统计表(&K)", C, true, "", "TFormGDZC_104"},

        {"FZ", "", "辅助功能(&F)", T, true, "", ""},
        {"FZ_PrintBQ", "FZ", "标签打印(&P)", C, true, "", "TFormPrintBQ"},
        {"FZ_SystemLog", "FZ", "系统日志(&L)", C, false, "", "TFormSystemLog"},
        {"FZ_JSQ", "FZ", "袖珍计算器(&J)", X, false, "", ""},
        {"FZ_FXQ", "FZ", "迷你分析器(&F)", C, true, "", "TFormFxq"},

        {"Help", "", "帮助(&H)", T, true, "", ""},
        {"Help_Help", "Help", "操作手册(&H)", X, false, "", ""},
        {"Help_Rjyl", "Help", "日积月累(&R)", C, false, "", "TFormRjyl"},
        {"Help_About", "Help", "关于软件(&A)", D, false, "", "TFormAbout"},
    };
    // A function-local static is built once, on the first call, and the same list is returned
    // after that.
    return items;
}

const QList<ToolButtonItem> &MainToolButtons()
{
    // Each menuItem must be a name from MainMenuItems, such as FZ_JSQ, which is a Command with no
    // right test. An empty menuItem means that the table runs no handler for the button.
    static const QList<ToolButtonItem> buttons = {
        {"TB_RKD", "采购入库单", "CG_RKD"},
        {"TB_CKD", "领用出库单", "LY_CKD"},
        {"TB_DB", "调拨单", "KC_DBD"},
        {"TB_ZC", "登记固定资产", "ZC_DJ"},
        {"TB_WXD", "登记维修单", "ZC_WXD"},
        {"TB_KCCX", "库存明细", "KC_KCCX"},
        {"TB_SPZL", "物品资料", "ZL_SPZL"}, // the hint follows the goods term
        {"TB_Calculate", "计算器", "FZ_JSQ"},
        {"TB_Backup", "数据备份", "XT_Backup"},
        {"TB_PrinterSetup", "打印机设置", ""},
        {"TB_Help", "帮助", "Help_Help"},
        {"TB_Exit", "退出", ""}, // closes the main window
    };
    return buttons;
}

const QList<ShortcutActionItem> &MainShortcutActions()
{
    // Each action repeats the shortcut of the menu item it names, so that the key runs the same
    // handler as the item.
    static const QList<ShortcutActionItem> actions = {
        {"Action_RKD", "CG_RKD", "Ctrl+Alt+R"},
        {"Action_XSD", "LY_CKD", "Ctrl+Alt+C"},
        {"Action_XTD", "LY_TKD", "Ctrl+Alt+T"},
        {"Action_DBD", "KC_DBD", "Ctrl+Alt+D"},
        {"Action_LockScreen", "XT_LockScreen", "Ctrl+Alt+L"},
    };
    return actions;
}

QString MenuItemOfWindowCode(int code)
{
    // Two codes can lead to the same item: 2102 and 9902 both give KC_KCCX. Codes not listed here,
    // including the -1 and 0 from WindowCodeOfLink, give no item.
    static const QHash<int, const char *> codes = {
        {1101, "CG_DHD"},    {1102, "CG_RKD"},    {1202, "CG_THD"},        {1801, "CG_DD_HZB"},
        {1802, "CG_DD_MXB"}, {1803, "CG_KD_HZB"}, {1804, "CG_KD_MXB"},     {1805, "CG_JJFX"},
        {1806, "CG_LSZ"},    {2101, "LY_CKD"},    {2102, "KC_KCCX"},       {2103, "LY_TKD"},
        {2201, "LY_GH"},     {2801, "LY_KD_HZB"}, {2802, "LY_KD_MXB"},     {2803, "LY_LXB"},
        {2804, "LY_LSZ"},    {3101, "KC_DBD"},    {3102, "KC_BSD"},        {3201, "KC_BYD"},
        {3202, "KC_PDD"},    {3801, "KC_KCBJ"},   {3802, "KC_DBMXB"},      {3803, "KC_ZJBDB"},
        {3804, "KC_TZ"},     {4101, "XT_Option"}, {4102, "XT_ChangeZT"},   {4103, "XT_UpdateDB"},
        {4201, "XT_DJGS"},   {4202, "XT_Backup"}, {4203, "XT_Restore"},    {4301, "XT_QX"},
        {4302, "XT_ChangePass"}, {4303, "XT_ReLogin"}, {9101, "ZL_BM"},    {9102, "ZL_YG"},
        {9103, "ZL_CK"},     {9104, "ZL_SPLB"},   {9105, "ZL_SPZL"},       {9106, "ZL_GHSLB"},
        {9107, "ZL_GHS"},    {9901, "CX_FindDJ"}, {9902, "KC_KCCX"},       {9903, "KC_KCFX"},
    };
    // With the default nullptr, an unlisted code can be told apart from a listed one. For example,
    // 1102 gives "CG_RKD", and 1234 gives an empty string.
    const char *item = codes.value(code, nullptr);
    // The names are plain ASCII, so Latin-1 decoding keeps them exact.
    return item ? QString::fromLatin1(item) : QString();
}
