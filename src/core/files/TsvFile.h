#pragma once
// Tab-separated text tables with a header line (UTF-8), the form of the
// catalogue and of the initial data of an account set. A cell may hold the
// escapes \t, \n, \r and \\; a cell that is exactly \N stands for NULL.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct TsvTable {
    QStringList header;
    QVector<QVariantList> rows; // one value per header column; NULL cells are invalid QVariants

    int column(const QString &name) const; // -1 when missing; letter case ignored
    QString text(int row, const QString &name) const;
};

// Parses the text; throws DbError naming the source and line on a row whose
// cell count differs from the header's.
TsvTable ParseTsv(const QString &text, const QString &sourceName);
// Reads a file or a resource (":/..."); throws DbError when it cannot be read.
TsvTable ReadTsvFile(const QString &path);
