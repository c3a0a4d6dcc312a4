/*
 * Edits the employee table BM_YG on the shared code-list rules. load reads employees, optionally
 * of one department and its sub-departments, with the print-format pairs computed as tick boxes.
 * loadChoices fills the job and default-warehouse lookups, and fieldChanged keeps dependent fields
 * in step as cells change. Inside the save, checkBeforeWrite first refuses a clashing login name,
 * then runs the base re-check of deleted and re-coded codes. A code is kept while the catalogue
 * finds documents, layouts or number serials naming it.
 */
#include "masterdata/EmployeeList.h"

#include "core/grid/CatalogInputLimits.h"
#include "core/codes/CodeLists.h"
#include "core/codes/CodeRoutines.h"
#include "core/ui/CodeGuardBoxes.h"
#include "core/db/LikeLiteral.h"

namespace {
const QString kTable = QStringLiteral("BM_YG");
const QString kBM = QStringLiteral("BM");
const QString kDLMC = QStringLiteral("DLMC");

// Every column built here is editable text; shownOnly and asHidden adjust individual ones.
GridColumn col(const char *field, const char16_t *title, int width)
{
    return GridColumn::text(QString::fromLatin1(field), QString::fromUtf16(title)).asEditable().withWidth(width);
}

// A check box shown for one value of a print-format column: ticking it
// stores the value, so the two boxes of a column act as a pair.
struct FormatBox {
    const char *box;
    const char *field;
    const char *value;
};
// Each print-format column has two boxes, value "1" for the custom format and "2" for the global
// one, as the column titles show.
const FormatBox kFormatBoxes[] = {{"DJ_ZDY", "PrintFormatDJ", "1"},
                                  {"DJ_QJ", "PrintFormatDJ", "2"},
                                  {"BB_ZDY", "PrintFormatBB", "1"},
                                  {"BB_QJ", "PrintFormatBB", "2"}};

// These columns are not stored: load computes them in its select, and fieldChanged mirrors them
// into PrintFormat and MRCK.
GridColumn shownOnly(GridColumn c)
{
    c.calculated = true;
    c.transient = true;
    c.leftOutOfLayout = false;
    return c;
}
} // namespace

CodeUseGuard EmployeeList::UseGuard()
{
    CodeUseGuard g;
    // Documents (handler, receiver), an operator's layouts and number serials.
    g.catalogColumns = {QStringLiteral("JBRBM"), QStringLiteral("JSRBM"), QStringLiteral("CZYBM"), QStringLiteral("YGBM")};
    g.caption = QStringLiteral("员工");
    return g;
}

EmployeeList::EmployeeList(Db &db) : CodeListRules(db, kTable)
{
    GridColumn sex = col("XB", u"性别", 50);
    sex.lookup = {{QStringLiteral("男"), QStringLiteral("男")}, {QStringLiteral("女"), QStringLiteral("女")}};
    m_model.setColumns({col("BM", u"编码", 70),
                        col("MC", u"名称", 80),
                        sex,
                        col("SR", u"生日", 90),
                        col("DH", u"电话", 110),
                        col("DZ", u"地址", 180),
                        col("ZW", u"职务", 80),
                        col("DLMC", u"登录名称", 80),
                        col("MRCK", u"默认仓库编码", 90),
                        shownOnly(col("MRCKMC", u"默认仓库名称", 120)),
                        shownOnly(col("DJ_ZDY", u"单据格式(自定义)", 110).asCheckBox()),
                        shownOnly(col("DJ_QJ", u"单据格式(全局)", 100).asCheckBox()),
                        shownOnly(col("BB_ZDY", u"报表格式(自定义)", 110).asCheckBox()),
                        shownOnly(col("BB_QJ", u"报表格式(全局)", 100).asCheckBox()),
                        col("PrintFormatDJ", u"单据格式", 60).asHidden().outOfLayout(),
                        col("PrintFormatBB", u"报表格式", 60).asHidden().outOfLayout(),
                        col("SSBM", u"所属部门", 70),
                        col("QY_FLAG", u"启用", 40).asCheckBox()});
    // Each field change in the model comes back through fieldChanged, including the changes
    // fieldChanged makes itself, which m_syncing stops.
    QObject::connect(&m_model, &GridModel::fieldChanged, &m_model,
                     [this](int row, const QString &field) { fieldChanged(row, field); });
}

