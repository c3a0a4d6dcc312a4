/*
 * Builds the 增减变动情况表: period boxes, a quantity/amount group, goods fields, the QC opening, one
 * column per ChangeColumns entry headed 本期增加 or 本期减少 by its side, and the QM closing. The row
 * maker reads the amount button when the run is prepared, and completeRun stores that choice in
 * m_ranAmounts. applyRunLayout then calls SetDisplayFormat, which sets the decimals and titles
 * from the stored choice. The print title and the 汇总方式 value read the same choice, so flipping the
 * buttons changes nothing shown until the next run.
 */
#include "reports/stock/TFormKc007.h"

#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "reports/stock/PeriodStatementRows.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

TFormKc007 *FormKc007 = nullptr;
KG_REGISTER_MENU_CHILD(KC_ZJBDB, TFormKc007, FormKc007)

namespace {
QStringList numberFields()
{
    // The order is the opening, every change kind, then the closing; this list drives both the
    // totals row and the number formats.
    return QStringList{QStringLiteral("QC")} + ChangeKindFields() + QStringList{QStringLiteral("QM")};
}
} // namespace

TFormKc007::TFormKc007(QWidget *parent, Db &db) : TPeriodStatementWindow(parent, db)
{
    beginReport({.formName = QStringLiteral("FormKc007"),
                 .caption = QStringLiteral("增减变动情况表"),
                 .goodsTerm = true,
                 .printName = QStringLiteral("KC007"),
                 .dates = ReportDates::MonthStart,
                 .buttons = {QStringLiteral("tbHZ"), QStringLiteral("tbDC"), QStringLiteral("tbPrint"),
                             QStringLiteral("tbPrintFormat"), QStringLiteral("tbExit")}});
    addPeriodBoxes();

    auto *group = new QGroupBox(QStringLiteral("汇总方式"), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(6, 2, 6, 2);
    m_quantities = new QRadioButton(QStringLiteral("按数量汇总"), group);
    m_amounts = new QRadioButton(QStringLiteral("按金额汇总"), group);
    row->addWidget(m_quantities);
    row->addWidget(m_amounts);
    // Quantities are the default mode.
    m_quantities->setChecked(true);
    addPanelWidget(group);

    addGoodsFields(50);
    addField(QStringLiteral("QC"), QStringLiteral("期初"), true, 10, 0, 8);
    for (const StatementColumn &c : ChangeColumns())
        addField(c.field, (c.increase ? QStringLiteral("本期增加|") : QStringLiteral("本期减少|")) + c.label, true, 10, 0, 8);
    addField(QStringLiteral("QM"), QStringLiteral("期末"), true, 10, 0, 8);
    finishReport();
}

TFormKc007::TFormKc007(QWidget *parent) : TFormKc007(parent, FormDM->MainConnection) {}

TPeriodStatementWindow::RowMaker TFormKc007::rowMaker(const PeriodRequest &) const
{
    // The mode is read once, so every row of the run is in quantities or every row is in amounts.
    const bool amounts = m_amounts->isChecked();
    return [amounts](const PeriodStatement &st) { return ChangeStatementRows(st, amounts); };
}

void TFormKc007::completeRun()
{
    // The mode is stored only when the run completes; SetDisplayFormat, modeText and printing read
    // this value, not the live buttons.
    m_ranAmounts = m_amounts->isChecked();
    appendTotalsRow(QStringLiteral("合  计"), QStringLiteral("SPMC"), numberFields(), QStringLiteral("SPBM"), TotalsPlace::ByCode);
}

void TFormKc007::applyRunLayout()
{
    // The base layout is applied first, so the decimals and titles set next are the last ones
    // applied.
    TReportWindow::applyRunLayout();
    SetDisplayFormat();
}

void TFormKc007::SetDisplayFormat()
{
    const SessionState &s = Session();
    GridModel &t = table();
    // For an amount run this is the session's price decimals; otherwise it is the quantity
    // decimals.
    const int decimals = m_ranAmounts ? s.PriceDecimals : s.QtyDecimals;
    const QString what = m_ranAmounts ? QStringLiteral("金额") : QStringLiteral("数量");
    for (const QString &f : numberFields()) {
        const int c = t.columnIndex(f);
        // A number field without a grid column is skipped.
        if (c < 0) continue;
        t.columnRef(c).displayDecimals = decimals;
        // An amount run titles QC 期初金额 and QM 期末余额; a quantity run titles them 期初数量 and 期末数量.
        if (f == QLatin1String("QC")) t.columnRef(c).title = QStringLiteral("期初") + what;
        if (f == QLatin1String("QM"))
            t.columnRef(c).title = QStringLiteral("期末") + (m_ranAmounts ? QStringLiteral("余额") : QStringLiteral("数量"));
    }
    // The model is notified once after all columns have changed.
    t.columnsChanged();
}

// The mode text is the caption of the button that matches the last run, e.g. 按金额汇总.
QString TFormKc007::modeText() const { return m_ranAmounts ? m_amounts->text() : m_quantities->text(); }

QVariant TFormKc007::printValue(const QString &name) const
{
    if (name == QStringLiteral("汇总方式")) return modeText();
    return TPeriodStatementWindow::printValue(name);
}

// Joins the window title and the last run's mode caption with "-", e.g. the title followed by
// "-按数量汇总".
QString TFormKc007::printTitle() const { return windowTitle() + QStringLiteral("-") + modeText(); }
