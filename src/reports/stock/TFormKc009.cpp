/*
 * Builds the 调拨明细表: period dates starting from the work date, outgoing and incoming warehouse
 * boxes, a category box, and fields for goods, attributes, unit, transfer quantity and amount. A
 * run fills a TransferQuery from the dates and the three filters. When TransferDetailStatement
 * gives no statement, the run is refused with a warning. Otherwise one query streams rows whose
 * two sums pass through NumbersOrEmpty. completeRun adds a 合  计 row over DBSL and DBJE, and
 * printing reads the date range and the two warehouse filters' text.
 */
#include "reports/stock/TFormKc009.h"

#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "reports/frame/ReportFilters.h"
#include "reports/frame/ResultRows.h"
#include "reports/stock/TransferDetail.h"

#include <QComboBox>
#include <QDateEdit>

TFormKc009 *FormKc009 = nullptr;
KG_REGISTER_MENU_CHILD(KC_DBMXB, TFormKc009, FormKc009)

TFormKc009::TFormKc009(QWidget *parent, Db &db) : TReportWindow(parent, db)
{
    // The session is read once for the goods term and the two attribute names used in the labels.
    const SessionState &s = Session();
    beginReport({.formName = QStringLiteral("FormKc009"),
                 .caption = QStringLiteral("调拨明细表"),
                 .goodsTerm = true,
                 .printName = QStringLiteral("KC009"),
                 .dates = ReportDates::WorkDate,
                 .buttons = {QStringLiteral("tbHZ"), QStringLiteral("tbDC"), QStringLiteral("tbPrint"),
                             QStringLiteral("tbPrintFormat"), QStringLiteral("tbExit")}});
    m_from = addWarehouseBox(QStringLiteral("DBLookupComboBox_DCCK"), QStringLiteral("调出仓库："));
    m_to = addWarehouseBox(QStringLiteral("DBLookupComboBox_DRCK"), QStringLiteral("调入仓库："));
    // The category label is prefixed with the session's goods term, like the code and name columns
    // below.
    m_category = addCategoryBox(QStringLiteral("DBLookupComboBox_LB"), s.GoodsTerm + QStringLiteral("类别："),
                                QStringLiteral("lbLB"));
    addField(QStringLiteral("SPBM"), s.GoodsTerm + QStringLiteral("编码"), true, 15, 30, 1);
    addField(QStringLiteral("SPMC"), s.GoodsTerm + QStringLiteral("名称"), true, 30, 30, 1);
    addField(QStringLiteral("SX01"), s.AttrName1, true, 15, 30, 1);
    addField(QStringLiteral("SX02"), s.AttrName2, true, 15, 30, 1);
    addField(QStringLiteral("JLDW"), QStringLiteral("单位"), true, 6, 4, 1);
    addField(QStringLiteral("DBSL"), QStringLiteral("调拨数量"), true, 12, 0, 8);
    addField(QStringLiteral("DBJE"), QStringLiteral("调拨金额"), true, 12, 0, 8);
    finishReport();
}

TFormKc009::TFormKc009(QWidget *parent) : TFormKc009(parent, FormDM->MainConnection) {}

std::optional<QVector<StreamJob>> TFormKc009::prepareRun()
{
    TransferQuery q;
    q.from = dateFrom()->date();
    q.to = dateTo()->date();
    q.fromWarehouse = FilterCode(m_from);
    q.toWarehouse = FilterCode(m_to);
    q.category = FilterCode(m_category);
    const auto statement = TransferDetailStatement(db(), q);
    // When the statement builder returns nothing, the user is warned and no job is returned, so no
    // query runs.
    if (!statement) {
        MsgBox(this, kTransferNeedsWarehouse, QStringLiteral("提示："), MsgIcon::Warning);
        return std::nullopt;
    }
    // The statement is copied out of the optional so the job lambda can own it by value.
    const SqlCondition st = *statement;
    return QVector<StreamJob>{[st](StreamSink &sink) {
        sink.stream(0, st.sql, st.params, [](DbRow &row) {
            // Only sums that are not zero are written.
            row = NumbersOrEmpty(row, {{QStringLiteral("DBSL"), 4}, {QStringLiteral("DBJE"), 2}});
        });
    }};
}

void TFormKc009::completeRun()
{
    // The totals row puts its caption in SPMC and sums the transfer quantity and amount.
    appendTotalsRow(QStringLiteral("合  计"), QStringLiteral("SPMC"), {QStringLiteral("DBSL"), QStringLiteral("DBJE")},
                    QStringLiteral("SPBM"));
}

ListPrintSpec TFormKc009::listPrint() const
{
    ListPrintSpec p;
    p.title = windowTitle();
    // The print header shows the start and end date texts joined by 至.
    p.header = QStringLiteral("日期范围:") + startDateText() + QStringLiteral("至") + endDateText();
    return p;
}

QVariant TFormKc009::printValue(const QString &name) const
{
    // Print names for the two warehouse filters return their shown text; every other name goes to
    // the base class.
    if (name == QStringLiteral("调出仓库")) return FilterText(m_from);
    if (name == QStringLiteral("调入仓库")) return FilterText(m_to);
    return TReportWindow::printValue(name);
}
