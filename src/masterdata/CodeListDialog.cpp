/*
 * Describes four flat code lists and builds the dialog they share. Each kind function fills a
 * FlatListKind with table, window name, caption, close question, columns and the values of new
 * rows; the three coded lists share codedKind. The CodeListDialog constructor lays out the
 * toolbar, the navigator and a grid over the FlatCodeList's model, then loads the rows. Insert and
 * delete from the navigator go through the list, so its rules apply. save checks required values
 * in the shown order before writing, and done asks before closing with unsaved edits.
 */
#include "masterdata/CodeListDialog.h"

#include "core/codes/PinyinInitials.h"
#include "core/grid/ExportToExcel.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridRoutines.h"
#include "core/grid/GridView.h"
#include "core/print/ReportPrinting.h"
#include "core/session/DataModule.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "masterdata/CachedListSave.h"
#include "masterdata/ListNavigator.h"
#include "masterdata/ListWindowParts.h"
#include "core/ui/ToolButtons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>

KG_REGISTER_MENU_DIALOG(ZL_ZW, TFormZL_ZW)
KG_REGISTER_MENU_DIALOG(ZL_ZJFS, TFormZL_ZJFS)
KG_REGISTER_MENU_DIALOG(ZL_SYZT, TFormZL_SYZT)
KG_REGISTER_MENU_DIALOG(ZL_PY, TFormZL_PY)

namespace {
GridColumn textColumn(const char *field, const char16_t *title, int width)
{
    return GridColumn::text(QString::fromLatin1(field), QString::fromUtf16(title)).asEditable().withWidth(width);
}
GridColumn flagColumn(const char *field, const char16_t *title)
{
    // A check-box column of width 60 built on an editable text column.
    return textColumn(field, title, 60).asCheckBox();
}

FlatListKind codedKind(const char *table, const char *window, const QString &caption, const QString &question)
{
    FlatListKind k;
    k.table = QString::fromLatin1(table);
    k.windowName = QString::fromLatin1(window);
    k.caption = caption;
    k.closeQuestion = question;
    // The order UseStateListKind relies on when it inserts at index 2.
    k.columns = {textColumn("BM", u"编码", 80), textColumn("MC", u"名称", 200), flagColumn("QY_FLAG", u"启用")};
    // New rows start with QY_FLAG ticked.
    k.newRowValues = {{QStringLiteral("QY_FLAG"), QStringLiteral("T")}};
    return k;
}
} // namespace

FlatListKind PositionListKind()
{
    FlatListKind k = codedKind("BM_ZW", "FormZL_ZW", QStringLiteral("职务资料"), QStringLiteral("数据还没有保存，您确信要退出吗？"));
    k.uses.catalogColumns = {QStringLiteral("ZW")};
    k.uses.caption = QStringLiteral("职务");
    return k;
}

FlatListKind AcquisitionListKind()
{
    FlatListKind k = codedKind("BM_ZJFS", "FormZL_ZJFS", QStringLiteral("增加方式"), QStringLiteral("数据没有保存，您确信要退出吗"));
    k.uses.catalogColumns = {QStringLiteral("ZJFS")};
    k.uses.caption = QStringLiteral("增加方式");
    return k;
}

FlatListKind UseStateListKind()
{
    FlatListKind k = codedKind("BM_SYZT", "FormZL_SYZT", QStringLiteral("使用状态"), QStringLiteral("数据没有保存，您确信要退出吗"));
    // Index 2 puts it between MC and QY_FLAG, giving BM, MC, JTZJ, QY_FLAG; new rows leave it
    // unticked.
    k.columns.insert(2, flagColumn("JTZJ", u"计提折旧"));
    k.newRowValues.insert(QStringLiteral("JTZJ"), QStringLiteral("F"));
    k.uses.catalogColumns = {QStringLiteral("SYZT")};
    k.uses.caption = QStringLiteral("使用状态");
    return k;
}

FlatListKind PinyinTableKind()
{
    FlatListKind k;
    k.table = QStringLiteral("GG_HZ");
    k.windowName = QStringLiteral("FormZL_PY");
    k.caption = QStringLiteral("拼音首字");
    k.closeQuestion = QStringLiteral("数据还没有保存，您确信要退出吗？");
    k.columns = {textColumn("HZ", u"汉字", 80), textColumn("SZM", u"首字母", 120)};
    k.keyField = QStringLiteral("HZ");
    // Not a coded list: insertRow puts the cursor on the key field HZ rather than MC.
    k.coded = false;
    // One character, and its initial in upper case as the built-in tables
    // give them, so that searches by initials find it.
    k.widths = {{QStringLiteral("HZ"), 1}};
    k.upperFields = {QStringLiteral("SZM")};
    // The initials of names read the table as saved.
    k.afterSave = [](const Db &db) { ReloadHzTable(db); };
    return k;
}

