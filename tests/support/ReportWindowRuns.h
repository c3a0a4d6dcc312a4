#pragma once
// What the tests of the report windows add to the report fixture
// (ReportFixture.h): a report run to its end, and a cell of its table.
#include "support/ReportFixture.h"

class TReportWindow;

// Runs the window's report and waits until it has ended.
void RunReport(TReportWindow &window);
// The text of a cell of the window's table (model row).
QString Cell(TReportWindow &window, int row, const QString &field);
