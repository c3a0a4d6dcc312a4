#pragma once
// A Windows-style ini file: sections and keys are matched without letter
// case, unknown keys are kept, and every write saves the file at once.
// The file is read as UTF-8 when it is valid UTF-8, else as GBK, and is
// written in GBK, the 8-bit encoding such files carry.
#include <QString>
#include <QStringList>
#include <QVector>

class IniFile {
public:
    explicit IniFile(const QString &path);

    QString fileName() const { return m_path; }
    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInteger(const QString &section, const QString &key, int def = 0) const;
    bool readBool(const QString &section, const QString &key, bool def = false) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList readSection(const QString &section) const; // key names
    // Returns false when the file cannot be written.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);
    bool eraseSection(const QString &section);
    void reload();

private:
    struct Entry { QString key, value; };
    struct Section { QString name; QVector<Entry> entries; };
    const Section *findSection(const QString &name) const;
    bool save() const;

    QString m_path;
    QVector<Section> m_sections;
};
