#pragma once
// The print of the label list: one label per copy, through the template of
// SPBQ (several labels to a sheet as the template's master band lays them
// out), with the label's barcode drawn as EAN-13 or, for any other text,
// as Code 128.
#include "core/report/ReportData.h"

#include <QVector>

class GridModel;
class Report;

// A label print asks before it prints more labels than this.
inline constexpr qint64 kLabelsAskAbove = 1000;
// One print never makes more labels than this (a count taken from a huge
// stock would otherwise fill memory with pages).
inline constexpr qint64 kLabelsPerPrintLimit = 100000;

// The list's rows with a count above 0, each repeated as many times as its
// count says, every column by name; the rows are not copied.
class LabelCopies : public ReportRowSource {
public:
    explicit LabelCopies(const GridModel &rows);
    int rowCount() const override;
    qint64 total() const { return m_total; }
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(int row, const QString &field) const override;

private:
    const GridModel &m_rows;
    QStringList m_fields;
    QVector<int> m_sourceRows;  // rows printed, in order
    QVector<qint64> m_ends;     // labels up to and including each of them
    qint64 m_total = 0;
};

// The report over the labels (lines "SQL_MX"), variables through
// GetPrintValue, and the barcode objects chosen by what the label's
// barcode is: an EAN-13 object shows only a valid EAN-13 (13 digits with
// their check digit), another barcode object beside one shows only what
// that one does not. labels must outlive prepare().
void SetUpLabelReport(Report &report, const LabelCopies *labels);

// The question before a print of many labels; empty when none is asked.
QString ManyLabelsQuestion(qint64 total);
// The refusal of a print beyond the limit; empty when it may print.
QString TooManyLabelsRefusal(qint64 total);
