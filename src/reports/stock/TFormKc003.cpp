/*
 * Builds the 库存报警表 window: a warehouse box, two radio buttons for the lower or upper alarm, the
 * stock goods columns with lowest, highest and current stock, a calculated difference column, and
 * a category tree. A run records the tree's category and the chosen mode's word. It then streams
 * one query, and each row gets a CY value computed from the row and the mode before it reaches the
 * grid. The export and print titles append the mode word of the last run, so they follow the mode
 * that ran, not the button checked now.
 */
#include "reports/stock/TFormKc003.h"

#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "reports/frame/ReportFilters.h"
#include "reports/stock/StockGoodsColumns.h"

#include <QComboBox>
#include <QRadioButton>

TFormKc003 *FormKc003 = nullptr;
KG_REGISTER_MENU_CHILD(KC_KCBJ, TFormKc003, FormKc003)

namespace {
const QString kGridKey = QStringLiteral("FormKc003");
}

TFormKc003::TFormKc003(QWidget *parent, Db &db) : TReportWindow(parent, db)
{
    beginReport({.formName = kGridKey,
                 .caption = QStringLiteral("库存报警表"),
                 .goodsTerm = true,
                 .buttons = {QStringLiteral("tbHZ"), QStringLiteral("tbDC"), QStringLiteral("tbPrint"),
                             QStringLiteral("tbSZBL"), QStringLiteral("tbExit")},
                 .layoutKey = kGridKey});
    m_warehouse = addWarehouseBox(QStringLiteral("DBLookupComboBox_ck"), QStringLiteral("仓库："));
    m_lower = new QRadioButton(QStringLiteral("下限报警"), this);
    m_lower->setObjectName(QStringLiteral("RB1"));
    // The lower alarm is the default mode until the user picks the other button.
    m_lower->setChecked(true);
    m_upper = new QRadioButton(QStringLiteral("上限报警"), this);
    m_upper->setObjectName(QStringLiteral("RB2"));
    addPanelWidget(m_lower);
    addPanelWidget(m_upper);

    QVector<GridColumn> columns = StockGoodsColumns(QStringLiteral("SPBM"), QStringLiteral("SPTM"), QStringLiteral("SPMC"));
    columns << GridColumn::decimal(QStringLiteral("MIN_KC"), QStringLiteral("最低库存"), 4).withWidth(90)
            << GridColumn::decimal(QStringLiteral("MAX_KC"), QStringLiteral("最高库存"), 4).withWidth(90)
            << GridColumn::decimal(QStringLiteral("SL"), QStringLiteral("当前库存"), 4).withWidth(90);
    // CY is marked calculated because the query does not return it; prepareRun appends it to every
    // streamed row.
    GridColumn difference = GridColumn::decimal(QStringLiteral("CY"), QStringLiteral("差异数量"), 4).withWidth(90);
    difference.calculated = true;
    columns << difference << GridColumn::text(QStringLiteral("HWBH"), QStringLiteral("货位编号")).asHidden().outOfLayout();
    useColumns(columns);
    m_tree = addCategoryTree();
    finishReport();
}

// Delegates to the main constructor with the data module's main connection.
TFormKc003::TFormKc003(QWidget *parent) : TFormKc003(parent, FormDM->MainConnection) {}

std::optional<QVector<StreamJob>> TFormKc003::prepareRun()
{
    // The category and mode word are kept as of this run, so exportTitle and printing describe the
    // rows shown even if the tree or buttons change later.
    m_category = treeCategory();
    const AlarmMode mode = m_lower->isChecked() ? AlarmMode::Lower : AlarmMode::Upper;
    m_modeWord = AlarmModeWord(mode);
    m_ran = true;
    const SqlCondition st = StockAlarmStatement(db(), FilterCode(m_warehouse), m_category, mode);
    // The statement and mode are captured by value, so the job stays usable after prepareRun
    // returns.
    return QVector<StreamJob>{[st, mode](StreamSink &sink) {
        sink.stream(0, st.sql, st.params, [mode](DbRow &row) {
            // The difference is computed per row inside the stream callback, so every row already
            // holds CY when the grid receives it.
            row.append(QStringLiteral("CY"), AlarmDifference(row, mode).toVariant());
        });
    }};
}

// For example, after a run with 上限报警 checked this yields the window title followed by "-上限".
QString TFormKc003::exportTitle() const { return windowTitle() + u'-' + m_modeWord; }

ListPrintSpec TFormKc003::listPrint() const
{
    ListPrintSpec p;
    p.title = exportTitle();
    // The footer shows the session work date as yyyy-MM-dd; the report prints landscape.
    p.footer = QStringLiteral("制表日期:") + Session().WorkDate.toString(QStringLiteral("yyyy-MM-dd"));
    p.landscape = true;
    return p;
}
