/*
 * Runs a report window's report and fails the test through QVERIFY if the run has not ended within
 * 60 s, and reads one cell of the result table as text.
 */
#include "support/ReportWindowRuns.h"

#include "reports/frame/ReportWindow.h"

#include <QTest>

void RunReport(TReportWindow &window)
{
    window.tbHZClick();
    QVERIFY(window.waitForRun(60000));
}

QString Cell(TReportWindow &window, int row, const QString &field)
{
    return window.table().value(row, field).toString();
}
