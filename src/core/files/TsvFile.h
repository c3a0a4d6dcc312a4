#pragma once
// Tab-separated text tables with a header line (UTF-8), the form of the
// catalogue, of the initial data of an account set and of the table files
// exported from one. A cell may hold the escapes \t, \n, \r and \\; a cell
// that is exactly \N stands for NULL.
#include <QFile>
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

// Reads a file row by row, for files too large to hold whole. The same
// rules as ParseTsv; every failure throws DbError naming the file and line.
class TsvReader {
public:
    explicit TsvReader(const QString &path); // reads the header; throws DbError
    const QStringList &header() const { return m_header; }
    // The next row's cells; false at the end of the file.
    bool next(QVariantList &row);
    int lineNumber() const { return m_line; } // of the row last read
    // How far through the file, for progress (bytes).
    qint64 position() const { return m_file.pos(); }
    qint64 size() const { return m_file.size(); }

private:
    bool readLine(QString &line);
    QFile m_file;
    QString m_name;
    QStringList m_header;
    int m_line = 0;
};

// Writes a file row by row; the file takes the place of an old one only
// when finish() succeeds (never half-written). Throws DbError.
class TsvWriter {
public:
    TsvWriter(const QString &path, const QStringList &header);
    ~TsvWriter();
    // One value per header column: a null QVariant writes \N, any other its
    // text (the caller gives the text form of dates, numbers and bytes).
    void write(const QVariantList &row);
    void finish();

private:
    struct Impl;
    Impl *d;
};

// A cell's text as a data file holds it (escapes applied, null as \N).
QString TsvCell(const QVariant &value);
