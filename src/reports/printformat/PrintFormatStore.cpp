/*
 * Keeps one table's print formats in a cached grid model: GG_PZ for documents, GG_BB for reports.
 * columnsOf lays out the columns for the kind, load fills them from the table, and templatePath
 * turns a row's FileName into a file. templateRefusal checks that file and reads its bytes. save
 * runs templateRefusal on every row first. Then, in one transaction, it applies the cached edits
 * keyed on ShortName and writes each template it read into FileData; after that it commits the
 * cache and reloads.
 */
#include "reports/printformat/PrintFormatStore.h"

#include "core/db/WriteFailure.h"
#include "core/files/SafeFileName.h"
#include "core/report/ReportTemplate.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kFileName = QStringLiteral("FileName");
const QString kFullName = QStringLiteral("FullName");

// Documents get the hidden Attribute, the calculated DisplayName, copies and rows per page, with
// FullName hidden because DisplayName shows it. Reports get only the key, ID, FullName, file,
// preview and added date, matching the two column lists load selects.
QVector<GridColumn> columnsOf(PrintFormatKind kind)
{
    const bool bill = kind == PrintFormatKind::Bill;
    GridColumn key = GridColumn::text(QStringLiteral("ShortName")).asHidden();
    GridColumn id = GridColumn::integer(QStringLiteral("ID")).asHidden();
    GridColumn full = GridColumn::text(kFullName, QStringLiteral("报表名称")).withWidth(200);
    GridColumn attribute = GridColumn::text(QStringLiteral("Attribute")).asHidden();
    // The document formats show their name with its variant.
    GridColumn shown = GridColumn::text(QStringLiteral("DisplayName"), QStringLiteral("单据名称")).withWidth(180);
    // DisplayName is not among the columns load selects; load fills it for each row after reading.
    shown.calculated = shown.transient = true;
    // The length 255 matches the limit TemplateFileDelegate puts on the cell's text editor.
    GridColumn file = GridColumn::text(kFileName, QStringLiteral("打印格式文件"), 255).asEditable().withWidth(360);
    GridColumn copies = GridColumn::integer(QStringLiteral("AllCopies"), QStringLiteral("打印份数")).asEditable().withWidth(70);
    GridColumn rows = GridColumn::integer(QStringLiteral("AllRows"), QStringLiteral("每页行数")).asEditable().withWidth(70);
    GridColumn preview = GridColumn::text(QStringLiteral("Preview"), QStringLiteral("预览")).asEditable().asCheckBox().withWidth(50);
    GridColumn added = GridColumn::date(QStringLiteral("AddDate"), QStringLiteral("添加日期"), true).withWidth(150);
    if (bill) {
        full.visible = false;
        return {key, id, shown, full, attribute, file, copies, rows, preview, added};
    }
    return {key, id, full, file, preview, added};
}
} // namespace

PrintFormatStore::PrintFormatStore(Db &db, PrintFormatKind kind) : m_db(db), m_kind(kind)
{
    m_model.setColumns(columnsOf(kind));
}

QString PrintFormatStore::table() const
{
    return m_kind == PrintFormatKind::Bill ? QStringLiteral("GG_PZ") : QStringLiteral("GG_BB");
}

void PrintFormatStore::load()
{
    // The templates' bytes stay in the database: the window never shows them.
    const QString columns = m_kind == PrintFormatKind::Bill
        ? QStringLiteral("ID,ShortName,FullName,Attribute,FileName,AllCopies,AllRows,Preview,AddDate")
        : QStringLiteral("ID,ShortName,FullName,FileName,Preview,AddDate");
    m_model.loadRows(m_db.rows(QStringLiteral("select ") + columns + QStringLiteral(" from ") + table()
                               + QStringLiteral(" order by ID")));
    // Only the document layout has DisplayName, so a report store stops here.
    if (!m_model.hasColumn(QStringLiteral("DisplayName"))) return;
    // Each DisplayName is FullName followed by Attribute, e.g. FullName "入库单" with Attribute "(二)"
    // gives "入库单(二)".
    for (int r = 0; r < m_model.rowCount(); ++r)
        m_model.setValue(r, QStringLiteral("DisplayName"),
                         m_model.value(r, kFullName).toString() + m_model.value(r, QStringLiteral("Attribute")).toString());
}

