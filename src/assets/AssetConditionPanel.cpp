/*
 * Builds the condition panel of the asset lists, fills its lists from the account set and reads
 * them back as an AssetConditions value. The constructor only creates and lays out the controls on
 * a grid; the boxes and the state list stay empty until load runs. The user box exists only when
 * the spec asks for it, so every later use checks m_user for null. conditions() turns the boxes'
 * choices into codes through the filter helpers and UseStateCode.
 */
#include "assets/AssetConditionPanel.h"

#include "core/codes/CodeLists.h"
#include "reports/frame/ReportFilters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

namespace {
// The cell of one state item in the wrapping list; load also sizes the whole list from it.
constexpr int kStateWidth = 90;
constexpr int kStateHeight = 22;

// Shared setup of the panel's combo boxes; editable is passed only for the free-text location and
// user boxes.
QComboBox *listBox(QWidget *parent, const QString &name, bool editable = false)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    box->setMaxVisibleItems(20);
    box->setMinimumContentsLength(10);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}
} // namespace

AssetConditionPanel::AssetConditionPanel(const AssetConditionPanelSpec &spec, QWidget *parent)
    : QWidget(parent), m_spec(spec)
{
    setObjectName(QStringLiteral("Panel1"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    m_byDate = new QCheckBox(QStringLiteral("入帐日期："), this);
    m_byDate->setObjectName(QStringLiteral("CheckBox1"));
    // Both pickers start on the spec's start date, so the range covers a single day until changed.
    m_from = new QDateEdit(spec.startDate, this);
    m_from->setObjectName(QStringLiteral("DateTimePicker_R1"));
    m_to = new QDateEdit(spec.startDate, this);
    m_to->setObjectName(QStringLiteral("DateTimePicker_R2"));
    for (QDateEdit *e : {m_from, m_to}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    m_category = listBox(this, QStringLiteral("DBLookupComboBox_LB"));
    m_department = listBox(this, QStringLiteral("DBLookupComboBox_BM"));
    m_method = listBox(this, QStringLiteral("DBLookupComboBox_ZJFS"));
    m_location = listBox(this, QStringLiteral("ComboBox1"), true);
    m_states = new QListWidget(this);
    m_states->setObjectName(QStringLiteral("CheckListBox1"));
    // Left-to-right flow with wrapping and a fixed grid lays the states out in columns; with both
    // scroll bars off, the fixed size set in load must hold every item.
    m_states->setFlow(QListView::LeftToRight);
    m_states->setWrapping(true);
    m_states->setGridSize(QSize(kStateWidth, kStateHeight));
    m_states->setResizeMode(QListView::Adjust);
    m_states->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_states->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    auto *dates = new QHBoxLayout;
    dates->addWidget(m_from);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(m_to);
    grid->addWidget(m_byDate, 0, 0);
    grid->addLayout(dates, 0, 1);
    grid->addWidget(label(QStringLiteral("资产类别："), m_category), 0, 2);
    grid->addWidget(m_category, 0, 3);
    grid->addWidget(label(QStringLiteral("使用部门："), m_department), 0, 4);
    grid->addWidget(m_department, 0, 5);
    grid->addWidget(label(QStringLiteral("增加方式："), m_method), 1, 0, Qt::AlignRight);
    grid->addWidget(m_method, 1, 1);
    grid->addWidget(label(QStringLiteral("存放位置："), m_location), 1, 2);
    grid->addWidget(m_location, 1, 3);
    // Without withUser, m_user stays null and the grid's row 1, columns 4 and 5 stay empty.
    if (spec.withUser) {
        m_user = listBox(this, QStringLiteral("ComboBox2"), true);
        grid->addWidget(label(QStringLiteral("使 用 人："), m_user), 1, 4);
        grid->addWidget(m_user, 1, 5);
    }
    grid->addWidget(label(QStringLiteral("使用状态："), m_states), 0, 6, Qt::AlignTop);
    // The state list spans both rows; column 8 takes the spare width so the controls keep their
    // sizes at the left.
    grid->addWidget(m_states, 0, 7, 2, 1);
    grid->setColumnStretch(8, 1);
}

void AssetConditionPanel::load(const Db &db)
{
    // Only enabled categories (QY_FLAG 'T') are read, in code order.
    FillFilterBox(m_category, IndentTreeList(db, QStringLiteral("select * from BM_ZCLB where QY_FLAG=? order by BM"),
                                             QStringLiteral("ALL"), {QStringLiteral("T")}));
    FillFilterBox(m_department, OpenDeptList(db, QStringLiteral("ALL")));
    // Every increase method, with 全部 added here only.
    QVector<DbRow> methods = db.rows(QStringLiteral("select BM,MC from BM_ZJFS order by BM"));
    // The 全部 row carries the code "%", which AssetConditionSql treats as no condition.
    DbRow all;
    all.append(QStringLiteral("BM"), QStringLiteral("%"));
    all.append(QStringLiteral("MC"), QStringLiteral("全部"));
    methods.prepend(all);
    FillFilterBox(m_method, methods);

    QStringList places;
    // The spec decides whether the location list holds only enabled warehouses or every one.
    if (m_spec.enabledLocationsOnly)
        FillPickList(db, QStringLiteral("select MC from BM_CK where QY_FLAG=? order by BM"), places, {QStringLiteral("T")});
    else
        FillPickList(db, QStringLiteral("select MC from BM_CK order by BM"), places);
    m_location->clear();
    m_location->addItems(places);
    // No item is chosen and the edit text is cleared, so the location starts empty and adds no
    // condition.
    m_location->setCurrentIndex(-1);
    m_location->setEditText(QString());
    if (m_user) {
        QStringList users;
        // The users offered are the distinct SYR values already held in the register.
        FillPickList(db, QStringLiteral("select distinct SYR from GDZC_ZB"), users);
        m_user->clear();
        m_user->addItems(users);
        m_user->setCurrentIndex(-1);
        m_user->setEditText(QString());
    }

    m_states->clear();
    for (const DbRow &r : db.rows(QStringLiteral("select BM,MC from BM_SYZT order by BM"))) {
        // Each item reads "code.name"; UseStateCode later takes its first two characters back as
        // the code.
        auto *item = new QListWidgetItem(r.text(QStringLiteral("BM")) + u'.' + r.text(QStringLiteral("MC")), m_states);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    const int items = m_states->count();
    const int columns = std::max(1, m_spec.stateColumns);
    // The list's frame on both sides plus 8 pixels of slack.
    const int frame = 2 * m_states->frameWidth() + 8;
    // With 7 states and 4 columns: width 90*4 + frame, height 22*max(2, (7+3)/4 = 2) = 44 + frame;
    // with 9 states, (9+3)/4 = 3 rows give 66 + frame. At least two rows are kept, as the list
    // spans the panel's two rows.
    m_states->setFixedSize(kStateWidth * columns + frame,
                           kStateHeight * std::max(2, (items + columns - 1) / columns) + frame);
}

AssetConditions AssetConditionPanel::conditions() const
{
    AssetConditions c;
    c.byEntryDate = m_byDate->isChecked();
    c.from = m_from->date();
    c.to = m_to->date();
    c.category = FilterCode(m_category);
    c.department = FilterCode(m_department);
    c.increaseMethod = FilterCode(m_method);
    // Location and user are trimmed, so text of spaces only adds no condition.
    c.location = m_location->currentText().trimmed();
    // Only ticked states are passed; with none ticked the list is empty, which AssetConditionSql
    // reads as every state.
    for (int i = 0; i < m_states->count(); ++i)
        if (m_states->item(i)->checkState() == Qt::Checked) c.states << UseStateCode(m_states->item(i)->text());
    if (m_user) c.user = m_user->currentText().trimmed();
    return c;
}

// The department's text as the box shows it, through FilterText.
QString AssetConditionPanel::departmentText() const { return FilterText(m_department); }
