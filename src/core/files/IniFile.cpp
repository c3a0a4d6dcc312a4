/*
 * Keeps an ini file as blocks of raw lines: one block per section header, plus one for the lines
 * before the first header, so a rewrite reproduces every untouched line. reload parses the text
 * into blocks, then indexKeys and indexSections build the look-up tables. Reads walk a section's
 * blocks from last to first through previousSame. Writes change the in-memory state through
 * setValue or by removing blocks, then save renders all blocks with CRLF endings in GBK. A failed
 * save puts back the state copied before the change.
 */
#include "core/files/IniFile.h"

#include "core/files/FailureCause.h"
#include "core/files/PrivateFiles.h"
#include "core/files/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace {
// The table key for sections and keys: " Setting" and "setting" both map to "setting".
QString lookupName(const QString &name) { return name.trimmed().toLower(); }

bool isBlank(const QString &line) { return line.trimmed().isEmpty(); }
} // namespace

IniFile::IniFile(const QString &path) : m_path(path) { reload(); }

void IniFile::reload()
{
    // Starts from an empty state, so a missing or unreadable file leaves just the empty leading
    // block.
    m_state = State();
    m_state.blocks.push_back(Block()); // the lines before the first section
    QFile f(m_path);
    if (f.open(QIODevice::ReadOnly)) {
        const QString text = DecodeUtf8OrGbk(f.readAll());
        QStringList lines = text.split(QLatin1Char('\n'));
        // The last line break ends a line; it does not start an empty one.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        for (QString &raw : lines) {
            // Only the CR of a CRLF ending goes; raw keeps its surrounding blanks so an untouched
            // line is written back exactly as read.
            if (raw.endsWith(QLatin1Char('\r'))) raw.chop(1);
            const QString line = raw.trimmed();
            // A trimmed line wrapped in brackets starts a new block ("[]" too, with an empty
            // name); the header's raw text is kept for save.
            if (line.size() >= 2 && line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
                Block b;
                b.name = line.mid(1, line.size() - 2).trimmed();
                b.headerText = raw;
                b.header = true;
                m_state.blocks.push_back(std::move(b));
                continue;
            }
            Line l;
            l.text = std::move(raw);
            // Requiring eq > 0 leaves a line that starts with "=" keyless, since its key would be
            // empty.
            const int eq = line.indexOf(QLatin1Char('='));
            // Keys before the first section and comment lines are kept as text.
            if (m_state.blocks.last().header && eq > 0 && !line.startsWith(QLatin1Char(';'))) {
                l.key = line.left(eq).trimmed();
                l.value = line.mid(eq + 1).trimmed();
            }
            m_state.blocks.last().lines.push_back(std::move(l));
        }
    }
    // The tables are built only after every block exists, because indexSections chains same-named
    // sections by their final positions.
    for (Block &b : m_state.blocks) indexKeys(b);
    indexSections();
}

// Most sections hold a few keys, which a scan finds as fast as a hash
// would; only large ones get a table of their keys.
constexpr int kHashedBlock = 16;

// Must run again after lines are inserted so the stored indices stay right; the leading block and
// blocks of at most kHashedBlock lines keep an empty table, which makes findInBlock scan instead.
void IniFile::indexKeys(Block &block)
{
    block.keys.clear();
    if (!block.header || block.lines.size() <= kHashedBlock) return;
    for (int i = 0; i < block.lines.size(); ++i)
        if (!block.lines[i].key.isEmpty()) block.keys.insert(lookupName(block.lines[i].key), i); // the last one wins
}

void IniFile::indexSections()
{
    m_state.sections.clear();
    // Walks in file order, so each header's previousSame is what the map held before this header
    // overwrote it: [a] at blocks 1 and 3 gives sections["a"] = 3, blocks[3].previousSame = 1,
    // blocks[1].previousSame = -1.
    for (int i = 0; i < m_state.blocks.size(); ++i) {
        Block &b = m_state.blocks[i];
        if (!b.header) continue;
        const QString name = lookupName(b.name);
        b.previousSame = m_state.sections.value(name, -1);
        m_state.sections.insert(name, i);
    }
}

