#pragma once
// Made-up data for the designer's preview: three lines with every field the
// template reads from its lines, and a callback that answers every other
// name with the name itself, so the layout shows before real data exists.
#include "core/report/Report.h"
#include "core/report/ReportData.h"

struct ReportSampleData {
    TableRowSource lines;
    Report::ValueFn callback;
};

ReportSampleData MakeReportSampleData(const ReportTemplate &t, const QString &linesName = QStringLiteral("SQL_MX"));