CodeListDialog::CodeListDialog(QWidget *owner, Db &db, FlatListKind kind) : QDialog(owner), m_list(db, std::move(kind))
{
    setObjectName(m_list.kind().windowName);
    setWindowTitle(m_list.kind().caption);
    // Message boxes raised by the list's rules while it checks edits are parented on this dialog.
    m_list.setMessageOwner(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *toolbar = new QHBoxLayout;
    connect(AddToolButton(this, toolbar, "tbSave", QStringLiteral("保存[&S]")), &QToolButton::clicked, this,
            &CodeListDialog::tbSaveClick);
    connect(AddToolButton(this, toolbar, "tbDC", QStringLiteral("导出[&O]")), &QToolButton::clicked, this,
            &CodeListDialog::tbDCClick);
    connect(AddToolButton(this, toolbar, "tbPrint", QStringLiteral("打印[&P]")), &QToolButton::clicked, this,
            &CodeListDialog::tbPrintClick);
    // reject passes through done, so the exit button also asks about unsaved data.
    connect(AddToolButton(this, toolbar, "tbExit", QStringLiteral("退出[&E]")), &QToolButton::clicked, this,
            &QDialog::reject);
    toolbar->addStretch(1);
    layout->addLayout(toolbar);
    NavigatorButtons navigatorButtons;
    QWidget *navigator = MakeNavigator(this, &navigatorButtons);
    auto *navigatorRow = new QHBoxLayout;
    navigatorRow->addWidget(navigator);
    navigatorRow->addStretch(1);
    layout->addLayout(navigatorRow);
    m_grid = new GridView(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setGridModel(&m_list.model());
    StretchWidestColumn(m_grid);
    layout->addWidget(m_grid, 1);
    // Insert and delete run inside RunGuarded, so a database error from the list's rules becomes
    // an error box instead of leaving the slot.
    ConnectNavigator(
        navigatorButtons, m_grid, [this] { RunGuarded(this, [this] { insertRow(); }); },
        [this] { RunGuarded(this, [this] { deleteRow(); }); });

    // A load failure is reported in a box and the dialog is still built.
    RunGuarded(this, [this] { m_list.load(); });
    setFixedSize(460, 420);
}

void CodeListDialog::insertRow()
{
    const int row = m_list.addRow();
    // Coded lists put the cursor on MC, the pinyin table on its key field HZ.
    m_grid->setCurrentCell(row, m_list.kind().coded ? QStringLiteral("MC") : m_list.kind().keyField);
    m_grid->setFocus();
}

void CodeListDialog::deleteRow()
{
    // The grid's current row mapped to a model row; with no current row it is negative and nothing
    // is removed.
    const int row = m_grid->currentSourceRow();
    if (row >= 0) m_list.removeRow(row);
}

bool CodeListDialog::save()
{
    // A value still open in a cell editor is posted first, so the check and the write both see it.
    m_grid->postPendingEdit();
    const MissingValue missing = m_list.findMissing(ShownRowOrder(m_grid, m_list.model()));
    // A wording of its own instead of MissingValueText's default; the cursor is left on the empty
    // cell.
    if (ShowMissingValue(this, m_grid, missing, QStringLiteral("当前行[") + missing.label + QStringLiteral("]还没有填呢！")))
        return false;
    const QString error = m_list.save();
    if (!error.isEmpty()) {
        ErrorBox(this, QStringLiteral("保存失败！"), error);
        return false;
    }
    MsgBox(this, QStringLiteral("保存成功！"));
    return true;
}

void CodeListDialog::done(int result)
{
    // Every way of closing passes here; answering No keeps the dialog open with its edits.
    if (HasUnsavedData(m_grid) && !AskYesNo(m_list.kind().closeQuestion)) return;
    QDialog::done(result);
}

void CodeListDialog::tbDCClick() { ExportToExcel(m_grid, windowTitle(), QStringLiteral("黑体"), 18, ExcelColumnsOf(m_list.model())); }

void CodeListDialog::tbPrintClick() { PrintDataSet(windowTitle(), QString(), QString(), 0, 0, 1, 9, m_grid, this); }

// Without a Db these constructors use the main connection of FormDM.
TFormZL_ZW::TFormZL_ZW(QWidget *owner) : TFormZL_ZW(owner, FormDM->MainConnection) {}
TFormZL_ZJFS::TFormZL_ZJFS(QWidget *owner) : TFormZL_ZJFS(owner, FormDM->MainConnection) {}
TFormZL_SYZT::TFormZL_SYZT(QWidget *owner) : TFormZL_SYZT(owner, FormDM->MainConnection) {}
TFormZL_PY::TFormZL_PY(QWidget *owner) : TFormZL_PY(owner, FormDM->MainConnection) {}
