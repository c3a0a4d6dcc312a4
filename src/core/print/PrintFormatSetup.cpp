/*
 * Holds the values the print format setup dialog edits for one format and stores them. The
 * constructor reads the format's row and seeds the file name, preview, rows and copies from the
 * store or from PrintFormat.ini, depending on whether the login is the administrator.
 * templatePath, browseRequest and design work from fileName and the format's own folder. save
 * writes an operator's values to the ini, or the administrator's to the table together with the
 * template's bytes. SetupPrintFormat checks the operator's mode before opening the dialog.
 */
#include "core/print/PrintFormatSetup.h"

#include "core/db/WriteFailure.h"
#include "core/session/DataModule.h"
#include "core/files/SafeFileName.h"
#include "core/ui/MsgBox.h"
#include "core/session/SessionState.h"
#include "core/print/TFormPrintFormat_ALL.h"
#include "core/reportui/ReportDesigner.h"
#include "core/report/ReportTemplate.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

namespace {
// Leaves out unchanged when the text is no integer, so callers can test the value and use it in
// one step.
bool toInt(const QString &text, int &out)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (ok) out = n;
    return ok;
}

// A null number reads as an empty text on every engine.
QString numberText(const DbRow &row, const QString &column)
{
    const QVariant v = row.value(column);
    return v.isNull() ? QString() : v.toString();
}

QString table(PrintFormatKind kind) { return kind == PrintFormatKind::Bill ? QStringLiteral("GG_PZ") : QStringLiteral("GG_BB"); }
} // namespace

PrintFormatSetup::PrintFormatSetup(PrintFormatKind kind, const QString &shortName)
    : m_kind(kind), m_shortName(shortName)
{
    m_admin = IsAdminLogin(Session().LoginName);
    // select * reads whatever columns the table has. A missing row leaves the full name and every
    // stored value empty.
    const auto row = FormDM->MainConnection.firstRow(
        QStringLiteral("select * from ") + table(kind) + QStringLiteral(" where ShortName=?"), {shortName});
    QString rowFile, rowRows, rowCopies;
    bool rowPreview = false;
    if (row) {
        m_fullName = row->text(QStringLiteral("FullName")).trimmed();
        rowFile = row->text(QStringLiteral("FileName")).trimmed();
        rowPreview = row->text(QStringLiteral("Preview")).trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
        if (kind == PrintFormatKind::Bill) {
            rowRows = numberText(*row, QStringLiteral("AllRows"));
            rowCopies = numberText(*row, QStringLiteral("AllCopies"));
        }
    }
    if (kind == PrintFormatKind::Bill) {
        m_showsRows = DialogShowsRows(shortName);
        // Copies are shown only together with rows; reports show neither.
        m_showsCopies = m_showsRows && DialogShowsCopies(shortName);
    }
    // An empty stored copy count becomes "1" before the ini is read, so that is the default the
    // dialog shows.
    if (rowCopies.trimmed().isEmpty()) rowCopies = QStringLiteral("1");
    IniFile &ini = PrintFormatIni();
    // The administrator sees the stored file and preview. An operator sees his ini values, falling
    // back to the stored ones.
    if (m_admin) {
        fileName = rowFile;
        preview = rowPreview;
    } else {
        fileName = ini.readString(shortName, QStringLiteral("FileName"), rowFile);
        preview = ini.readBool(shortName, QStringLiteral("Preview"), rowPreview);
    }
    // Rows and copies come from the ini for both kinds of login, with the stored values as
    // defaults.
    allRows = ini.readString(shortName, QStringLiteral("AllRows"), rowRows);
    allCopies = ini.readString(shortName, QStringLiteral("AllCopies"), rowCopies);
}

QString PrintFormatSetup::caption() const
{
    return QStringLiteral("<<") + m_fullName + QStringLiteral(">>打印格式设置")
        + (m_admin ? QStringLiteral(" ( 全局打印格式 )") : QStringLiteral(" ( 自定义打印格式 )"));
}

QString PrintFormatSetup::templateDir() const { return OwnTemplateDir(m_kind, m_fullName); }

QString PrintFormatSetup::templatePath() const
{
    const QString name = fileName.trimmed();
    if (name.isEmpty()) return {};
    // A path is returned as written, with slashes; only bare names are placed in the own folder.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A bare name is a file of the format's own folder, never above it.
    return FileInFolder(templateDir(), name);
}

FileDialogRequest PrintFormatSetup::browseRequest() const
{
    FileDialogRequest r;
    r.title = QStringLiteral("选择“") + m_fullName + QStringLiteral("”打印格式文件");
    r.folder = templateDir();
    r.defaultSuffix = QString::fromLatin1(kReportTemplateExt);
    r.filter = QStringLiteral("打印格式文件 (*.%1)").arg(QString::fromLatin1(kReportTemplateExt));
    return r;
}

