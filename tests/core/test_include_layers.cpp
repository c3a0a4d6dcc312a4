// The folder table of docs/architecture.md ("Folders and what each may
// include") is the rule the sources keep: every folder of src has a row,
// and every include names a file of the folder's own row or of a folder
// that row allows. A new include against the table, or a new folder
// without a row, fails here with the file, the line and the rule.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QtTest>

namespace {

struct LayerRow {
    QStringList folders; // the folders of the row ("core/db"); several form one layer
    QStringList allowed; // folders (or files' folders) they may include besides their own
};

QString sourceRoot() { return QStringLiteral(KUGUAN_SOURCE_DIR); }

QStringList backticked(const QString &cell)
{
    QStringList names;
    static const QRegularExpression tick(QStringLiteral("`([^`]+)`"));
    for (auto it = tick.globalMatch(cell); it.hasNext();) names << it.next().captured(1);
    return names;
}

// The table's rows in order. A "may include" cell names folders in
// backticks (a name that is no folder of src, such as a class, is prose);
// "every folder above" takes in every row before it, "every core folder"
// every row of src/core before it.
QVector<LayerRow> readTable(QString *error)
{
    QFile doc(sourceRoot() + QStringLiteral("/docs/architecture.md"));
    if (!doc.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("docs/architecture.md cannot be read");
        return {};
    }
    const QDir src(sourceRoot() + QStringLiteral("/src"));
    auto isFolder = [&](const QString &name) { return !name.contains(QLatin1Char('.')) && src.exists(name); };
    QVector<LayerRow> rows;
    bool inSection = false;
    QStringList above;
    QTextStream in(&doc);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QStringLiteral("## "))) {
            if (inSection) break;
            inSection = line.contains(QStringLiteral("what each may include"));
            continue;
        }
        if (!inSection || !line.startsWith(QLatin1Char('|'))) continue;
        const QStringList cells = line.split(QLatin1Char('|'));
        if (cells.size() < 5) continue;
        LayerRow row;
        for (const QString &name : backticked(cells[1]))
            if (isFolder(name)) row.folders << name;
        if (row.folders.isEmpty()) continue; // the header and its rule
        for (const QString &name : backticked(cells[3]))
            if (isFolder(name)) row.allowed << name;
        if (cells[3].contains(QStringLiteral("every folder above"))) row.allowed << above;
        if (cells[3].contains(QStringLiteral("every core folder")))
            for (const QString &folder : above)
                if (folder.startsWith(QStringLiteral("core/"))) row.allowed << folder;
        above << row.folders;
        rows << row;
    }
    if (rows.isEmpty()) *error = QStringLiteral("docs/architecture.md has no folder table");
    return rows;
}

bool under(const QString &path, const QString &folder) { return path.startsWith(folder + QLatin1Char('/')); }

// The row of a source file: the one naming the longest folder it lies in.
const LayerRow *rowOf(const QVector<LayerRow> &rows, const QString &path)
{
    const LayerRow *found = nullptr;
    int length = -1;
    for (const LayerRow &row : rows)
        for (const QString &folder : row.folders)
            if (under(path, folder) && folder.size() > length) {
                found = &row;
                length = folder.size();
            }
    return found;
}

} // namespace

class TestIncludeLayers : public QObject {
    Q_OBJECT
private slots:
    void includesKeepTheFolderTable()
    {
        QString error;
        const QVector<LayerRow> rows = readTable(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        const QDir src(sourceRoot() + QStringLiteral("/src"));
        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
        QStringList faults;
        QDirIterator files(src.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.c")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = src.relativeFilePath(files.next());
            const LayerRow *row = rowOf(rows, path);
            if (!row) {
                faults << QStringLiteral("%1: its folder has no row in the folder table").arg(path);
                continue;
            }
            QFile file(src.filePath(path));
            QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
            int lineNo = 0;
            QTextStream in(&file);
            while (!in.atEnd()) {
                ++lineNo;
                const auto m = include.match(in.readLine());
                if (!m.hasMatch()) continue;
                const QString name = m.captured(1);
                // A path that climbs out of its folder would pass by every
                // include root; the sources name headers from src instead.
                if (name.contains(QStringLiteral(".."))) {
                    faults << QStringLiteral("%1:%2 includes \"%3\" by a path climbing out of its folder")
                                  .arg(path).arg(lineNo).arg(name);
                    continue;
                }
                // A bare name would be found beside the file, past the include
                // roots; every header of src is named from src.
                if (!name.contains(QLatin1Char('/')) && QFileInfo::exists(QFileInfo(src.filePath(path)).dir().filePath(name))) {
                    faults << QStringLiteral("%1:%2 includes \"%3\" by its bare name").arg(path).arg(lineNo).arg(name);
                    continue;
                }
                if (!src.exists(name)) continue; // a generated file
                bool ok = false;
                for (const QString &folder : row->folders + row->allowed)
                    ok = ok || under(name, folder) || name == folder;
                if (!ok)
                    faults << QStringLiteral("%1:%2 includes %3; the row of %4 allows only %5")
                                  .arg(path).arg(lineNo).arg(name, row->folders.join(QStringLiteral(", ")),
                                                              row->allowed.isEmpty() ? QStringLiteral("Qt")
                                                                                     : row->allowed.join(QStringLiteral(", ")));
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n") + faults.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestIncludeLayers)
#include "test_include_layers.moc"
