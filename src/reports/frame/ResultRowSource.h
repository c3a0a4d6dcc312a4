#pragma once
// A report template reads a window's result through this: the rows of its
// grid model in the order the grid shows them (sorted, filtered), fields
// by their names, numbers as shown.
#include "core/report/ReportData.h"

class GridView;

class ResultRowSource : public ReportRowSource {
public:
    explicit ResultRowSource(const GridView *grid) : m_grid(grid) {}
    int rowCount() const override;
    QStringList fieldNames() const override;
    QVariant value(int row, const QString &field) const override;

private:
    const GridView *m_grid;
};