bool PrintFormatSetup::design(QWidget *owner) const
{
    const QString path = templatePath();
    if (path.isEmpty()) return false;
    if (!QFileInfo(path).isFile()) {
        MsgBox(owner, m_fullName + QStringLiteral("格式文件(") + path + QStringLiteral(")不存在！"), QStringLiteral("提示："),
               MsgIcon::Warning, MB_OK);
        return false;
    }
    // Only report template files go to the designer; any other suffix returns false without a
    // message.
    if (QFileInfo(path).suffix().compare(QString::fromLatin1(kReportTemplateExt), Qt::CaseInsensitive) != 0) return false;
    // The designer works on the file until it is closed, as the dialog waits.
    TReportDesigner *designer = OpenReportDesigner(path, owner);
    if (!designer) return false;
    // The window is hidden first so the modality change takes effect, since Qt does not apply it
    // to a visible window. The nested loop then runs until the designer object is destroyed, so
    // design returns only after the designer is gone.
    designer->hide();
    designer->setWindowModality(Qt::ApplicationModal);
    designer->show();
    QEventLoop loop;
    QObject::connect(designer, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    return true;
}

bool PrintFormatSetup::save(QString *error)
{
    if (!m_admin) {
        IniFile &ini = PrintFormatIni();
        QVector<std::pair<QString, QString>> values{
            {QStringLiteral("FileName"), fileName.trimmed()},
            {QStringLiteral("Preview"), preview ? QStringLiteral("1") : QStringLiteral("0")}};
        // Rows and copies are written only when the dialog shows them, as trimmed text.
        if (m_showsRows) values.push_back({QStringLiteral("AllRows"), allRows.trimmed()});
        if (m_showsCopies) values.push_back({QStringLiteral("AllCopies"), allCopies.trimmed()});
        // One save of the file for all values; a file that cannot be
        // written is a failure, not a setting kept only until the exit.
        if (!ini.writeStrings(m_shortName, values)) {
            if (error)
                *error = QStringLiteral("打印格式设置文件[") + ini.fileName() + QStringLiteral("]无法写入：")
                         + ini.lastError();
            return false;
        }
        return true;
    }
    Db &db = FormDM->MainConnection;
    try {
        // The update is assembled from the parts that apply, with each parameter appended in the
        // same order as its placeholder.
        QString sql = QStringLiteral("update ") + table(m_kind) + QStringLiteral(" set FileName=?, Preview=?");
        QVariantList params{fileName.trimmed(), preview ? QStringLiteral("T") : QStringLiteral("F")};
        int n = 0;
        // Values that are no number leave the stored ones as they were.
        if (m_showsRows && toInt(allRows, n)) { sql += QStringLiteral(", AllRows=?"); params << n; }
        if (m_showsCopies && toInt(allCopies, n)) { sql += QStringLiteral(", AllCopies=?"); params << n; }
        const QString path = templatePath();
        // An existing template is read whole and stored with the server's time as AddDate. resolve
        // compares cached file times with this value to know when to rewrite its copies.
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                if (error) *error = f.errorString();
                return false;
            }
            const QByteArray bytes = f.readAll();
            const QDateTime now = GetServerTime();
            sql += QStringLiteral(", AddDate=?, FileData=?");
            params << now << bytes;
        }
        sql += QStringLiteral(" where ShortName=?");
        params << m_shortName;
        // The transaction opens only after the file has been read, so a read failure returns
        // before anything is written.
        DbTransaction tx(db);
        // An account set without the format's row would store nothing.
        if (db.exec(sql, params).numRowsAffected() == 0)
            throw DbError(QStringLiteral("帐套中没有打印格式[") + m_shortName + QStringLiteral("]"));
        // Reached only when the update touched a row. The zero-row error above is thrown before
        // commit and reported by the catch below.
        tx.commit();
        return true;
    } catch (const std::exception &e) {
        // Database errors and the missing-row error both end here as text from WriteFailureText.
        if (error) *error = WriteFailureText(e);
        return false;
    }
}

void SetupPrintFormat(const QString &kind, const QString &shortName, QWidget *owner)
{
    // Any kind other than "DJ", in any case, is treated as a report.
    const bool bill = kind.compare(QLatin1String("DJ"), Qt::CaseInsensitive) == 0;
    // The administrator always gets the dialog. An operator is refused only in mode "2"; every
    // other value, empty included, opens it.
    if (!IsAdminLogin(Session().LoginName)) {
        const QString column = bill ? QStringLiteral("PrintFormatDJ") : QStringLiteral("PrintFormatBB");
        const QString mode = FormDM->MainConnection
                                 .scalar(QStringLiteral("select ") + column + QStringLiteral(" from BM_YG where BM=?"),
                                         {Session().OperatorCode})
                                 .toString()
                                 .trimmed();
        if (mode == QLatin1String("2")) {
            MsgBox(owner,
                   QStringLiteral("您在[基础资料->员工资料->") + (bill ? QStringLiteral("单据打印格式") : QStringLiteral("业务报表打印格式"))
                       + QStringLiteral("]中设置的是使用[全局打印格式]。") + QStringLiteral("\n\n")
                       + QStringLiteral("您无权进行[打印格式设置(即自定义格式)]操作！"),
                   QStringLiteral("提示"), MsgIcon::Information, MB_OK);
            return;
        }
    }
    TFormPrintFormat_ALL dlg(owner, shortName, bill ? PrintFormatKind::Bill : PrintFormatKind::Report);
    dlg.exec();
}