void EmployeeList::loadChoices()
{
    ApplyCatalogWidths(m_model, m_db, kTable);
    // Job titles offer only the enabled rows of BM_ZW, each code shown by its name.
    GridColumn &zw = m_model.columnRef(m_model.columnIndex(QStringLiteral("ZW")));
    zw.lookup.clear();
    for (const DbRow &r : m_db.rows(QStringLiteral("select BM, MC from BM_ZW where QY_FLAG = 'T' order by BM")))
        zw.lookup << qMakePair(QVariant(r.text(kBM)), r.text(QStringLiteral("MC")));
    // MRCKMC holds a warehouse code like MRCK, and this lookup shows it as the warehouse name.
    GridColumn &ck = m_model.columnRef(m_model.columnIndex(QStringLiteral("MRCKMC")));
    ck.lookup.clear();
    // Every enabled warehouse, whatever the user's own warehouse rights.
    for (const DbRow &r : OpenWarehouseList(m_db, QStringLiteral("QX")))
        ck.lookup << qMakePair(QVariant(r.text(kBM)), r.text(QStringLiteral("MC")));
    // Tells the grid the column definitions changed, so it uses the new lookups.
    m_model.columnsChanged();
}

void EmployeeList::load(const QString &department)
{
    QString sql = QStringLiteral(
        "select BM, MC, XB, SR, DH, DZ, ZW, DLMC, MRCK, MRCK as MRCKMC, PrintFormatDJ, PrintFormatBB, SSBM, QY_FLAG, "
        "case when PrintFormatDJ = '1' then 'T' else 'F' end as DJ_ZDY, "
        "case when PrintFormatDJ = '2' then 'T' else 'F' end as DJ_QJ, "
        "case when PrintFormatBB = '1' then 'T' else 'F' end as BB_ZDY, "
        "case when PrintFormatBB = '2' then 'T' else 'F' end as BB_QJ from BM_YG");
    QVariantList params;
    // "%" means every department. Any other code matches by prefix, so "01" also finds employees
    // of "0101"; wildcard characters in the code are escaped by LikeLiteral.
    if (department != QLatin1String("%")) {
        sql += QStringLiteral(" where ") + m_db.likeLiteral(QStringLiteral("SSBM"));
        params << LikeLiteral(department) + QLatin1Char('%');
    }
    sql += QStringLiteral(" order by SSBM, BM");
    showRows(m_db.rows(sql, params));
}

int EmployeeList::addRow(const QString &department)
{
    const QString code = nextCodeAfterLast(department, QStringLiteral("01"), QStringLiteral("ssbm"));
    // A new row starts with the global formats, "2" in both columns, and the boxes ticked to
    // match.
    QVariantMap values{{QStringLiteral("SSBM"), department},   {QStringLiteral("QY_FLAG"), QStringLiteral("T")},
                       {QStringLiteral("PrintFormatDJ"), QStringLiteral("2")}, {QStringLiteral("PrintFormatBB"), QStringLiteral("2")},
                       {QStringLiteral("DJ_QJ"), QStringLiteral("T")},   {QStringLiteral("BB_QJ"), QStringLiteral("T")},
                       {QStringLiteral("DJ_ZDY"), QStringLiteral("F")},  {QStringLiteral("BB_ZDY"), QStringLiteral("F")}};
    return appendRow(values, code);
}

QString EmployeeList::deleteRefusal(const Db &db, const QString &code) const { return UseGuard().refusal(db, code); }

QVector<RequiredField> EmployeeList::requiredFields() const
{
    return {{kBM, QStringLiteral("编码")}, {kDLMC, QStringLiteral("登录名称")}};
}

