/*
 * Runs a period statement for the shared window. The date range and the warehouse and category
 * filters become a PeriodRequest, and the year rule is checked on the UI thread. A worker job then
 * reads the statement once and hands it in pieces to the subclass's row maker. The goods columns,
 * the print header and the 仓库 print variable come from the same range and boxes.
 */
#include "reports/stock/PeriodStatementWindow.h"

#include "core/session/SessionState.h"
#include "core/ui/MsgBox.h"
#include "reports/frame/ReportFilters.h"

#include <QComboBox>
#include <QDateEdit>

#include <algorithm>

TPeriodStatementWindow::TPeriodStatementWindow(QWidget *parent, Db &db) : TReportWindow(parent, db) {}

void TPeriodStatementWindow::addPeriodBoxes()
{
    // Both boxes are kept for prepareRun's filter codes and for printValue, so addPeriodBoxes must
    // run before either of them.
    m_warehouse = addWarehouseBox(QStringLiteral("DBLookupComboBox_CK"), QStringLiteral("仓    库："));
    m_category = addCategoryBox(QStringLiteral("DBLookupComboBox_LB"), QStringLiteral("类    别："));
}

void TPeriodStatementWindow::addGoodsFields(int nameSize)
{
    const SessionState &s = Session();
    // The code and name labels take the account set's goods term; only the size of the name column
    // comes from the caller.
    addField(QStringLiteral("SPBM"), s.GoodsTerm + QStringLiteral("编码"), true, 15, 30, 1);
    addField(QStringLiteral("SPMC"), s.GoodsTerm + QStringLiteral("名称"), true, 30, nameSize, 1);
    addField(QStringLiteral("SX01"), s.AttrName1, true, 15, 50, 1);
    addField(QStringLiteral("SX02"), s.AttrName2, true, 15, 50, 1);
    addField(QStringLiteral("JLDW"), QStringLiteral("单位"), true, 6, 4, 1);
}

std::optional<QVector<StreamJob>> TPeriodStatementWindow::prepareRun()
{
    PeriodRequest request{dateFrom()->date(), dateTo()->date(), FilterCode(m_warehouse), FilterCode(m_category)};
    request.withStock = comparesStock(request);
    // The year rule is read here, so that its refusal shows before the run.
    QString refusal;
    std::optional<QDate> start;
    // A failed guarded read ends the run with no jobs; a read that yields no start date leaves the
    // refusal text that is shown below.
    if (!readGuarded([&] { start = LedgerStartDate(db(), request.from, request.to, &refusal); })) return std::nullopt;
    if (!start) {
        MsgBox(this, refusal, QStringLiteral("提示："), MsgIcon::Warning);
        return std::nullopt;
    }
    // The request is stored only for runs that pass the check, so lastRequest never holds a
    // refused range.
    m_request = request;
    // The maker is built here on the UI thread, so the job captures only the request and the
    // maker, both by value.
    const RowMaker make = rowMaker(request);
    return QVector<StreamJob>{[request, make](StreamSink &sink) {
        sink.note(QStringLiteral("正在计算..."));
        QString refused;
        auto st = ReadPeriodStatement(sink.db(), request, &refused);
        // A refused or failed read sends no rows.
        if (!st) return;
        // A piece of the goods at a time, each piece's goods freed once its
        // rows are made: the rows of every goods item side by side with the
        // statement they came from took a few hundred MB.
        constexpr qsizetype kPiece = 4096;
        PeriodStatement piece;
        // The piece carries the statement's movements and opening start, so row makers see the
        // whole statement apart from its goods.
        piece.movements = st->movements;
        piece.openingStart = st->openingStart;
        // With 10000 goods the pieces are 0–4095, 4096–8191 and 8192–9999. Cancellation is checked
        // before each piece, and each item is moved out of st, leaving its slot moved-from.
        for (qsizetype at = 0; at < st->goods.size() && !sink.cancelled(); at += kPiece) {
            piece.goods.clear();
            const qsizetype end = std::min(st->goods.size(), at + kPiece);
            for (qsizetype i = at; i < end; ++i) piece.goods.append(std::move(st->goods[i]));
            sink.send(0, make(piece));
        }
    }};
}

ListPrintSpec TPeriodStatementWindow::listPrint() const
{
    ListPrintSpec p;
    p.title = printTitle();
    p.header = QStringLiteral("日期范围:") + startDateText() + QStringLiteral("至") + endDateText();
    p.landscape = true;
    return p;
}

QVariant TPeriodStatementWindow::printValue(const QString &name) const
{
    if (name == QStringLiteral("仓库")) return m_warehouse->currentText();
    return TReportWindow::printValue(name);
}
