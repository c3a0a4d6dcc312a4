#include "documents/DocumentWindow.h"

#include "documents/DocumentHeaderPanel.h"
#include "documents/LineNavigator.h"

#include "core/grid/CustomFields.h"
#include "core/grid/GridLayout.h"
#include "core/grid/GridRoutines.h"
#include "core/grid/GridView.h"
#include "core/ui/BillNoBoxes.h"
#include "core/numbers/NumberText.h"
#include "core/session/DataModule.h"
#include "core/ui/RightChecks.h"
#include "core/session/SessionState.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/PickerLaunchers.h"
#include "core/ui/MsgBox.h"
#include "core/ui/NumberRefusals.h"
#include "core/ui/ToolButtons.h"
#include "masterdata/CachedListSave.h"
#include "masterdata/ListNavigator.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

DocumentWindow::DocumentWindow(const DocumentKind &kind, QWidget *parent, Db *db)
    : QWidget(parent), m_db(db ? *db : FormDM->MainConnection), m_kind(kind), m_model(m_db, kind)
{
    setObjectName(m_kind.windowName);
    setWindowTitle(m_kind.caption);
    buildWindow();

    // The grid: account-set labels and decimals, the custom fields, the
    // operator's layout; the columns of the line table come along unseen.
    m_grid->setGridModel(&m_model.lines());
    guarded([&] {
        if (m_kind.customFields) AddCustomFields(m_grid, m_db, QStringLiteral("0"));
        m_model.completeLineColumns();
        ApplyGridLayout(m_grid, m_db, Session().OperatorCode, m_kind.code);
    });
    // The goods name takes the room the columns leave.
    m_grid->setFillColumn(QStringLiteral("SPMC"));
    SetBCDOnSetText(m_model.lines(), CheckNumeric());
    m_grid->setFooter(QString(), QString());
    m_grid->setFooterText(QStringLiteral("SPBM"), QStringLiteral("合  计"));
    // Goods, quantity, Enter, price, Enter: the price (the quantity where
    // no price is shown) ends a line's entry, and the next goods follow.
    m_grid->setEnterStep(m_kind.quantityEntryColumn, QStringLiteral("DJ"));
    m_grid->setEnterStep(QStringLiteral("DJ"), QString());
    connect(m_grid, &GridView::entryEnded, this, [this](int row) {
        // The cell editor is still closing: move on once it has.
        QMetaObject::invokeMethod(this, [this, row] { lineEntryEnded(row); }, Qt::QueuedConnection);
    });

    m_header->setPickerDate(Session().WorkDate.isValid() ? Session().WorkDate : QDate::currentDate());
    AccumulateScans = DefaultIni().readBool(QStringLiteral("Public"), QStringLiteral("LJ"), true);
    if (m_kind.printable) GetPrintFormat();

    m_keys = new WindowKeyHandler(this, [this](int action) { hotKeyAction(action); });
    if (m_kind.hotKeys) guarded([&] { m_keys->setHotKeys(OpenHotKeys(m_db, m_kind.code)); });
    m_header->loadLists();

    connect(&m_model, &DocumentModel::totalsChanged, this, &DocumentWindow::updateFooters);
    connect(&m_model, &DocumentModel::refused, this, &ShowNumberRefusal);
    connect(&m_model, &DocumentModel::headerValueChanged, this, [this] {
        if (!m_header->isFilling()) refreshHeader();
    });
    connect(&m_model.lines(), &DocumentLines::goodsCodeTyped, this, [this](int row, const QString &text) {
        // The cell editor is still closing: fill the line once it has.
        QMetaObject::invokeMethod(
            this,
            [this, row, text] {
                if (row < 0 || row >= m_model.lineCount()) return;
                m_grid->setCurrentCell(row, QStringLiteral("SPBM"));
                FillSP(text, 2);
            },
            Qt::QueuedConnection);
    });
    connect(&m_model.lines(), &QAbstractItemModel::dataChanged, this, &DocumentWindow::updateCurrentGoodsName);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DocumentWindow::updateCurrentGoodsName);
    SetState();
}

DocumentWindow::~DocumentWindow() = default;