EmployeeList::Clash EmployeeList::findLoginClash(const Db &db) const
{
    struct Person {
        QString code, name, login;
        int row; // -1: a stored employee not in the list
    };
    QVector<Person> people;
    QSet<QString> listed; // stored codes the list holds or deleted
    for (const QString &code : deletedCodes()) listed << code;
    for (int r = 0; r < m_model.rowCount(); ++r) {
        // A row's stored code is its original BM, so a row re-coded in the cache still hides its
        // stored version.
        if (m_model.rowState(r) != GridModel::RowState::Inserted) listed << m_model.originalValue(r, kBM).toString();
        people.push_back({m_model.value(r, kBM).toString().trimmed(), m_model.value(r, QStringLiteral("MC")).toString(),
                          m_model.value(r, kDLMC).toString().trimmed(), r});
    }
    // A stored employee whose code the list holds or deleted is skipped, so its cached row, or its
    // removal, stands in for the database copy.
    for (const DbRow &e : db.rows(QStringLiteral("select BM, MC, DLMC from BM_YG"))) {
        if (listed.contains(e.text(kBM))) continue;
        people.push_back({e.text(kBM).trimmed(), e.text(QStringLiteral("MC")), e.text(kDLMC).trimmed(), -1});
    }
    // Case is ignored, and an empty name never matches, so two employees without login names do
    // not clash.
    const auto same = [](const QString &a, const QString &b) {
        return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
    };
    for (const Person &p : people) {
        if (p.row < 0 || p.login.isEmpty()) continue;
        // Only a login name given or changed here is checked: names stored
        // before do not hold up other edits.
        const GridModel::RowState state = m_model.rowState(p.row);
        if (state == GridModel::RowState::Unchanged
            || (state == GridModel::RowState::Modified && m_model.originalValue(p.row, kDLMC).toString().trimmed() == p.login))
            continue;
        // "admin" is refused in any case, "ADMIN" too.
        if (same(p.login, QStringLiteral("admin")))
            return {p.row, QStringLiteral("当前行[登录名称]不能为[admin]！")};
        for (const Person &o : people) {
            if (&o == &p) continue;
            // A login name may match neither another person's login nor another person's code:
            // "li" clashes with an employee whose BM is "LI".
            if (same(p.login, o.login) || same(p.login, o.code))
                return {p.row, QStringLiteral("当前行[登录名称]已被[") + o.name + QStringLiteral("(") + o.code
                                   + QStringLiteral(")]使用，请修改！")};
        }
    }
    return {};
}

void EmployeeList::checkBeforeWrite(Db &db) const
{
    // Reads through the save's Db inside its transaction; the throw refuses the whole save before
    // anything is written.
    const Clash clash = findLoginClash(db);
    if (clash.found()) throw DbError(clash.text);
    CodeListRules::checkBeforeWrite(db);
}

void EmployeeList::fieldChanged(int row, const QString &field)
{
    // setValue below raises fieldChanged again; the flag ends that nesting, and the scope guard
    // clears it on every exit.
    if (m_syncing) return;
    m_syncing = true;
    const auto done = qScopeGuard([this] { m_syncing = false; });
    const QString f = field.toUpper();
    if (f == QLatin1String("MC")) {
        // Typing a name fills the login name with its initials.
        setInitials(row, kDLMC);
    } else if (f == QLatin1String("MRCKMC")) {
        m_model.setValue(row, QStringLiteral("MRCK"), m_model.value(row, QStringLiteral("MRCKMC")));
    } else if (f == QLatin1String("MRCK")) {
        m_model.setValue(row, QStringLiteral("MRCKMC"), m_model.value(row, QStringLiteral("MRCK")));
    }
    // For example, with PrintFormatDJ at "2", ticking DJ_ZDY stores "1" and unticks DJ_QJ;
    // unticking DJ_QJ instead finds "2" still stored and ticks it back.
    for (const FormatBox &b : kFormatBoxes) {
        if (f != QLatin1String(b.box)) continue;
        const QString boxField = QString::fromLatin1(b.box);
        if (m_model.value(row, boxField).toString() != QLatin1String("T")) {
            // Unticking chooses nothing: one of the pair stays ticked.
            if (m_model.value(row, QString::fromLatin1(b.field)).toString() == QLatin1String(b.value))
                m_model.setValue(row, boxField, QStringLiteral("T"));
            continue;
        }
        m_model.setValue(row, QString::fromLatin1(b.field), QString::fromLatin1(b.value));
        for (const FormatBox &other : kFormatBoxes)
            if (QLatin1String(other.field) == QLatin1String(b.field) && QLatin1String(other.box) != QLatin1String(b.box))
                m_model.setValue(row, QString::fromLatin1(other.box), QStringLiteral("F"));
    }
}
