#pragma once
// How the columns of a grid go into a workbook: number, date and text
// columns keep their kind, so codes keep their leading zeros.
#include "core/excel/ExcelColumn.h"

#include <QList>

class GridModel;

QList<ExcelColumn> ExcelColumnsOf(const GridModel &model);
