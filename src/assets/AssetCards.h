#pragma once
// The asset cards and labels (固定资产卡片/标签): the assets of a category
// and department with their tick (GDZC_ZB.XZ, shared by every workstation),
// the save of the ticks and the report that prints a card per ticked asset
// through the template ZCKP.
#include "core/db/Db.h"
#include "core/grid/GridModel.h"

#include <QHash>

class Report;
class ReportRowSource;

class AssetCards {
public:
    explicit AssetCards(Db &db);

    GridModel &model() { return m_model; }
    // The assets of the category ("%": every one) and of exactly the
    // department ("%": every one), ordered by LB, BM.
    void load(const QString &category, const QString &department);
    const QString &category() const { return m_category; }
    const QString &department() const { return m_department; }
    // Ticks or clears every listed asset (cached until saved).
    void tickAll(bool on);

    // Writes the changed ticks, and nothing but the ticks, in one
    // transaction: what others changed in the assets meanwhile stays. Empty
    // on success, else the reason (the ticks then stay unsaved).
    QString save();

    // The stored ticked assets of the listed category and department, with
    // their photos, ordered by LB, BM.
    QVector<DbRow> ticked() const;

private:
    Db &m_db;
    GridModel m_model;
    QString m_category = QStringLiteral("%");
    QString m_department = QStringLiteral("%");
};

// The names of the codes a card prints instead of the code: the variables
// LB, JLDW, SYBM, SYZT and ZJFS (any letter case) of a card.
class AssetCodeNames {
public:
    // Reads the five code tables; throws DbError.
    explicit AssetCodeNames(const Db &db);
    // The name for the variable of the card, or an invalid value when the
    // variable is none of the five (the report reads the card's field).
    QVariant value(const QString &variable, const ReportRowSource &cards, int row) const;

private:
    QHash<QString, QHash<QString, QString>> m_names; // variable -> code -> name
};

// The card report: the cards as its lines (SQL_KP), the code names as
// variables, and the picture object "photo" showing each card's JPEG photo
// (cleared when there is none). cards and names must outlive prepare().
void SetUpCardReport(Report &report, const ReportRowSource *cards, const AssetCodeNames *names);
