#pragma once
// A Windows-style ini file: sections and keys are matched without letter
// case, unknown keys are kept, and every write saves the file at once.
// The file is read as UTF-8 when it is valid UTF-8, else as GBK, and is
// written in GBK, the 8-bit encoding such files carry.
//
// The file is kept line by line: comments, blank lines and lines that are
// neither a section nor a key stay where they were when it is rewritten,
// and a key that is not written keeps its line as it stood. Look-ups go
// through hash tables, so reading is linear in the file's size. A save
// replaces the file whole (a temporary file renamed over it) or not at all;
// a new file is readable by its owner only.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <utility>

class IniFile {
public:
    explicit IniFile(const QString &path);

    QString fileName() const { return m_path; }
    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInteger(const QString &section, const QString &key, int def = 0) const;
    bool readBool(const QString &section, const QString &key, bool def = false) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList readSection(const QString &section) const; // key names
    // Returns false when the file cannot be written; the values read stay
    // those of the file then.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);
    // Several keys of one section in one save, all or none.
    bool writeStrings(const QString &section, const QVector<std::pair<QString, QString>> &values);
    bool eraseSection(const QString &section);
    void reload();
    // Why the last write failed (the system's text), empty after a success.
    QString lastError() const { return m_lastError; }

private:
    struct Line {
        QString text;  // as read, or as last written
        QString key;   // empty for a line that holds no key
        QString value;
    };
    // The lines from one section header (or the file's start) to the next.
    struct Block {
        QString name;             // section name; empty before the first header
        QString headerText;       // the header line as written
        bool header = false;      // false only for the lines before the first header
        int previousSame = -1;    // the block before it with the same name
        QVector<Line> lines;      // after the header line
        QHash<QString, int> keys; // large blocks only: lower-case key -> index of its last line
    };
    struct State {
        QVector<Block> blocks;
        QHash<QString, int> sections; // lower-case name -> its last block
    };

    static int findInBlock(const Block &block, const QString &key);
    QVector<int> blocksOf(const QString &section) const; // in file order
    const Line *findLine(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    static void indexKeys(Block &block);
    void indexSections();
    bool save();

    QString m_path;
    State m_state;
    QString m_lastError;
};
