#pragma once
// Text with embedded [expressions], and exact sums of column values.
#include <QList>
#include <QString>
#include <QVariant>

struct ReportTextPart {
    bool isExpr = false;
    QString text;  // literal text, or the expression without its brackets
};

// Splits "合计：[SUM(JE)] 元" into literal and expression parts. An opening
// bracket without its closing one stays literal text; "[[" is a literal "[".
QList<ReportTextPart> SplitReportText(const QString &text);
// The text with every "[" doubled, so that it prints as it stands.
QString EscapeReportText(const QString &text);

// The column named in "SUM(JE)" / "sum( SQL_MX.\"JE\" )", or an empty text
// when the expression is not a sum.
QString ReportSumField(const QString &expr);

// The field a reference names: SQL_MX."SPMC" -> SPMC, SPMC -> SPMC; the
// prefix (SQL_MX) goes to *prefix.
QString ReportFieldOfName(const QString &name, QString *prefix = nullptr);

// A value as text: numbers in their shortest form, dates as yyyy-MM-dd.
QString ReportValueText(const QVariant &value);

// Decimal text rounded half away from zero to the given decimals; the input
// unchanged when it is not a plain decimal number.
QString ReportFormatDecimals(const QString &text, int decimals);

// Sums decimal values exactly (no binary floating point): "0.1" + "0.2" is
// "0.3". Values that are not numbers are skipped.
class ReportExactSum {
public:
    void add(const QVariant &value);
    void clear();
    bool isEmpty() const { return m_count == 0; }
    QString text() const;  // with as many decimals as the most precise value added

private:
    __int128 m_mantissa = 0;
    int m_scale = 0;
    int m_count = 0;
};
