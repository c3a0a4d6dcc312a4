/*
 * Builds the window for one kind of print format: a toolbar with save, design and exit, over a
 * grid bound to the store's model. The FileName column gets a TemplateFileDelegate whose browse
 * button calls browseFile. Double clicks outside that column open the designer. Each of the two
 * subclasses is reachable through a global pointer registered as a menu child, and each destructor
 * clears its pointer. Closing asks first when there are unsaved edits.
 */
#include "reports/printformat/TFormPrintFormat.h"

#include "core/grid/GridRoutines.h"
#include "core/grid/GridView.h"
#include "core/report/ReportTemplate.h"
#include "core/reportui/ReportDesigner.h"
#include "core/session/DataModule.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "core/ui/ToolButtons.h"
#include "masterdata/CachedListSave.h"
#include "reports/printformat/TemplateFileDelegate.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFormPrintFormat_DJ *FormPrintFormat_DJ = nullptr;
TFormPrintFormat_BB *FormPrintFormat_BB = nullptr;
KG_REGISTER_MENU_CHILD(XT_DJGS, TFormPrintFormat_DJ, FormPrintFormat_DJ)
KG_REGISTER_MENU_CHILD(XT_BBGS, TFormPrintFormat_BB, FormPrintFormat_BB)

namespace {
const QString kHint = QStringLiteral("提示：");
const QString kFileName = QStringLiteral("FileName");
} // namespace

// With no db given, the store works on FormDM's main connection.
TFormPrintFormat::TFormPrintFormat(QWidget *parent, PrintFormatKind kind, Db *db)
    : QWidget(parent), m_store(db ? *db : FormDM->MainConnection, kind)
{
    const bool bill = kind == PrintFormatKind::Bill;
    setObjectName(bill ? QStringLiteral("FormPrintFormat_DJ") : QStringLiteral("FormPrintFormat_BB"));
    setWindowTitle(bill ? QStringLiteral("单据打印格式设置 ( 全局打印格式 )")
                        : QStringLiteral("业务报表打印格式设置 ( 全局打印格式 )"));
    resize(900, 520);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(AddToolButton(bar, QStringLiteral("tbSave"), QStringLiteral("保存[&S]"), QStyle::SP_DialogSaveButton),
            &QToolButton::clicked, this, [this] { tbSaveClick(); });
    connect(AddToolButton(bar, QStringLiteral("tbDesign"), QStringLiteral("设计[&D]"), QStyle::SP_FileDialogDetailedView),
            &QToolButton::clicked, this, &TFormPrintFormat::tbDesignClick);
    connect(AddToolButton(bar, QStringLiteral("tbExit"), QStringLiteral("退出[&E]"), QStyle::SP_DialogCloseButton),
            &QToolButton::clicked, this, &QWidget::close);
    layout->addWidget(bar);
    m_grid = new GridView(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setGridModel(&m_store.model());
    m_grid->setFillColumn(kFileName);
    // The browse button inside this column's editor runs browseFile for the current row.
    m_grid->setItemDelegateForColumn(m_store.model().columnIndex(kFileName),
                                     new TemplateFileDelegate(m_grid, [this] { browseFile(); }));
    layout->addWidget(m_grid, 1);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // A double click on the file's text edits it; anywhere else it designs.
        if (index.column() != m_store.model().columnIndex(kFileName)) tbDesignClick();
    });
    // load can throw DbError, so it runs inside RunGuarded.
    RunGuarded(this, [this] { m_store.load(); });
}

bool TFormPrintFormat::tbSaveClick()
{
    // Text still being typed in a cell is posted into the model before saving, or it would be left
    // out.
    m_grid->postPendingEdit();
    // The row index is kept because save reloads the model. The cursor then returns to the same
    // row number in the reloaded ID order.
    const int row = m_grid->currentSourceRow();
    QString error;
    // There are two ways to fail: RunGuarded returns false when the call throws (GetServerTime is
    // evaluated inside it), and a non-empty error is the store's refusal or write-failure text.
    if (!RunGuarded(this, [&] { error = m_store.save(GetServerTime()); })) return false;
    if (!error.isEmpty()) {
        MsgBox(this, QStringLiteral("保存失败！") + QStringLiteral("原因：") + error, kHint, MsgIcon::Warning, MB_OK);
        return false;
    }
    if (row >= 0 && row < m_store.model().rowCount()) m_grid->setCurrentCell(row, kFileName);
    MsgBox(this, QStringLiteral("保存成功！"), kHint);
    return true;
}

void TFormPrintFormat::tbDesignClick()
{
    m_grid->postPendingEdit();
    const int row = m_grid->currentSourceRow();
    if (row < 0) return;
    const QString path = m_store.templatePath(row);
    if (path.isEmpty()) return;
    // A file that is missing, or is a folder, gets a warning instead of the designer.
    if (!QFileInfo(path).isFile()) {
        MsgBox(this, m_store.fullName(row) + QStringLiteral("格式文件(") + path + QStringLiteral(")不存在！"), kHint,
               MsgIcon::Warning, MB_OK);
        return;
    }
    // Only the program's own templates have a designer (and only they are
    // ever stored).
    if (QFileInfo(path).suffix().compare(QString::fromLatin1(kReportTemplateExt), Qt::CaseInsensitive) != 0) return;
    // The designer is opened and not waited for, so edits made there reach the database only at
    // the next save.
    OpenReportDesigner(path, this);
}

void TFormPrintFormat::browseFile()
{
    // The cell's pending text is posted first, so a later setValue on the same cell is not
    // overwritten by it.
    m_grid->postPendingEdit();
    const int row = m_grid->currentSourceRow();
    if (row < 0) return;
    const QString fullName = m_store.fullName(row);
    FileDialogRequest request;
    request.title = QStringLiteral("选择“") + fullName + QStringLiteral("”打印格式文件");
    // The dialog starts in the same folder templatePath uses for bare names.
    request.folder = OwnTemplateDir(m_store.kind(), fullName);
    request.defaultSuffix = QString::fromLatin1(kReportTemplateExt);
    request.filter = QStringLiteral("打印格式文件 (*.%1)").arg(QString::fromLatin1(kReportTemplateExt));
    const QString path = AskOpenFileName(this, request);
    // The chosen full path is stored as it is, so templateRefusal treats it as a path and not a
    // bare name. A cancelled dialog leaves the cell unchanged.
    if (!path.isEmpty()) m_store.model().setValue(row, kFileName, path);
}

// Edits already in the rows are asked about as much as the one being typed.
bool TFormPrintFormat::FormCloseQuery()
{
    m_grid->postPendingEdit();
    if (!HasUnsavedData(m_grid)) return true;
    return AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"));
}

void TFormPrintFormat::closeEvent(QCloseEvent *event)
{
    // Inside the main window the sub-window has asked already.
    if (!MdiSubWindowOf(this) && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
}

TFormPrintFormat_DJ::TFormPrintFormat_DJ(QWidget *parent, Db *db) : TFormPrintFormat(parent, PrintFormatKind::Bill, db) {}

TFormPrintFormat_DJ::~TFormPrintFormat_DJ()
{
    // The global is cleared only while it still points at this window, so it never dangles.
    if (FormPrintFormat_DJ == this) FormPrintFormat_DJ = nullptr;
}

TFormPrintFormat_BB::TFormPrintFormat_BB(QWidget *parent, Db *db) : TFormPrintFormat(parent, PrintFormatKind::Report, db) {}

TFormPrintFormat_BB::~TFormPrintFormat_BB()
{
    if (FormPrintFormat_BB == this) FormPrintFormat_BB = nullptr;
}