// Returns the index of the key's last line in the block, or -1; scanning from the end gives the
// same answer as the table, where later inserts overwrite earlier ones.
int IniFile::findInBlock(const Block &block, const QString &key)
{
    if (!block.keys.isEmpty()) return block.keys.value(lookupName(key), -1);
    const QString k = key.trimmed();
    for (int i = block.lines.size() - 1; i >= 0; --i)
        if (!block.lines[i].key.isEmpty() && block.lines[i].key.compare(k, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// A section written twice counts as one; of a key written twice the last
// line holds.
const IniFile::Line *IniFile::findLine(const QString &section, const QString &key) const
{
    // Follows the chain from the section's last block back to its first, so a key in a later
    // repeat of the section wins over one in an earlier repeat.
    for (int b = m_state.sections.value(lookupName(section), -1); b >= 0; b = m_state.blocks[b].previousSame) {
        const Block &block = m_state.blocks[b];
        const int at = findInBlock(block, key);
        if (at >= 0) return &block.lines[at];
    }
    return nullptr;
}

bool IniFile::valueExists(const QString &section, const QString &key) const { return findLine(section, key) != nullptr; }

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Line *l = findLine(section, key);
    return l ? l->value : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    const QString v = readString(section, key);
    // A "0x" or "0X" prefix reads the rest as hexadecimal ("0x1F" gives 31); anything toInt
    // rejects, including a missing key's empty string, yields def.
    const int n = v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? v.mid(2).toInt(&ok, 16)
                                                                         : v.toInt(&ok);
    return ok ? n : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    // Accepts true or false in any letter case, or an integer with nonzero meaning true: "2" gives
    // true, "yes" gives def.
    const QString v = readString(section, key).trimmed();
    if (v.isEmpty()) return def;
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n != 0 : def;
}

QVector<int> IniFile::blocksOf(const QString &section) const
{
    QVector<int> blocks;
    // Prepending turns the last-to-first walk into file order: blocks 3 then 1 become [1, 3].
    for (int b = m_state.sections.value(lookupName(section), -1); b >= 0; b = m_state.blocks[b].previousSame)
        blocks.prepend(b);
    return blocks;
}

QStringList IniFile::readSection(const QString &section) const
{
    QStringList keys;
    QSet<QString> seen;
    // Keys come in file order; a name repeated in any letter case is listed once, with its first
    // spelling.
    for (int b : blocksOf(section))
        for (const Line &l : m_state.blocks[b].lines)
            if (!l.key.isEmpty() && !seen.contains(lookupName(l.key))) {
                seen.insert(lookupName(l.key));
                keys << l.key;
            }
    return keys;
}

// Changes only the in-memory state; the callers save afterwards.
void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString name = lookupName(section);
    const int lastBlock = m_state.sections.value(name, -1);
    if (lastBlock >= 0) {
        // An existing key is updated in the block where findLine would find it; its spelling is
        // kept but the line is rewritten as key=value, so spaces around "=" are lost.
        for (int b = lastBlock; b >= 0; b = m_state.blocks[b].previousSame) {
            const int at = findInBlock(m_state.blocks[b], key);
            if (at < 0) continue;
            Line &l = m_state.blocks[b].lines[at];
            l.value = value;
            l.text = l.key + QLatin1Char('=') + value;
            return;
        }
        // A new key goes to the end of the section's last block, before
        // the blank lines that part it from the next section.
        Block &block = m_state.blocks[lastBlock];
        int at = block.lines.size();
        while (at > 0 && isBlank(block.lines[at - 1].text)) --at;
        block.lines.insert(at, Line{key.trimmed() + QLatin1Char('=') + value, key.trimmed(), value});
        // The insert shifts indices and may take the block past kHashedBlock, so the table is
        // rebuilt.
        indexKeys(block);
        return;
    }
    // A new section at the end, parted from the one before by a blank line.
    Block &last = m_state.blocks.last();
    // fileEmpty means only the leading block exists and holds nothing, so the new header becomes
    // the file's first line.
    const bool fileEmpty = m_state.blocks.size() == 1 && last.lines.isEmpty();
    const bool endsBlank = !last.lines.isEmpty() && isBlank(last.lines.last().text);
    if (!fileEmpty && !endsBlank) last.lines.push_back(Line());
    Block b;
    b.name = section.trimmed();
    b.headerText = QLatin1Char('[') + b.name + QLatin1Char(']');
    b.header = true;
    b.lines.push_back(Line{key.trimmed() + QLatin1Char('=') + value, key.trimmed(), value});
    m_state.blocks.push_back(std::move(b));
    // No previousSame link is needed because the section had no block before, and the single-line
    // block correctly has an empty key table.
    m_state.sections.insert(name, m_state.blocks.size() - 1);
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    return writeStrings(section, {{key, value}});
}

bool IniFile::writeStrings(const QString &section, const QVector<std::pair<QString, QString>> &values)
{
    const State before = m_state; // shared until changed: cheap to keep
    // Every pair is applied before the one save, so a failed save undoes all of them together.
    for (const auto &[key, value] : values) setValue(section, key, value);
    if (save()) return true;
    m_state = before;
    return false;
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::eraseSection(const QString &section)
{
    // An absent section counts as success, with nothing saved.
    const QVector<int> gone = blocksOf(section);
    if (gone.isEmpty()) {
        m_lastError.clear();
        return true;
    }
    const State before = m_state;
    // Removes from the highest index down so the indices still to remove stay valid; indexSections
    // then relinks the remaining headers, whose positions have shifted.
    for (auto b = gone.crbegin(); b != gone.crend(); ++b) m_state.blocks.remove(*b);
    indexSections();
    if (save()) return true;
    m_state = before;
    return false;
}

bool IniFile::save()
{
    QString text;
    for (const Block &b : m_state.blocks) {
        // The leading block has no header line; every line, the last included, ends with CRLF.
        if (b.header) text += b.headerText + QLatin1String("\r\n");
        for (const Line &l : b.lines) text += l.text + QLatin1String("\r\n");
    }
    // Checked before QSaveFile opens, so only a file this save creates gets owner-only
    // permissions; an existing file keeps its own.
    const bool isNew = !QFileInfo::exists(m_path);
    // Written beside the file and renamed over it: whole or not at all.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) {
        m_lastError = FileFailureReason(f);
        return false;
    }
    if (isNew && !f.setPermissions(kOwnerOnly)) {
        m_lastError = FileFailureReason(f);
        f.cancelWriting();
        return false;
    }
    const QByteArray bytes = EncodeGbk(text);
    // A short write or a failed commit leaves the old file in place, with lastError holding the
    // reason.
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        m_lastError = FileFailureReason(f);
        return false;
    }
    m_lastError.clear();
    return true;
}
