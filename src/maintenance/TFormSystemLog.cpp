/*
 * A child window that lists the system log for the days between two dates, filters the rows read
 * by one field and a text, and prints, exports or empties the log. 汇总 reads the rows into m_rows
 * and copies them as text into a plain item model, which LogFilter shows through the grid.
 * LogFilter reads m_rows by reference and matches row for row against it, so the model's rows must
 * stay in the order of m_rows. m_open turns true after the first read, and filtering, printing and
 * exporting wait for it.
 */
#include "maintenance/TFormSystemLog.h"

#include "core/grid/ExportToExcel.h"
#include "core/print/ReportPrinting.h"
#include "core/session/DataModule.h"
#include "core/session/Rights.h"
#include "core/session/SessionState.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PeriodBoxes.h"
#include "core/ui/ToolButtons.h"
#include "maintenance/SystemLog.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFormSystemLog *FormSystemLog = nullptr;

KG_REGISTER_MENU_CHILD(FZ_SystemLog, TFormSystemLog, FormSystemLog)

namespace {

// Field names of a log row in column order; they must match the six header labels set in the
// constructor, so a new column needs both.
const char *const kColumns[] = {"BM", "MC", "LOGIN_TIME", "CONTENT", "COMPUTER_NAME", "COMPUTER_IP"};

// Passes the rows read that the filter's field and text accept.
class LogFilter : public QSortFilterProxyModel {
public:
    // rows is the window's m_rows, held by reference: the filter sees each new read without being
    // told, and the vector must outlive the proxy.
    LogFilter(const QVector<DbRow> &rows, QObject *parent) : QSortFilterProxyModel(parent), m_rows(rows) {}
    void setFilter(int field, const QString &text)
    {
        m_field = field;
        m_text = text;
        // Runs filterAcceptsRow again over every source row so the grid shows the new selection at
        // once.
        invalidateRowsFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &) const override
    {
        // Source row n is tested against m_rows[n]. A model row with no row read behind it always
        // passes instead of indexing past the end.
        return row >= m_rows.size() || SystemLogRowMatches(m_rows[row], m_field, m_text);
    }

private:
    const QVector<DbRow> &m_rows;
    int m_field = 0;
    QString m_text;
};

} // namespace

TFormSystemLog::TFormSystemLog(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormSystemLog"));
    setWindowTitle(QStringLiteral("系统日志"));
    auto *layout = new QVBoxLayout(this);

    auto *bar = new QHBoxLayout;
    layout->addLayout(bar);
    connect(AddToolButton(this, bar, QStringLiteral("tbHZ"), QStringLiteral("汇总[&Z]")), &QToolButton::clicked, this,
            &TFormSystemLog::tbHZClick);
    connect(AddToolButton(this, bar, QStringLiteral("tbPrint"), QStringLiteral("打印[&P]")), &QToolButton::clicked, this,
            &TFormSystemLog::tbPrintClick);
    connect(AddToolButton(this, bar, QStringLiteral("tbDC"), QStringLiteral("导出[&O]")), &QToolButton::clicked, this,
            &TFormSystemLog::tbDCClick);
    QToolButton *clear = AddToolButton(this, bar, QStringLiteral("tbClear"), QStringLiteral("清空[&C]"));
    connect(clear, &QToolButton::clicked, this, &TFormSystemLog::tbClearClick);
    // The log is the audit trail of every user: only the administrator empties it.
    clear->setEnabled(IsAdmin());
    connect(AddToolButton(this, bar, QStringLiteral("tbExit"), QStringLiteral("退出[&E]")), &QToolButton::clicked, this,
            &QWidget::close);
    bar->addStretch();

    auto *conditions = new QHBoxLayout;
    layout->addLayout(conditions);
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("ComboBox_sd"));
    // Both dates start on the session's work date, so a read before any change covers that single
    // day.
    m_from = new QDateTimeEdit(Session().WorkDate, this);
    m_from->setObjectName(QStringLiteral("DateTimePicker1"));
    m_to = new QDateTimeEdit(Session().WorkDate, this);
    m_to->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateTimeEdit *d : {m_from, m_to}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    m_filterField = new QComboBox(this);
    m_filterField->setObjectName(QStringLiteral("ComboBox_FilterItems"));
    m_filterField->addItems(SystemLogFilterFields());
    m_filterText = new QLineEdit(this);
    m_filterText->setObjectName(QStringLiteral("Edit_FilterContent"));
    MarkNoEnterToTab(m_filterText);
    conditions->addWidget(new QLabel(QStringLiteral("时段："), this));
    conditions->addWidget(m_period);
    conditions->addWidget(new QLabel(QStringLiteral("日期："), this));
    conditions->addWidget(m_from);
    conditions->addWidget(new QLabel(QStringLiteral("至"), this));
    conditions->addWidget(m_to);
    conditions->addSpacing(20);
    conditions->addWidget(new QLabel(QStringLiteral("过滤："), this));
    conditions->addWidget(m_filterField);
    conditions->addWidget(m_filterText, 1);
    // The list is filled before currentIndexChanged is connected below, so filling it does not yet
    // move the dates.
    FillPeriodList(m_period);

    m_model = new QStandardItemModel(0, 6, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("员工编码"), QStringLiteral("员工名称"), QStringLiteral("登录时间"),
                                        QStringLiteral("操作内容"), QStringLiteral("计算机名称"),
                                        QStringLiteral("计算机IP")});
    m_filter = new LogFilter(m_rows, this);
    m_filter->setSourceModel(m_model);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_filter);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Only the first five columns get a width; the sixth, 计算机IP, stretches to fill the rest.
    const int widths[] = {80, 100, 160, 260, 160};
    for (int i = 0; i < 5; ++i) m_grid->setColumnWidth(i, widths[i]);
    layout->addWidget(m_grid, 1);

    connect(m_period, &QComboBox::currentIndexChanged, this, &TFormSystemLog::ComboBox_sdChange);
    connect(m_filterField, &QComboBox::currentIndexChanged, this, &TFormSystemLog::ComboBox_FilterItemsChange);
    connect(m_filterText, &QLineEdit::textChanged, this, &TFormSystemLog::Edit_FilterContentChange);
}

