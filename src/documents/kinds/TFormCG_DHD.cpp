#include "documents/kinds/TFormCG_DHD.h"

#include "core/session/DataModule.h"
#include "core/ui/MenuWindows.h"
#include "documents/DocumentOpener.h"

namespace {
const QString kCode = QStringLiteral("DHD");
const QString kPlace = QStringLiteral("DHDD");
const QString kContact = QStringLiteral("LXR");
const QString kPhone = QStringLiteral("LXDH");

DocumentKind makeOrderKind()
{
    DocumentKind k;
    k.code = kCode;
    k.caption = QStringLiteral("采购订货单");
    k.windowName = QStringLiteral("TFormCG_DHD");
    k.menuItem = QStringLiteral("CG_DHD");
    HeaderField handler = HeaderField::codeList(
        QStringLiteral("JBRBM"), QStringLiteral("JBRMC"), QStringLiteral("经办人"), HeaderField::List::Employees,
        QStringLiteral("DBLookupComboboxEh_JBR"), QStringLiteral("DBEdit_JBRMC"), 161);
    handler.defaultValue = HeaderField::Default::Operator;
    HeaderField terminated = HeaderField::flag(QStringLiteral("ZZ"), QStringLiteral("整单终止"),
                                               QStringLiteral("DBCheckBox_Terminated"));
    terminated.editableWhenAudited = true;
    k.headerFields = {HeaderField::date(QStringLiteral("DateTimePicker_RQ"), 102),
                      HeaderField::codeBox(QStringLiteral("GHSBM"), QStringLiteral("GHSMC"), QStringLiteral("供货商"),
                                           QStringLiteral("DBEdit_GHSBM"), QStringLiteral("DBEdit_GHSMC"),
                                           QStringLiteral("btTS"), 121, 401),
                      handler,
                      HeaderField::text(kPlace, QStringLiteral("到货地点"), 50, QStringLiteral("DBEdit_DHDD")),
                      HeaderField::secondDate(QStringLiteral("JHRQ"), QStringLiteral("交货日期"),
                                              QStringLiteral("DateTimePicker_JHRQ"), 30),
                      HeaderField::text(kContact, QStringLiteral("联系人"), 10, QStringLiteral("DBEdit_LXR")),
                      HeaderField::text(kPhone, QStringLiteral("联系电话"), 20, QStringLiteral("DBEdit_LXDH")),
                      HeaderField::text(QStringLiteral("HTH"), QStringLiteral("合同号"), 20, QStringLiteral("DBEdit_HTH")),
                      terminated,
                      HeaderField::memo(QStringLiteral("DBMemo_BZ"), 352)};
    k.headerChecks = {QStringLiteral("GHSBM"), QStringLiteral("JBRBM")};
    k.lineColumns = StandardLineColumns();
    k.lineColumns << GridColumn::decimal(QStringLiteral("YDSL"), QStringLiteral("已到货数量")).withWidth(90)
                  << GridColumn::decimal(QStringLiteral("WDSL"), QStringLiteral("未到货数量")).withWidth(90);
    k.receivedColumn = QStringLiteral("YDSL");
    k.outstandingColumn = QStringLiteral("WDSL");
    k.checkPrintReady = false;
    k.answersDeleteLine = true;
    k.barcodeBox = false;
    k.stock.sign = StockEffect::Sign::None;
    return k;
}
} // namespace

const DocumentKind &OrderKind()
{
    static const DocumentKind kind = makeOrderKind();
    return kind;
}

TFormCG_DHD *FormCG_DHD = nullptr;
KG_REGISTER_MENU_CHILD(CG_DHD, TFormCG_DHD, FormCG_DHD)
static const bool kgOrderOpener = RegisterDocumentWindow(kCode, [] { return ShowChildForm(FormCG_DHD); });

TFormCG_DHD::TFormCG_DHD(QWidget *parent, Db *db)
    : SupplierDocumentWindow(OrderKind(), SupplierWindowRules{kCode, false, false}, parent, db)
{
    rememberedPlace = DefaultIni().readString(kCode, kPlace);
    rememberedContact = DefaultIni().readString(kCode, kContact);
    rememberedPhone = DefaultIni().readString(kCode, kPhone);
    connect(&model(), &DocumentModel::saved, this, [this] {
        rememberedPlace = model().headerText(kPlace);
        rememberedContact = model().headerText(kContact);
        rememberedPhone = model().headerText(kPhone);
    });
}

QVariantMap TFormCG_DHD::newDocumentValues()
{
    return {{kPlace, rememberedPlace}, {kContact, rememberedContact}, {kPhone, rememberedPhone},
            {QStringLiteral("ZZ"), QStringLiteral("F")}};
}

void TFormCG_DHD::saveSettings()
{
    SupplierDocumentWindow::saveSettings();
    DefaultIni().writeString(kCode, kPlace, rememberedPlace);
    DefaultIni().writeString(kCode, kContact, rememberedContact);
    DefaultIni().writeString(kCode, kPhone, rememberedPhone);
}