// ---- layout ---------------------------------------------------------------

void DocumentWindow::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    m_outer = outer;
    outer->setContentsMargins(4, 2, 4, 4);
    outer->setSpacing(4);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto tool = [this](const char *name, const QString &text, QStyle::StandardPixmap icon, auto slot) {
        QToolButton *b = AddToolButton(m_toolBar, QString::fromLatin1(name), text, icon);
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    m_tbSave = tool("tbSave", QStringLiteral("保存[&S]"), QStyle::SP_DialogSaveButton, &DocumentWindow::tbSaveClick);
    m_tbADD = tool("tbADD", QStringLiteral("新增[&A]"), QStyle::SP_FileIcon, &DocumentWindow::tbADDClick);
    m_tbDelete = tool("tbDelete", QStringLiteral("删除[&D]"), QStyle::SP_TrashIcon, &DocumentWindow::tbDeleteClick);
    m_tbDC = tool("tbDC", QStringLiteral("导出[&O]"), QStyle::SP_DialogOpenButton, &DocumentWindow::tbDCClick);
    if (m_kind.printable)
        m_tbPrint = tool("tbPrint", QStringLiteral("打印[&P]"), QStyle::SP_FileDialogDetailedView,
                         &DocumentWindow::tbPrintClick);
    tool("tbExit", QStringLiteral("退出[&E]"), QStyle::SP_DialogCloseButton, &DocumentWindow::tbExitClick);
    outer->addWidget(m_toolBar);

    auto *title = new QLabel(m_kind.caption, this);
    m_title = title;
    title->setObjectName(QStringLiteral("lbTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    outer->addWidget(title);

    outer->addWidget(buildHeaderPanel());

    // The line toolbar with the record navigator.
    m_lineTools = new QToolBar(this);
    m_lineTools->setObjectName(QStringLiteral("ToolBar2"));
    m_lineTools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(addLineTool(QStringLiteral("tbSZBL"), QStringLiteral("表栏[&M]")), &QToolButton::clicked, this,
            &DocumentWindow::tbSZBLClick);
    connect(addLineTool(QStringLiteral("tbHotKey"), QStringLiteral("热键[&R]")), &QToolButton::clicked, this,
            &DocumentWindow::tbHotKeyClick);
    if (!m_kind.importKey.isEmpty()) {
        QToolButton *import = addLineTool(QStringLiteral("tbImport"), QStringLiteral("导入[&I]"));
        connect(import, &QToolButton::clicked, this, &DocumentWindow::tbImportClick);
        MarkDisabledWhenAudited(import);
    }
    if (!m_kind.references.isEmpty()) {
        QToolButton *reference = addLineTool(QStringLiteral("tbCK"), QStringLiteral("参考[&K]"));
        if (m_kind.references.size() == 1 && m_kind.references.first().menuText.isEmpty()) {
            connect(reference, &QToolButton::clicked, this, &DocumentWindow::tbCKClick);
        } else {
            auto *menu = new QMenu(reference);
            menu->setObjectName(QStringLiteral("PopupMenu1"));
            for (int i = 0; i < m_kind.references.size(); ++i) {
                QAction *item = menu->addAction(m_kind.references[i].menuText);
                item->setObjectName(m_kind.references[i].menuName);
                connect(item, &QAction::triggered, this, [this, i] { takeReferenceLines(i); });
            }
            reference->setMenu(menu);
            reference->setPopupMode(QToolButton::InstantPopup);
        }
        MarkDisabledWhenAudited(reference);
    }
    auto *lineToolRow = new QHBoxLayout;
    lineToolRow->setSpacing(4);
    lineToolRow->addWidget(m_lineTools);
    lineToolRow->addStretch(1);
    QWidget *navigator = MakeLineNavigator(this, &m_navigator);
    lineToolRow->addWidget(navigator);
    outer->addLayout(lineToolRow);

    m_grid = new GridView(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    // Lines stay in their order: the titles do not sort them.
    m_grid->setTitleSorting(false);
    m_grid->installEventFilter(this);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        const int row = currentLine();
        if (row >= 0) ShowSPPicture(m_model.lines().value(row, QStringLiteral("SPBM")).toString(),
                                    pictureWarehouse());
    });
    outer->addWidget(m_grid, 1);
    ConnectNavigator(
        m_navigator, m_grid,
        [this] {
            if (!isEditable()) return;
            // Into lines sorted by a title, before the current line as shown.
            arrangeLinesAsShown();
            const int at = currentLine();
            const int row = m_model.insertLine(at < 0 ? m_model.lineCount() : at);
            if (row >= 0) m_grid->setCurrentCell(row, QStringLiteral("SPBM"));
        },
        [this] {
            if (isEditable()) m_model.removeLine(currentLine());
        });

    // Under the grid: the code-or-barcode box, the kind's own controls and
    // the goods name of the current line.
    m_lineBar = new QHBoxLayout;
    m_lineBar->setSpacing(6);
    auto *barcodeLabel = new QLabel(QStringLiteral("编码或条码："), this);
    m_barcode = new QLineEdit(this);
    m_barcode->setObjectName(QStringLiteral("Edit_TXM"));
    m_barcode->setMaxLength(50);
    m_barcode->setMinimumWidth(180);
    MarkNoEnterToTab(m_barcode);
    MarkDisabledWhenAudited(m_barcode);
    m_barcode->installEventFilter(this);
    barcodeLabel->setVisible(m_kind.barcodeBox);
    m_barcode->setVisible(m_kind.barcodeBox);
    m_lineBar->addWidget(barcodeLabel);
    m_lineBar->addWidget(m_barcode);
    m_lineBar->addSpacing(12);
    m_lineBar->addStretch(1);
    m_lineBar->addWidget(new QLabel(Session().GoodsTerm + QStringLiteral("名称："), this));
    m_goodsName = ReadOnlyBox(this, QStringLiteral("DBEdit_SPMC"), 240);
    m_lineBar->addWidget(m_goodsName);
    outer->addLayout(m_lineBar);

    // Bottom: maker, auditor and the audit buttons.
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    bottom->addWidget(new QLabel(QStringLiteral("制单人："), this));
    m_maker = ReadOnlyBox(this, QStringLiteral("DBEdit_ZDR"), 110);
    bottom->addWidget(m_maker);
    bottom->addSpacing(16);
    bottom->addWidget(new QLabel(QStringLiteral("审核人："), this));
    m_auditor = ReadOnlyBox(this, QStringLiteral("DBEdit_SHR"), 110);
    bottom->addWidget(m_auditor);
    bottom->addStretch(1);
    m_btOK = new QPushButton(QStringLiteral("审核通过(&T)"), this);
    m_btOK->setObjectName(QStringLiteral("btOK"));
    m_btNotOK = new QPushButton(QStringLiteral("取消审核(&Q)"), this);
    m_btNotOK->setObjectName(QStringLiteral("btNotOK"));
    m_btNotOK->setEnabled(false);
    for (QPushButton *b : {m_btOK, m_btNotOK}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(110);
        bottom->addWidget(b);
    }
    connect(m_btOK, &QPushButton::clicked, this, &DocumentWindow::btOKClick);
    connect(m_btNotOK, &QPushButton::clicked, this, &DocumentWindow::btNotOKClick);
    outer->addLayout(bottom);
    resize(1000, 640);
}

void DocumentWindow::addLineBarWidget(QWidget *widget)
{
    // Before the stretch that keeps the goods name to the right.
    m_lineBar->insertWidget(m_lineBar->count() - 3, widget);
}

void DocumentWindow::addUnderGrid(QWidget *widget)
{
    auto *outer = qobject_cast<QVBoxLayout *>(layout());
    outer->insertWidget(outer->indexOf(m_grid) + 1, widget);
}

QToolButton *DocumentWindow::addLineTool(const QString &objectName, const QString &text)
{
    return AddToolButton(m_lineTools, objectName, text);
}

// ---- the header panel -----------------------------------------------------------

// The number box drives the number entry below; the editors' edits run the
// kind's hooks, then the panel shows the header again.
QWidget *DocumentWindow::buildHeaderPanel()
{
    m_header = new DocumentHeaderPanel(m_kind, m_model, m_db, this);
    m_editId = m_header->numberBox();
    m_numberList = m_header->numberList();
    if (m_numberList)
        connect(m_numberList, &QComboBox::activated, this, [this] {
            m_idChanged = m_editId->text().trimmed() != m_model.billNo() || !m_model.isOpen();
            Edit_IDExit();
        });
    connect(m_editId, &QLineEdit::textChanged, this, [this] {
        if (!m_settingId) m_idChanged = true;
    });
    connect(m_editId, &QLineEdit::editingFinished, this, &DocumentWindow::Edit_IDExit);

    connect(m_header, &DocumentHeaderPanel::edited, this, [this](const QString &field) {
        guarded([&] { headerEdited(field); });
        refreshHeader();
    });
    connect(m_header, &DocumentHeaderPanel::codeListActivated, this, &DocumentWindow::codeListChosen);
    connect(m_header, &DocumentHeaderPanel::codeEntered, this, [this](const HeaderField &f, const QString &text) {
        if (isEditable()) guarded([&] { codeBoxEntered(f, text); });
        refreshHeader();
    });
    connect(m_header, &DocumentHeaderPanel::pickerClicked, this, [this](const HeaderField &f) {
        if (!settleNumberBox() || !m_model.isOpen()) return;
        guarded([&] { codeBoxPicker(f); });
        refreshHeader();
    });
    return m_header;
}

QDate DocumentWindow::pickerDate() const { return m_header->pickerDate(); }

QWidget *DocumentWindow::headerEditor(const QString &field) const { return m_header->editor(field); }

// The name of a chosen code follows the choice, whether the user chose or
// the program set the code of a new document.
void DocumentWindow::codeListChosen(const HeaderField &f, const QString &code)
{
    if (!isEditable() || code.isEmpty()) {
        refreshHeader();
        return;
    }
    m_header->takeCode(f, code);
    codeChosen(f);
    refreshHeader();
}

void DocumentWindow::refreshHeader()
{
    m_header->refresh();
    m_maker->setText(m_model.headerText(QStringLiteral("ZDR")));
    m_auditor->setText(m_model.headerText(QStringLiteral("SHR")));
}

// ---- number entry -------------------------------------------------------------

void DocumentWindow::setNumberBoxText(const QString &text)
{
    m_settingId = true;
    if (m_numberList) {
        // The list's current entry follows the shown number.
        const QSignalBlocker block(m_numberList);
        m_numberList->setCurrentIndex(m_numberList->findText(text, Qt::MatchExactly));
    }
    m_editId->setText(text);
    m_settingId = false;
    m_idChanged = false;
}

bool DocumentWindow::mayDropUnsaved()
{
    m_grid->postPendingEdit();
    if (!m_model.hasUnsavedData()) return true;
    return AskYesNo(QStringLiteral("当前单据的数据还没有保存，您确信要放弃所做的修改吗？"));
}

// A number typed into the box and not yet left is taken before any action.
// False when the user kept the shown document instead.
bool DocumentWindow::settleNumberBox()
{
    if (!m_idChanged) return true;
    const QString typed = m_editId->text();
    Edit_IDExit();
    return m_model.billNo() == typed || !m_model.isOpen();
}

void DocumentWindow::openNumber(const QString &number)
{
    // Asked before the box shows the other number.
    if (m_model.isOpen() && number != m_model.billNo() && !mayDropUnsaved()) return;
    m_dropAgreed = true;
    m_editId->setText(number); // sets the changed-marker
    m_idChanged = true;
    Edit_IDExit();
    m_dropAgreed = false;
}

void DocumentWindow::Edit_IDExit()
{
    if (!m_idChanged || m_inIdExit) return;
    m_idChanged = false;
    const QString number = m_editId->text().trimmed();
    if (m_model.isOpen() && number == m_model.billNo()) {
        setNumberBoxText(number);
        return;
    }
    m_inIdExit = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_inIdExit};

    // Another number drops what is shown: only with the user's consent.
    if (!m_dropAgreed && !mayDropUnsaved()) {
        setNumberBoxText(m_model.billNo());
        return;
    }
    m_model.close();
    setNumberBoxText(number);
    const auto refuse = [this] {
        m_model.close();
        setNumberBoxText(QString());
        refreshHeader();
        SetState();
    };
    if (number.isEmpty() || (m_kind.numberRights && CheckBillRight(m_kind.code, QStringLiteral("See")))) {
        refuse();
        return;
    }
    guarded([&] {
        const auto head = m_model.findHeader(number);
        if (head && head->text(QStringLiteral("ZDR")) != Session().OperatorName
            && CheckOtherRight(m_db, this, QStringLiteral("SEE_ALL_DJ"))) {
            refuse();
            return;
        }
        // A document of a warehouse the user may not see is told as a number
        // nobody has used, and neither opened nor made anew.
        if (head && !DocumentVisible(m_db, m_kind.code, number)) {
            refuse();
            MsgBox(this, DocumentNotFoundText(number), QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
            return;
        }
        if (!head && m_kind.numberRights && CheckBillRight(m_kind.code, QStringLiteral("Add"))) {
            refuse();
            return;
        }
        if (head) {
            m_model.load(number);
            refreshHeader();
            if (m_model.lineCount() > 0) m_grid->setCurrentCell(0, QStringLiteral("SPBM"));
        } else {
            QVariantMap values = newDocumentValues();
            for (const HeaderField &f : m_kind.headerFields) {
                if (f.defaultValue == HeaderField::Default::DefaultWarehouse) values.insert(f.field, Session().DefaultCK);
                else if (f.defaultValue == HeaderField::Default::Operator) values.insert(f.field, Session().OperatorCode);
            }
            m_model.createNew(number, values);
            if (!m_kind.newKeepsDate)
                m_header->setPickerDate(Session().WorkDate.isValid() ? Session().WorkDate : QDate::currentDate());
            // The names of the preset codes, as a choice of them gives.
            for (const HeaderField &f : m_kind.headerFields)
                if (f.editor == HeaderField::Editor::CodeList && f.defaultValue != HeaderField::Default::None)
                    codeListChosen(f, m_model.headerText(f.field));
            refreshHeader();
            newDocumentCreated();
            refreshHeader();
            m_grid->setCurrentCell(0, QStringLiteral("SPBM"));
        }
    });
    SetState();
}

void DocumentWindow::priorDocument()
{
    if (!settleNumberBox()) return;
    guarded([&] { openNumber(GetNearBillNo(m_db, m_kind.code, m_editId->text(), QStringLiteral("prior"))); });
}

void DocumentWindow::nextDocument()
{
    if (!settleNumberBox()) return;
    guarded([&] { openNumber(GetNearBillNo(m_db, m_kind.code, m_editId->text(), QStringLiteral("next"))); });
}

void DocumentWindow::tbADDClick()
{
    if (!settleNumberBox()) return;
    bool created = false;
    guarded([&] {
        const QString number = GetNewBillNo(m_db, m_kind.code);
        // An unsaved new document already holds the next number: 新增 drops
        // it for an empty one, with the user's consent to drop it (the
        // window stays open, so closing's question would mislead).
        if (m_model.isOpen() && number == m_model.billNo()) {
            m_grid->postPendingEdit();
            if (m_model.hasUnsavedData() && !AskYesNo(QStringLiteral("数据还没有保存，您确信要放弃吗？"))) return;
            m_model.close();
        }
        openNumber(number);
        created = m_model.isNew() && m_model.billNo() == number;
    });
    // The next scan or typed code goes into the first line, not into the
    // number box or a header list that had the focus; a kind whose new
    // document starts without lines gets its first one here.
    if (created && isEditable() && m_model.lineCount() == 0) m_model.appendLine();
    if (created) focusGoodsCell(0);
}

void DocumentWindow::arrangeLinesAsShown()
{
    if (m_grid->sortColumn() >= 0 && isEditable())
        m_model.lines().arrangeRows(ShownRowOrder(m_grid, m_model.lines()));
}

void DocumentWindow::focusGoodsCell(int row)
{
    m_grid->setFocus();
    if (row >= 0 && row < m_model.lineCount()) m_grid->setCurrentCell(row, QStringLiteral("SPBM"));
}

// After a refused write: when another workstation has deleted the document
// or audited it (or cancelled its audit) since it was read, the window
// shows it as stored now, or no document when it is gone, instead of what
// it read.
void DocumentWindow::reloadWhenStale()
{
    if (!m_model.storedStateChanged()) return;
    reloadDocument();
}

void DocumentWindow::reloadDocument()
{
    const QString number = m_model.billNo();
    guarded([&] {
        if (m_model.load(number)) {
            refreshHeader();
            if (m_model.lineCount() > 0) m_grid->setCurrentCell(0, QStringLiteral("SPBM"));
        } else {
            m_model.close();
            setNumberBoxText(QString());
        }
    });
    SetState();
}

// ---- state ---------------------------------------------------------------------

void DocumentWindow::SetState()
{
    const bool open = m_model.isOpen();
    const bool audited = m_model.isAudited();
    m_btOK->setEnabled(open && !audited);
    m_btNotOK->setEnabled(open && audited);
    // Without a document the document actions have nothing to act on.
    for (QToolButton *b : {m_tbSave, m_tbDelete, m_tbDC, m_tbPrint})
        if (b) b->setEnabled(open); // a kind without printing has no print button
    EnableEditControls(this, open && !audited);
    SetEditColumnsReadOnly(m_grid, audited || !open);
    refreshHeader();
    updateFooters();
    updateCurrentGoodsName();
}

void DocumentWindow::Calculate() { m_model.calculate(); }

void DocumentWindow::updateFooters()
{
    const bool open = m_model.isOpen() && m_model.lineCount() > 0;
    m_grid->setFooterText(QStringLiteral("SL"),
                          open ? FormatNum(12, Session().QtyDecimals, false, m_model.sumSL()) : QString());
    m_grid->setFooterText(QStringLiteral("JE"), open ? FormatNum(12, 2, false, m_model.sumJE()) : QString());
}

int DocumentWindow::currentLine() const { return m_grid->currentSourceRow(); }

void DocumentWindow::updateCurrentGoodsName()
{
    const int row = currentLine();
    m_goodsName->setText(row >= 0 ? m_model.lines().value(row, QStringLiteral("SPMC")).toString() : QString());
}

void DocumentWindow::addPanelBelowLines(QWidget *panel)
{
    m_outer->insertWidget(m_outer->count() - 1, panel);
}

void DocumentWindow::warnAt(const QString &field, const QString &text)
{
    MsgBox(this, text, QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
    if (QWidget *editor = headerEditor(field)) editor->setFocus();
}

bool DocumentWindow::guarded(const std::function<void()> &work) { return RunGuarded(this, work); }

// The warehouse whose stock the goods picture shows: the one the lines are
// taken from (a transfer's source), else the header's CKBM.
QString DocumentWindow::pictureWarehouse() const
{
    const bool moves = m_kind.stockEffect && !m_kind.stockEffect->flagOnly();
    return m_model.headerText(moves ? m_kind.stockEffect->legs.first().warehouseColumn : QStringLiteral("CKBM"));
}

// ---- keys of the grid and the barcode box, closing -----------------------------------

bool DocumentWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (watched == m_grid) {
            // Lines are added and removed by the navigator and goods entry only.
            if (k->key() == Qt::Key_Insert
                || (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)))
                return true;
        } else if (watched == m_barcode && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            barcodeBoxEntered();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DocumentWindow::tbExitClick() { close(); }

void DocumentWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A new window starts in its number box, so that the focus, and with
    // it the active window, is this one.
    if (m_firstShow) {
        m_firstShow = false;
        m_editId->setFocus();
    }
}

bool DocumentWindow::FormCloseQuery()
{
    m_grid->postPendingEdit();
    return !m_model.hasUnsavedData() || AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"));
}

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    // In the main window the sub-window has asked already.
    if (!MdiSubWindowOf(this) && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    saveSettings();
    m_model.close();
    event->accept();
}
