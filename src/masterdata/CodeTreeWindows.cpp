/*
 * Describes the five tree tables as CodeTreeKind values and gives their window classes a default
 * constructor and a destructor. kindOf fills the parts common to all five, including a memo made
 * of the table's purpose followed by the shared code rules. Each Kind function then adds what
 * keeps a code: rows of another table matched on LB, or catalogue columns with a caption. Each
 * window class has a global pointer, registered with its menu name and cleared when that instance
 * is destroyed.
 */
#include "masterdata/CodeTreeWindows.h"

#include "core/session/DataModule.h"
#include "core/ui/MenuWindows.h"
#include "masterdata/GoodsRows.h"

TFormZL_SPLB *FormZL_SPLB = nullptr;
TFormZL_GHSLB *FormZL_GHSLB = nullptr;
TFormZL_CK *FormZL_CK = nullptr;
TFormZL_BM *FormZL_BM = nullptr;
TFormZL_ZCLB *FormZL_ZCLB = nullptr;
KG_REGISTER_MENU_CHILD(ZL_SPLB, TFormZL_SPLB, FormZL_SPLB)
KG_REGISTER_MENU_CHILD(ZL_GHSLB, TFormZL_GHSLB, FormZL_GHSLB)
KG_REGISTER_MENU_CHILD(ZL_CK, TFormZL_CK, FormZL_CK)
KG_REGISTER_MENU_CHILD(ZL_BM, TFormZL_BM, FormZL_BM)
KG_REGISTER_MENU_CHILD(ZL_ZCLB, TFormZL_ZCLB, FormZL_ZCLB)

namespace {
// Goods categories and warehouses use the long wording; the other three use the short one.
const QString kQuestionLong = QStringLiteral("数据还没有保存，您确信要退出吗？");
const QString kQuestionShort = QStringLiteral("数据没有保存，您确信要退出吗");

// How codes are made, the same in every tree window.
QString codeRules(const QString &what)
{
    // %1 becomes the word for the rows, such as 类别 or 仓库.
    return QStringLiteral("在左侧选中上级后按[+]新增同级或下级%1；编码不能为[0]或[*]，下级的编码必须以上级的编码开头；"
                          "已有下级或已被使用的编码不能修改，也不能删除。")
        .arg(what);
}

CodeTreeKind kindOf(const char *table, const char *window, const QString &caption, const QString &childrenMessage,
                    const QString &closeQuestion, const QString &purpose, const QString &what)
{
    CodeTreeKind k;
    // The table name is checked later, as a plain identifier, by the CodeListRules constructor.
    k.table = QString::fromLatin1(table);
    k.windowName = QString::fromLatin1(window);
    k.caption = caption;
    k.childrenMessage = childrenMessage;
    k.closeQuestion = closeQuestion;
    k.memo = purpose + QLatin1Char('\n') + codeRules(what);
    return k;
}
} // namespace

CodeTreeKind GoodsCategoryKind()
{
    const QString term = GoodsRows::Term();
    CodeTreeKind k = kindOf("BM_SPLB", "FormZL_SPLB", term + QStringLiteral("类别"),
                            QStringLiteral("请先删除该类别的下级类别！"), kQuestionLong,
                            QStringLiteral("说明：%1类别用于给%1分类，%1资料按类别录入和查询。").arg(term),
                            QStringLiteral("类别"));
    // With prefix true, a goods row whose LB begins with the category code keeps it, so a category
    // stays while goods sit in it or in any of its sub-categories.
    k.uses.checks << CodeUseCheck{QStringLiteral("BM_SP"), QStringLiteral("LB"), true,
                                  QStringLiteral("请先删除该商品类别所属的商品资料！")};
    return k;
}

