/*
 * Lists the assets of a category and department for ticking, writes back only the changed ticks,
 * and feeds the ticked assets to a card report. load builds its filter with listCondition and
 * remembers the category and department. ticked() reuses them, so the report reads the same set as
 * stored in the database rather than as shown in the grid. AssetCodeNames reads five code tables
 * once into a map per variable, and SetUpCardReport wires both objects into a Report through
 * lambdas that hold their pointers.
 */
#include "assets/AssetCards.h"

#include "assets/AssetList.h"
#include "core/codes/CodeLists.h"
#include "core/db/LikeLiteral.h"
#include "core/db/WriteFailure.h"
#include "core/report/Report.h"
#include "core/report/ReportData.h"

namespace {
// Gives only " and ..." terms, to be appended after "where 1=1"; "%" for either argument adds no
// term. The category matches itself and every code below it by prefix, so "02" also lists "0201",
// while the department must match exactly.
SqlCondition listCondition(const Db &db, const QString &category, const QString &department)
{
    SqlCondition c;
    // The root lists every asset, also one without a category.
    if (category != QLatin1String("%"))
        c += {QStringLiteral(" and ") + db.likeLiteral(QStringLiteral("LB")), {LikeLiteral(category) + u'%'}};
    if (department != QLatin1String("%")) c += {QStringLiteral(" and SYBM=?"), {department}};
    return c;
}
} // namespace

AssetCards::AssetCards(Db &db) : m_db(db)
{
    QVector<GridColumn> columns{GridColumn::text(QStringLiteral("XZ"), QStringLiteral("选择"), 1)
                                    .asCheckBox()
                                    .asEditable()
                                    .withWidth(40)};
    columns += AssetListColumns({QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("XHGG"),
                                 QStringLiteral("SCCJ"), QStringLiteral("CFWZ"), QStringLiteral("ZJFSMC"),
                                 QStringLiteral("SYBMMC"), QStringLiteral("SYR"), QStringLiteral("SYZTMC"),
                                 QStringLiteral("BZ")});
    m_model.setColumns(columns);
}

void AssetCards::load(const QString &category, const QString &department)
{
    // The rows are read before any member changes, so a DbError thrown by rows leaves the previous
    // category, department and model as they were.
    const SqlCondition s = AssetListStatement(listCondition(m_db, category, department), QStringLiteral("LB,BM"));
    const QVector<DbRow> rows = m_db.rows(s.sql, s.params);
    m_category = category;
    m_department = department;
    m_model.loadRows(rows);
}

void AssetCards::tickAll(bool on)
{
    // Ticks are stored as the texts "T" and "F".
    const QString tick = on ? QStringLiteral("T") : QStringLiteral("F");
    // Rows already holding the wanted tick are skipped, so setValue runs only for cells that
    // change.
    for (int r = m_model.rowCount() - 1; r >= 0; --r)
        if (m_model.value(r, QStringLiteral("XZ")).toString() != tick) m_model.setValue(r, QStringLiteral("XZ"), tick);
}

QString AssetCards::save()
{
    try {
        // Every tick update shares one transaction, committed only after the loop has written them
        // all.
        DbTransaction tx(m_db);
        for (int r = 0; r < m_model.rowCount(); ++r) {
            const QString tick = m_model.value(r, QStringLiteral("XZ")).toString();
            // Compared against the value as loaded, so a row ticked and then cleared again writes
            // nothing.
            if (tick == m_model.originalValue(r, QStringLiteral("XZ")).toString()) continue;
            // Only XZ is written, keyed by BM, so other columns changed meanwhile by another
            // workstation are not overwritten.
            m_db.exec(QStringLiteral("update GDZC_ZB set XZ=? where BM=?"), {tick, m_model.value(r, QStringLiteral("BM"))});
        }
        tx.commit();
    } catch (const DbError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return WriteFailureText(e);
    }
    // Only after the commit does the model take the current values as its originals.
    m_model.commitCache();
    return {};
}