void TFormSystemLog::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// SetPeriod sets both date boxes from the chosen period's text; the grid keeps its rows until 汇总
// reads again.
void TFormSystemLog::ComboBox_sdChange() { SetPeriod(m_period->currentText(), m_from, m_to); }

// Clearing a non-empty text fires textChanged, so the filter runs again under the newly chosen
// field.
void TFormSystemLog::ComboBox_FilterItemsChange() { m_filterText->clear(); }

void TFormSystemLog::Edit_FilterContentChange()
{
    // Before the first read there are no rows to filter, so a text typed early only takes effect
    // when 汇总 calls this.
    if (m_open) static_cast<LogFilter *>(m_filter)->setFilter(m_filterField->currentIndex(), m_filterText->text());
}

void TFormSystemLog::tbHZClick()
{
    try {
        // On a failed read m_rows and the grid keep their previous contents, since the error
        // returns before either changes.
        m_rows = ReadSystemLog(FormDM->MainConnection, m_from->date(), m_to->date());
    } catch (const DbError &e) {
        ErrorBox(this, QStringLiteral("读取系统日志失败！"), e.text());
        return;
    }
    m_model->setRowCount(0);
    for (const DbRow &r : m_rows) {
        QList<QStandardItem *> items;
        for (const char *c : kColumns) {
            const QVariant v = r.value(QLatin1String(c));
            // LOGIN_TIME is parsed from its stored form and shown as date and time text; every
            // other field is shown as its plain string.
            const QString text = qstrcmp(c, "LOGIN_TIME") == 0 ? DateTimeText(ParseDbDateTime(v)) : v.toString();
            items << new QStandardItem(text);
        }
        m_model->appendRow(items);
    }
    m_open = true;
    // Applies the current field and text to the new rows, so a filter typed earlier still holds
    // after a new read.
    Edit_FilterContentChange();
}

QString TFormSystemLog::printTitle() const
{
    // The title is the window title joined to today's date with a hyphen, used for both printing
    // and exporting.
    return windowTitle() + QStringLiteral("-") + TodayStr();
}

QString TFormSystemLog::rangeText() const
{
    return QStringLiteral("日期范围:") + m_from->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("至")
        + m_to->date().toString(QStringLiteral("yyyy-MM-dd"));
}

void TFormSystemLog::tbPrintClick()
{
    if (!m_open) return;
    // Prints the grid as shown, so only the rows the filter passes are printed.
    PrintDataSet(printTitle(), rangeText(),
                 QStringLiteral("制表日期：") + Session().WorkDate.toString(QStringLiteral("yyyy-MM-dd")), 0, 0, 0, 9,
                 m_grid, this);
}

void TFormSystemLog::tbDCClick()
{
    if (m_open) ExportToExcel(m_grid, printTitle(), QStringLiteral("黑体"), 18);
}

void TFormSystemLog::tbClearClick()
{
    // No is the default button, so pressing Enter on the question leaves the log alone.
    if (MsgBox(this, QStringLiteral("您确信要清空日志吗?\n\n日志被清空后将不能再恢复！"), QStringLiteral("提示："),
               MsgIcon::Question, MB_Yes | MB_No, MB_No)
        != MB_Yes)
        return;
    try {
        const QString refusal = ClearSystemLog(FormDM->MainConnection);
        // A non-empty text from ClearSystemLog is its reason for not clearing, shown as a warning;
        // the grid is then not read again.
        if (!refusal.isEmpty()) {
            MsgBox(this, refusal, QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
            return;
        }
    } catch (const DbError &e) {
        ErrorBox(this, QStringLiteral("清空日志失败！"), e.text());
        return;
    }
    // Reads the same date range again so the grid shows the log as it now stands.
    tbHZClick();
}
