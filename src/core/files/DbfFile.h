#pragma once
// dBASE III table files (.dbf) without memo fields: character (C), numeric
// (N, F), date (D) and logical (L) fields. Text is GBK in the file and
// Unicode in the program. Files from outside are distrusted: the header,
// field descriptors and record sizes are checked before a record is read,
// and a damaged file is refused naming what is wrong.
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct DbfField {
    QString name;    // at most 10 ASCII characters
    char type = 'C'; // C, N (written); F, D, L are read too
    int length = 1;  // bytes in the record
    int decimals = 0;
};

// Field names of at most 10 characters for the given column names, each
// unique without letter case: a name that fits stays as it is; a longer
// one is cut to 10, or to fewer followed by "~" and a number where the cut
// would repeat a name. The same names give the same result, so a reader
// finds the column of a cut name by making them again.
QStringList DbfFieldNames(const QStringList &columns);

class DbfWriter {
public:
    // Throws DbError.
    DbfWriter(const QString &path, const QVector<DbfField> &fields);
    // One value per field: text, or a null QVariant (written as blanks).
    // A text that does not fit its field or has no GBK form throws DbError
    // naming the field.
    void write(const QVariantList &values);
    // Puts the file in place of an old one; throws DbError.
    void finish();

private:
    QSaveFile m_file;
    QString m_path;
    QVector<DbfField> m_fields;
    int m_recordLength = 1;
    quint32 m_records = 0;
    QByteArray m_buffer;
    void flush();
};

class DbfReader {
public:
    explicit DbfReader(const QString &path); // reads and checks the header; throws DbError
    const QVector<DbfField> &fields() const { return m_fields; }
    QStringList fieldNames() const;
    quint32 recordCount() const { return m_count; }
    // The next record that is not marked deleted: C as text without the
    // blanks that pad it, N and F as their text (blank: null), D as
    // "yyyy-MM-dd" (blank: null), L as "T" or "F" (else null). False at the
    // end. Throws DbError on a short file or a value that cannot be read.
    bool next(QVariantList &values);
    quint32 recordNumber() const { return m_record; } // from 1, of the record last read

private:
    QFile m_file;
    QString m_path;
    QVector<DbfField> m_fields;
    quint32 m_count = 0;
    quint32 m_record = 0;
    int m_recordLength = 0;
    int m_headerLength = 0;
};