QVector<DbRow> AssetCards::ticked() const
{
    // select * takes every column of the register, including PHOTO, which the card report's
    // picture reads.
    SqlCondition s{QStringLiteral("select * from GDZC_ZB where 1=1"), {}};
    s += listCondition(m_db, m_category, m_department);
    // The category and department of the last load, and the stored XZ rather than the grid's,
    // decide what prints, so unsaved ticks do not print.
    s.sql += QStringLiteral(" and XZ=? order by LB,BM");
    s.params << QStringLiteral("T");
    QVector<DbRow> rows = m_db.rows(s.sql, s.params);
    // A card shows the day of entry without its time.
    for (DbRow &r : rows) {
        // An empty or unparsable entry date becomes a null QVariant instead of an invalid date.
        const QDateTime entered = ParseDbDateTime(r.value(QStringLiteral("RZRQ")));
        r = WithValue(r, QStringLiteral("RZRQ"), entered.isValid() ? QVariant(entered.date()) : QVariant());
    }
    return rows;
}

AssetCodeNames::AssetCodeNames(const Db &db)
{
    // Each pair links a card variable to the code table whose BM and MC rows give its names.
    const QList<QPair<QString, QString>> tables{{QStringLiteral("LB"), QStringLiteral("BM_ZCLB")},
                                                {QStringLiteral("JLDW"), QStringLiteral("BM_JLDW")},
                                                {QStringLiteral("SYBM"), QStringLiteral("BM_BM")},
                                                {QStringLiteral("SYZT"), QStringLiteral("BM_SYZT")},
                                                {QStringLiteral("ZJFS"), QStringLiteral("BM_ZJFS")}};
    for (const auto &[variable, table] : tables) {
        // operator[] creates the variable's map even when its table has no rows, so value() still
        // treats the variable as known.
        QHash<QString, QString> &names = m_names[variable];
        for (const DbRow &r : db.rows(QStringLiteral("select BM,MC from ") + table))
            names.insert(r.text(QStringLiteral("BM")), r.text(QStringLiteral("MC")));
    }
}

QVariant AssetCodeNames::value(const QString &variable, const ReportRowSource &cards, int row) const
{
    const QString upper = variable.toUpper();
    // Variables are matched in upper case, so "lb" and "LB" find the same map.
    const auto names = m_names.constFind(upper);
    // An unknown variable gives an invalid QVariant, telling the report to use the card's own
    // field; a known one with a row out of range gives an empty string.
    if (names == m_names.cend()) return {};
    if (row < 0 || row >= cards.rowCount()) return QString();
    // The code is read from the card column of the same name; a code missing from its table yields
    // an empty string from QHash::value.
    return names->value(cards.value(row, upper).toString());
}

void SetUpCardReport(Report &report, const ReportRowSource *cards, const AssetCodeNames *names)
{
    report.setLines(cards, QStringLiteral("SQL_KP"));
    // The callback holds report by reference and the two pointers, so all three must stay alive
    // while the report runs; a current row below zero is read as row 0.
    report.setValueCallback([&report, cards, names](const QString &name) {
        return names->value(name, *cards, std::max(0, report.currentRow()));
    });
    // Only the picture object named photo, in any letter case, is changed; every other object
    // prints as designed.
    report.setBeforePrint([&report, cards](ReportPrintObject &object) {
        if (object.source->kind != ReportObjectKind::Picture
            || object.name.compare(QLatin1String("photo"), Qt::CaseInsensitive) != 0)
            return;
        const int row = report.currentRow();
        // A row out of range gives empty bytes, and empty bytes clear the picture so one card
        // never shows the previous card's photo.
        const QByteArray jpeg = row >= 0 && row < cards->rowCount()
                                    ? cards->value(row, QStringLiteral("PHOTO")).toByteArray()
                                    : QByteArray();
        object.picture = jpeg.isEmpty() ? QImage() : QImage::fromData(jpeg, "JPG");
    });
}
