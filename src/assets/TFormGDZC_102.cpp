/*
 * Shows the repair orders of one asset whose number is typed in. Typing marks the number as
 * changed and clears the shown name. Leaving the box looks the name up. An unknown number empties
 * the box, warns and takes focus back. A known number shows its name, is remembered as
 * m_shownNumber and starts a run. prepareRun reads the orders of that remembered number.
 * completeRun adds a totals row only when the costs add up to more than zero.
 */
#include "assets/TFormGDZC_102.h"

#include "assets/AssetQueries.h"
#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"

#include <QLabel>
#include <QLineEdit>

TFormGDZC_102 *FormGDZC_102 = nullptr;
KG_REGISTER_MENU_CHILD(ZC_WXJLCX, TFormGDZC_102, FormGDZC_102)

TFormGDZC_102::TFormGDZC_102(QWidget *parent, Db &db) : TReportWindow(parent, db)
{
    beginReport({.formName = QStringLiteral("FormGDZC_102"),
                 .caption = QStringLiteral("固定资产维修记录查询"),
                 .buttons = {QStringLiteral("tbPrint"), QStringLiteral("tbExit")}});
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("Edit_ID"));
    m_number->setMaxLength(20);
    m_number->setMinimumWidth(150);
    addPanelWidget(m_number, QStringLiteral("固定资产编号："));
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("ST_ZCMZ"));
    m_name->setMinimumWidth(200);
    addPanelWidget(m_name, QStringLiteral("固定资产名称："));

    const auto text = [](const QString &f, const QString &t, int w) { return GridColumn::text(f, t).withWidth(w); };
    useColumns({text(QStringLiteral("ID"), QStringLiteral("维修单号"), 130),
                GridColumn::date(QStringLiteral("RQ"), QStringLiteral("送修日期")).withWidth(85),
                text(QStringLiteral("SXR"), QStringLiteral("送修人"), 65),
                text(QStringLiteral("GZXX"), QStringLiteral("故障现象"), 150),
                text(QStringLiteral("PZWXR"), QStringLiteral("批准维修人"), 75),
                text(QStringLiteral("WXDWMC"), QStringLiteral("维修单位"), 170),
                GridColumn::decimal(QStringLiteral("WXFY"), QStringLiteral("维修费用"), 2).withWidth(80),
                text(QStringLiteral("GZYY"), QStringLiteral("故障原因"), 130),
                text(QStringLiteral("WXQK"), QStringLiteral("维修情况"), 130)});
    grid()->setToolTip(QString());
    finishReport();

    connect(m_number, &QLineEdit::textEdited, this, [this] {
        m_changed = true;
        m_name->clear();
    });
    connect(m_number, &QLineEdit::editingFinished, this, &TFormGDZC_102::numberLeft);
}

TFormGDZC_102::TFormGDZC_102(QWidget *parent) : TFormGDZC_102(parent, FormDM->MainConnection) {}

QString TFormGDZC_102::assetName() const { return m_name->text(); }

void TFormGDZC_102::numberLeft()
{
    // editingFinished also fires when focus leaves without any edit. The flag stops the same
    // number from being looked up and run again.
    if (!m_changed) return;
    m_changed = false;
    const QString number = m_number->text().trimmed();
    // An empty number leaves the name blank and keeps the orders and m_shownNumber of the last
    // asset that was found.
    if (number.isEmpty()) return;
    std::optional<QString> name;
    // When the read fails, the number stays in the box. Because the flag is already cleared,
    // leaving the box again does not retry until the text is edited.
    if (!readGuarded([&] { name = AssetName(db(), number); })) return;
    if (!name) {
        m_number->clear();
        MsgBox(this, QStringLiteral("该固定资产编号不存在！"), QStringLiteral("提示："), MsgIcon::None);
        m_number->setFocus();
        return;
    }
    m_name->setText(*name);
    // This is updated only after the name is found, so hasResult and the print title always refer
    // to an asset that exists.
    m_shownNumber = number;
    tbHZClick();
}

std::optional<QVector<StreamJob>> TFormGDZC_102::prepareRun()
{
    const SqlCondition st = AssetRepairOrdersStatement(m_shownNumber);
    return QVector<StreamJob>{[st](StreamSink &sink) { sink.stream(0, st.sql, st.params); }};
}

void TFormGDZC_102::completeRun()
{
    // The total only when the orders cost anything.
    Decimal sum;
    for (int r = 0; r < table().rowCount(); ++r)
        if (const auto v = NumberValue(table().value(r, QStringLiteral("WXFY")))) sum += *v;
    if (sum.sign() > 0) appendTotalsRow(TotalsRowLabel(), QStringLiteral("ID"), {QStringLiteral("WXFY")}, QStringLiteral("ID"));
}

ListPrintSpec TFormGDZC_102::listPrint() const
{
    ListPrintSpec p;
    // For an asset with name N and number X, the title is N维修记录(固定资产编号:X).
    p.title = m_name->text() + QStringLiteral("维修记录(固定资产编号:") + m_shownNumber + u')';
    p.dateFooter = false;
    return p;
}