QString PrintFormatStore::fullName(int row) const { return m_model.value(row, kFullName).toString().trimmed(); }

QString PrintFormatStore::templatePath(int row) const
{
    const QString name = m_model.value(row, kFileName).toString().trimmed();
    // An empty name yields an empty path, which tbDesignClick takes as nothing to open.
    if (name.isEmpty()) return {};
    // A name with either separator is a path as it stands, with backslashes turned into slashes,
    // e.g. "D:\fmt\a" becomes "D:/fmt/a".
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A bare name is a file of the format's own folder, never above it.
    return FileInFolder(OwnTemplateDir(m_kind, fullName(row)), name);
}

QString PrintFormatStore::templateRefusal(int row, QByteArray *bytes) const
{
    *bytes = QByteArray();
    const QString name = m_model.value(row, kFileName).toString().trimmed();
    // A row without a file name is never refused and keeps whatever template the table already
    // holds.
    if (name.isEmpty()) return {};
    // Messages name the format as the grid shows it: DisplayName for documents, FullName for
    // reports.
    const QString shown = m_model.hasColumn(QStringLiteral("DisplayName"))
        ? m_model.value(row, QStringLiteral("DisplayName")).toString().trimmed()
        : fullName(row);
    const QString which = QStringLiteral("[%1]").arg(shown);
    const QString path = templatePath(row);
    // A path is a file the user chose (the file dialog gives full paths); a
    // relative one would name whatever lies there from the program's
    // current folder.
    const bool bare = !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
    if (!bare && !QDir::isAbsolutePath(path))
        return which + QStringLiteral("打印格式文件(%1)不是完整的路径，请选择文件").arg(name);
    // The suffix is checked before existence, so a wrong name is refused even when no such file
    // exists.
    if (QFileInfo(path).suffix().compare(QString::fromLatin1(kReportTemplateExt), Qt::CaseInsensitive) != 0)
        return which + QStringLiteral("打印格式文件(%1)不是本系统的打印格式文件（*.%2）").arg(name, QString::fromLatin1(kReportTemplateExt));
    // A missing file is not refused; the row keeps its stored template.
    if (!QFileInfo::exists(path)) return {};
    QByteArray read;
    QString error;
    if (!ReadReportTemplateFile(path, &read, &error)) return which + error;
    // The parsed template is only a check and is then dropped; what is stored is the raw bytes as
    // read.
    if (ReportTemplate t; !t.fromJson(read, &error))
        return which + QStringLiteral("打印格式文件(%1)不能使用：%2").arg(path, error);
    *bytes = read;
    return {};
}

QString PrintFormatStore::save(const QDateTime &now)
{
    try {
        // Every file is read and checked before anything is written.
        QVector<QPair<QString, QByteArray>> templates;
        for (int r = 0; r < m_model.rowCount(); ++r) {
            QByteArray bytes;
            // The first refusal ends the save before the transaction opens, so nothing has been
            // written.
            if (const QString refusal = templateRefusal(r, &bytes); !refusal.isEmpty()) return refusal;
            if (bytes.isNull()) continue;
            templates.append({m_model.value(r, QStringLiteral("ShortName")).toString(), bytes});
        }
        DbTransaction tx(m_db);
        m_model.applyUpdates(m_db, table(), {QStringLiteral("ShortName")});
        const QString sql = QStringLiteral("update ") + table() + QStringLiteral(" set FileData=?, AddDate=? where ShortName=?");
        // Only rows whose file was read get new FileData and AddDate; the others keep both.
        for (const auto &[shortName, bytes] : templates) m_db.exec(sql, {bytes, now, shortName});
        tx.commit();
    } catch (const std::exception &e) {
        return WriteFailureText(e);
    }
    // The cache is committed only after the transaction commits, so a failed write leaves the
    // edits pending for another try.
    m_model.commitCache();
    try {
        // A failure here is reported even though the save itself has already been committed.
        load();
    } catch (const std::exception &e) {
        return WriteFailureText(e);
    }
    return {};
}
