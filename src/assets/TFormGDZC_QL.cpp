/*
 * Lists assets by the condition panel with an extra check column, XZ, which is set to F on every
 * streamed row; each number entered in the scan box finds its row and sets XZ to T. The three
 * radio buttons filter the grid through its sort proxy on that column, and the chosen view gives
 * the title for export and print. Scanning does nothing before a first run (m_listed), and it
 * waits for a run in progress to finish.
 */
#include "assets/TFormGDZC_QL.h"

#include "assets/AssetConditionPanel.h"
#include "assets/AssetList.h"
#include "core/codes/CodeLists.h"
#include "core/grid/GridSortProxy.h"
#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

TFormGDZC_QL *FormGDZC_QL = nullptr;
KG_REGISTER_MENU_CHILD(ZC_QL, TFormGDZC_QL, FormGDZC_QL)

namespace {
const QString kFound = QStringLiteral("XZ"); // the window's own mark, never written
const QString kViewCaptions[] = {QStringLiteral("未找到资产"), QStringLiteral("已找到资产"), QStringLiteral("全部资产")};
} // namespace

TFormGDZC_QL::TFormGDZC_QL(QWidget *parent, Db &db) : TReportWindow(parent, db)
{
    beginReport({.formName = QStringLiteral("FormGDZC_QL"),
                 .caption = QStringLiteral("固定资产清理"),
                 .buttons = {QStringLiteral("tbHZ"), QStringLiteral("tbPrint"), QStringLiteral("tbDC"),
                             QStringLiteral("tbExit")}});
    m_conditions = new AssetConditionPanel({QDate::currentDate(), false, 4, false}, this);
    readGuarded([&] { m_conditions->load(this->db()); });
    addPanelWidget(m_conditions);

    // The scan box and the views, on a line of their own under the conditions.
    auto *line = new QWidget(this);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QStringLiteral("固定资产编号："), line);
    m_number = new QLineEdit(line);
    m_number->setObjectName(QStringLiteral("Edit1"));
    m_number->setMinimumWidth(160);
    label->setBuddy(m_number);
    MarkNoEnterToTab(m_number);
    row->addWidget(label);
    row->addWidget(m_number);
    auto *group = new QButtonGroup(line);
    for (int i = 0; i < 3; ++i) {
        m_views[i] = new QRadioButton(kViewCaptions[i], line);
        m_views[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        group->addButton(m_views[i], i);
        row->addWidget(m_views[i]);
    }
    // All is checked at start, which matches the unfiltered grid.
    m_views[2]->setChecked(true);
    row->addStretch(1);
    mainLayout()->insertWidget(2, line);

    // The found column is placed before the asset columns, so the mark is the first column shown.
    GridColumn found = GridColumn::text(kFound, QStringLiteral("找到"), 1).asCheckBox().withWidth(40);
    found.calculated = true;
    found.transient = true;
    useColumns(QVector<GridColumn>{found} + AssetListColumns());
    grid()->setToolTip(QString());
    finishReport();

    // Buttons are added with ids 0 to 2, in the order of View, so an id converts straight to a
    // View.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { showView(View(id)); });
    connect(m_number, &QLineEdit::editingFinished, this, &TFormGDZC_QL::numberEntered);
}

TFormGDZC_QL::TFormGDZC_QL(QWidget *parent) : TFormGDZC_QL(parent, FormDM->MainConnection) {}

std::optional<QVector<StreamJob>> TFormGDZC_QL::prepareRun()
{
    // Each run starts in the All view, because every mark is reset to F and the Found view would
    // show nothing.
    showView(View::All);
    // The list is ordered by LB, then BM.
    const SqlCondition st = AssetListStatement(db(), m_conditions->conditions(), QStringLiteral("LB,BM"));
    // Set before the stream runs, so a scan made during the run can wait for it in checkOff.
    m_listed = true;
    return QVector<StreamJob>{[st](StreamSink &sink) {
        // Every listed asset starts as not found.
        sink.stream(0, st.sql, st.params, [](DbRow &row) { row = WithValue(row, kFound, QStringLiteral("F")); });
    }};
}

void TFormGDZC_QL::showView(View v)
{
    m_views[int(v)]->setChecked(true);
    GridSortProxy::RowFilter filter;
    // All clears the filter with an empty function; the other two views keep rows whose mark is T
    // (Found) or F (NotFound).
    if (v != View::All) {
        const QString wanted = v == View::Found ? QStringLiteral("T") : QStringLiteral("F");
        filter = [wanted](const GridModel &m, int row) { return m.value(row, kFound).toString() == wanted; };
    }
    grid()->sortProxy()->setRowFilter(filter);
}

TFormGDZC_QL::View TFormGDZC_QL::view() const
{
    // Falls back to All when no button is checked.
    for (int i = 0; i < 3; ++i)
        if (m_views[i]->isChecked()) return View(i);
    return View::All;
}

bool TFormGDZC_QL::checkOff(const QString &number)
{
    if (!m_listed) return false;
    // Rows still streaming are waited for, so the number can be found among them.
    waitForRun();
    // Switched to the All view first, so the matching row is visible even if the current filter
    // was hiding it.
    showView(View::All);
    const int row = FindAssetRow(table(), number);
    if (row < 0) {
        MsgBox(this, QStringLiteral("固定资产编号") + number + QStringLiteral("没有找到！"), QStringLiteral("提示："),
               MsgIcon::None);
        return false;
    }
    // Marking an asset that is already found again only moves the current cell.
    table().setValue(row, kFound, QStringLiteral("T"));
    grid()->setCurrentCell(row, QStringLiteral("BM"));
    return true;
}

void TFormGDZC_QL::numberEntered()
{
    const QString number = m_number->text().trimmed();
    // Empty input is ignored, as is any input before a first run.
    if (number.isEmpty() || !m_listed) return;
    // Cleared first: the message box takes the focus, which ends the editing again.
    m_number->clear();
    checkOff(number);
}

// The title follows the view shown; for example, it is 已找到资产 while Found is checked.
QString TFormGDZC_QL::exportTitle() const { return kViewCaptions[int(view())]; }

ListPrintSpec TFormGDZC_QL::listPrint() const
{
    ListPrintSpec p;
    p.title = exportTitle();
    p.dateFooter = false;
    p.paper = 8;
    return p;
}