CodeTreeKind SupplierCategoryKind()
{
    CodeTreeKind k = kindOf("BM_GHSLB", "FormZL_GHSLB", QStringLiteral("供货商类别"),
                            QStringLiteral("请先删除该类别的下级类别！"), kQuestionShort,
                            QStringLiteral("说明：供货商类别用于给供货商分类，供货商资料按类别录入和查询。"),
                            QStringLiteral("类别"));
    // Suppliers of a deleted category would be listed nowhere.
    k.uses.checks << CodeUseCheck{QStringLiteral("BM_GHS"), QStringLiteral("LB"), true,
                                  QStringLiteral("请先删除该类别所属的供货商资料！")};
    return k;
}

CodeTreeKind WarehouseKind()
{
    CodeTreeKind k = kindOf("BM_CK", "FormZL_CK", QStringLiteral("仓库资料"), QStringLiteral("请先删除该仓库的下级仓库！"),
                            kQuestionLong,
                            QStringLiteral("说明：每个仓库分别记录自己的库存数量和平均成本，业务单据按仓库出入库。"),
                            QStringLiteral("仓库"));
    k.extraColumns << GridColumn::text(QStringLiteral("DZ"), QStringLiteral("地址")).asEditable().withWidth(260)
                   << GridColumn::text(QStringLiteral("DH"), QStringLiteral("电话")).asEditable().withWidth(120)
                   << GridColumn::text(QStringLiteral("LXR"), QStringLiteral("联系人")).asEditable().withWidth(80);
    // Stock, documents and employees' default warehouses name warehouses.
    k.uses.catalogColumns = {QStringLiteral("CKBM"), QStringLiteral("DCCKBM"), QStringLiteral("DRCKBM"),
                             QStringLiteral("MRCK")};
    k.uses.caption = QStringLiteral("仓库");
    return k;
}

CodeTreeKind DepartmentKind()
{
    CodeTreeKind k = kindOf("BM_BM", "FormZL_BM", QStringLiteral("部门资料"), QStringLiteral("请先删除该部门的下级部门！"),
                            kQuestionShort,
                            QStringLiteral("说明：部门用于员工、领用出库和固定资产，员工按所属部门录入。"),
                            QStringLiteral("部门"));
    k.uses.catalogColumns = {QStringLiteral("SSBM"), QStringLiteral("BMBM"), QStringLiteral("SYBM"),
                             QStringLiteral("SYBMBM")};
    k.uses.caption = QStringLiteral("部门");
    return k;
}

CodeTreeKind AssetCategoryKind()
{
    CodeTreeKind k = kindOf("BM_ZCLB", "FormZL_ZCLB", QStringLiteral("固定资产类别"),
                            QStringLiteral("请先删除该类别的下级类别！"), kQuestionShort,
                            QStringLiteral("说明：固定资产类别用于给固定资产分类。"), QStringLiteral("类别"));
    // With prefix false, only an asset whose LB equals the code keeps it; a parent category is
    // still kept by its children through deleteRefusal's first check.
    k.uses.checks << CodeUseCheck{QStringLiteral("GDZC_ZB"), QStringLiteral("LB"), false,
                                  QStringLiteral("请先删除该类别所属的固定资产资料！")};
    return k;
}

// The default constructor opens the window on the main data-module connection. The destructor
// clears the global only while it still points to this instance, so destroying an older instance
// leaves a newer one's pointer alone.
#define KG_TREE_WINDOW_BODY(Class, global)                                                         \
    Class::Class(QWidget *parent) : Class(parent, FormDM->MainConnection) {}                         \
    Class::~Class()                                                                                 \
    {                                                                                               \
        if (global == this) global = nullptr;                                                       \
    }

KG_TREE_WINDOW_BODY(TFormZL_SPLB, FormZL_SPLB)
KG_TREE_WINDOW_BODY(TFormZL_GHSLB, FormZL_GHSLB)
KG_TREE_WINDOW_BODY(TFormZL_CK, FormZL_CK)
KG_TREE_WINDOW_BODY(TFormZL_BM, FormZL_BM)
KG_TREE_WINDOW_BODY(TFormZL_ZCLB, FormZL_ZCLB)
