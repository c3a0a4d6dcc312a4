/*
 * Edits the hot-key definitions of one scope in a grid over HotKeyDefinitions, which holds the
 * rows and saves them. The scope combo lists every scope by full name with its short name as item
 * data, and choosing one switches the definitions to it. Every way of closing passes through done,
 * which asks before discarding unsaved edits. EditHotKeys runs the dialog and then reads the
 * caller's table again.
 */
#include "core/ui/TFormHotKeyDef.h"

#include "ui_TFormHotKeyDef.h"

#include "core/session/DataModule.h"
#include "core/ui/MsgBox.h"
#include "core/grid/ExportToExcel.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridRoutines.h"
#include "core/print/ReportPrinting.h"


TFormHotKeyDef::TFormHotKeyDef(QWidget *owner, const QString &scope, Db &db)
    : QDialog(owner), ui(std::make_unique<Ui::TFormHotKeyDef>()), m_defs(db)
{
    ui->setupUi(this);
    setModal(true);
    m_defs.open();
    ui->DBGridEh1->setGridModel(&m_defs.rows());
    for (const HotKeyScope &s : m_defs.scopes()) ui->DBLookupComboBox_Range->addItem(s.fullName, s.shortName);
    // Called after the items are added and before the change signal is connected, so the first
    // scope is loaded only once.
    setScope(scope);
    connect(ui->DBLookupComboBox_Range, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) m_defs.setScope(ui->DBLookupComboBox_Range->itemData(i).toString());
    });
    connect(ui->tbSave, &QToolButton::clicked, this, &TFormHotKeyDef::tbSaveClick);
    connect(ui->tbPrint, &QToolButton::clicked, this, &TFormHotKeyDef::tbPrintClick);
    connect(ui->tbDC, &QToolButton::clicked, this, &TFormHotKeyDef::tbDCClick);
    connect(ui->tbExit, &QToolButton::clicked, this, &QDialog::reject);
}

TFormHotKeyDef::~TFormHotKeyDef() = default;

void TFormHotKeyDef::setScope(const QString &scope)
{
    const int at = ui->DBLookupComboBox_Range->findData(scope);
    // The blocker stops the combo's change signal from loading the scope a second time; it is
    // loaded directly below, even when findData gives -1 and the combo shows nothing.
    QSignalBlocker block(ui->DBLookupComboBox_Range);
    ui->DBLookupComboBox_Range->setCurrentIndex(at);
    m_defs.setScope(scope);
}

void TFormHotKeyDef::tbSaveClick()
{
    // The grid's open edit is posted first, otherwise the value being typed would not be saved.
    ui->DBGridEh1->postPendingEdit();
    m_defs.save(this);
}

void TFormHotKeyDef::tbPrintClick()
{
    // Title only, left-aligned, portrait A4.
    PrintDataSet(windowTitle(), QString(), QString(), 0, 0, 0, 9, ui->DBGridEh1, this);
}

void TFormHotKeyDef::tbDCClick()
{
    ExportToExcel(ui->DBGridEh1, windowTitle(), QStringLiteral("黑体"), 18, ExcelColumnsOf(m_defs.rows()));
}

void TFormHotKeyDef::done(int result)
{
    // Declining the question keeps the window open with its edits.
    if (HasUnsavedData(ui->DBGridEh1)
        && !AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示："), false))
        return;
    QDialog::done(result);
}

void EditHotKeys(const QString &scope, HotKeyTable *table, QWidget *owner)
{
    {
        // The inner block destroys the dialog before the table is read again.
        TFormHotKeyDef dlg(owner, scope, FormDM->MainConnection);
        dlg.exec();
    }
    // The table keeps its own scope when it has one; otherwise it takes the scope just edited.
    if (table) *table = OpenHotKeys(FormDM->MainConnection, table->scope.isEmpty() ? scope : table->scope);
}
