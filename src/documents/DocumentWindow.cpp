#include "documents/DocumentWindow.h"

#include "documents/LineNavigator.h"

#include "core/codes/CodeLists.h"
#include "core/grid/CustomFields.h"
#include "core/grid/GridLayout.h"
#include "core/grid/GridRoutines.h"
#include "core/grid/GridView.h"
#include "core/ui/BillNoBoxes.h"
#include "core/numbers/NumberText.h"
#include "core/session/DataModule.h"
#include "core/print/PrintFormatSetup.h"
#include "core/session/Rights.h"
#include "core/session/SessionState.h"
#include "core/grid/TFormSetDisplayStyle.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/PickerLaunchers.h"
#include "core/ui/TFormHotKeyDef.h"
#include "core/ui/MsgBox.h"
#include "core/ui/NumberRefusals.h"
#include "masterdata/CachedListSave.h"
#include "masterdata/ListNavigator.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The warehouse whose stock the goods picture shows: the one the lines are
// taken from (a transfer's source), else the header's CKBM.
QString pictureWarehouse(const DocumentKind &kind, const DocumentModel &model)
{
    return model.headerText(kind.stock.warehouseFields.value(0, QStringLiteral("CKBM")));
}

QLineEdit *readOnlyBox(QWidget *parent, const QString &objectName, int width)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMinimumWidth(width);
    return box;
}

QLabel *caption(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text + QStringLiteral("："), parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QString key(const QString &field) { return field.toUpper(); }
} // namespace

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

    m_date->setDate(Session().WorkDate.isValid() ? Session().WorkDate : QDate::currentDate());
    AccumulateScans = DefaultIni().readBool(QStringLiteral("Public"), QStringLiteral("LJ"), true);
    if (m_kind.printable) GetPrintFormat();

    m_keys = new WindowKeyHandler(this, [this](int action) { hotKeyAction(action); });
    if (m_kind.hotKeys) guarded([&] { m_keys->setHotKeys(OpenHotKeys(m_db, m_kind.code)); });
    loadLists();

    connect(&m_model, &DocumentModel::totalsChanged, this, &DocumentWindow::updateFooters);
    connect(&m_model, &DocumentModel::refused, this, &ShowNumberRefusal);
    connect(&m_model, &DocumentModel::headerValueChanged, this, [this] {
        if (!m_filling) refreshHeader();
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
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_toolBar->addWidget(b);
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    tool("tbSave", QStringLiteral("保存[&S]"), QStyle::SP_DialogSaveButton, &DocumentWindow::tbSaveClick);
    tool("tbADD", QStringLiteral("新增[&A]"), QStyle::SP_FileIcon, &DocumentWindow::tbADDClick);
    tool("tbDelete", QStringLiteral("删除[&D]"), QStyle::SP_TrashIcon, &DocumentWindow::tbDeleteClick);
    tool("tbDC", QStringLiteral("导出[&O]"), QStyle::SP_DialogOpenButton, &DocumentWindow::tbDCClick);
    if (m_kind.printable)
        tool("tbPrint", QStringLiteral("打印[&P]"), QStyle::SP_FileDialogDetailedView, &DocumentWindow::tbPrintClick);
    tool("tbExit", QStringLiteral("退出[&E]"), QStyle::SP_DialogCloseButton, &DocumentWindow::tbExitClick);
    outer->addWidget(m_toolBar);

    auto *title = new QLabel(m_kind.caption, this);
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
    connect(addLineTool(QStringLiteral("tbSZBL"), QStringLiteral("表栏[&B]")), &QToolButton::clicked, this,
            &DocumentWindow::tbSZBLClick);
    connect(addLineTool(QStringLiteral("tbHotKey"), QStringLiteral("热键[&H]")), &QToolButton::clicked, this,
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
    QWidget *navigator = MakeLineNavigator(this);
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
                                    pictureWarehouse(m_kind, m_model));
    });
    outer->addWidget(m_grid, 1);
    ConnectNavigator(
        navigator, m_grid,
        [this] {
            if (!isEditable()) return;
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
    m_goodsName = readOnlyBox(this, QStringLiteral("DBEdit_SPMC"), 240);
    m_lineBar->addWidget(m_goodsName);
    outer->addLayout(m_lineBar);

    // Bottom: maker, auditor and the audit buttons.
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    bottom->addWidget(new QLabel(QStringLiteral("制单人："), this));
    m_maker = readOnlyBox(this, QStringLiteral("DBEdit_ZDR"), 110);
    bottom->addWidget(m_maker);
    bottom->addSpacing(16);
    bottom->addWidget(new QLabel(QStringLiteral("审核人："), this));
    m_auditor = readOnlyBox(this, QStringLiteral("DBEdit_SHR"), 110);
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

QWidget *DocumentWindow::buildHeaderPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelHead"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    constexpr int kPerRow = 3;

    QWidget *numberBox = nullptr;
    if (m_kind.numberList) {
        // ComboBox1: the typed number, or one chosen from the stored ones.
        m_numberList = new QComboBox(panel);
        m_numberList->setObjectName(QStringLiteral("ComboBox1"));
        m_numberList->setEditable(true);
        m_numberList->setInsertPolicy(QComboBox::NoInsert);
        m_numberList->setMinimumWidth(170);
        m_numberList->setMaxVisibleItems(20);
        m_editId = m_numberList->lineEdit();
        connect(m_numberList, &QComboBox::activated, this, [this] {
            m_idChanged = m_editId->text().trimmed() != m_model.billNo() || !m_model.isOpen();
            Edit_IDExit();
        });
        numberBox = m_numberList;
    } else {
        m_editId = new QLineEdit(panel);
        m_editId->setObjectName(QStringLiteral("Edit_ID"));
        m_editId->setMinimumWidth(150);
        numberBox = m_editId;
    }
    m_editId->setMaxLength(30);
    connect(m_editId, &QLineEdit::textChanged, this, [this] {
        if (!m_settingId) m_idChanged = true;
    });
    connect(m_editId, &QLineEdit::editingFinished, this, &DocumentWindow::Edit_IDExit);

    struct Cell {
        QString label;
        QWidget *editor;
        bool fullRow;
    };
    QVector<Cell> cells{{QStringLiteral("单据编号"), numberBox, false}};
    for (const HeaderField &f : m_kind.headerFields) cells << Cell{f.label, buildHeaderField(f), f.fullRow};

    int row = 0, col = 0;
    for (const Cell &c : cells) {
        if (c.fullRow && col > 0) {
            ++row;
            col = 0;
        }
        grid->addWidget(caption(panel, c.label), row, col * 2, c.fullRow ? Qt::AlignTop : Qt::Alignment());
        grid->addWidget(c.editor, row, col * 2 + 1, 1, c.fullRow ? kPerRow * 2 : 1);
        if (c.fullRow || ++col == kPerRow) {
            ++row;
            col = 0;
        }
    }
    // The fields keep their widths from the left; the room to spare stays
    // on the right.
    grid->setColumnStretch(kPerRow * 2, 1);
    return panel;
}

QWidget *DocumentWindow::buildHeaderField(const HeaderField &f)
{
    auto *box = new QWidget(this);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    switch (f.editor) {
    case HeaderField::Editor::Date:
        if (f.field != QLatin1String("RQ")) {
            auto *picker = new QDateEdit(box);
            picker->setObjectName(f.editorName);
            picker->setCalendarPopup(true);
            picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            picker->setMinimumWidth(120);
            const QDate work = Session().WorkDate.isValid() ? Session().WorkDate : QDate::currentDate();
            picker->setDate(work.addDays(f.dateOffsetDays));
            MarkDisabledWhenAudited(picker);
            connect(picker, &QDateEdit::dateChanged, this, [this, f](const QDate &d) {
                if (!m_filling && isEditable()) m_model.setHeaderValue(f.field, d.startOfDay());
            });
            h->addWidget(picker);
            h->addStretch(1);
            m_editors.insert(key(f.field), picker);
            break;
        }
        {
        m_date = new QDateEdit(box);
        m_date->setObjectName(f.editorName);
        m_date->setCalendarPopup(true);
        m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        m_date->setMinimumWidth(120);
        MarkDisabledWhenAudited(m_date);
        connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate &d) {
            // Kept in the header at once, so that a changed date counts as
            // an unsaved edit.
            if (m_filling || !isEditable()) return;
            m_model.setHeaderValue(QStringLiteral("RQ"), d.startOfDay());
            guarded([&] { headerEdited(QStringLiteral("RQ")); });
            refreshHeader();
        });
        h->addWidget(m_date);
        h->addStretch(1);
        m_editors.insert(key(f.field), m_date);
        break;
    }
    case HeaderField::Editor::CodeList: {
        auto *combo = new QComboBox(box);
        combo->setObjectName(f.editorName);
        auto *list = new QStandardItemModel(0, 2, combo);
        combo->setModel(list);
        auto *view = new QTableView(combo);
        view->horizontalHeader()->hide();
        view->verticalHeader()->hide();
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setShowGrid(false);
        view->horizontalHeader()->setStretchLastSection(true);
        view->setMinimumWidth(260);
        combo->setView(view);
        combo->setModelColumn(0);
        combo->setMinimumWidth(90);
        if (f.fixed) combo->setEnabled(false);
        else MarkDisabledWhenAudited(combo);
        connect(combo, &QComboBox::activated, this, [this, f, combo](int index) {
            codeListChosen(f, combo->itemData(index, Qt::UserRole).toString());
        });
        h->addWidget(combo);
        m_editors.insert(key(f.field), combo);
        if (!f.nameField.isEmpty()) {
            QLineEdit *name = readOnlyBox(box, f.nameEditorName, 130);
            h->addWidget(name, 1);
            m_nameBoxes.insert(key(f.field), name);
        }
        break;
    }
    case HeaderField::Editor::CodeBox: {
        auto *code = new QLineEdit(box);
        code->setObjectName(f.editorName);
        code->setMaximumWidth(110);
        MarkDisabledWhenAudited(code);
        auto *button = new QToolButton(box);
        button->setObjectName(f.buttonName);
        button->setText(QStringLiteral("…"));
        button->setToolTip(QStringLiteral("选择") + f.label);
        MarkDisabledWhenAudited(button);
        connect(code, &QLineEdit::editingFinished, this, [this, f, code] {
            if (m_filling || !code->isModified()) return;
            code->setModified(false);
            const QString text = code->text().trimmed();
            if (isEditable()) guarded([&] { codeBoxEntered(f, text); });
            refreshHeader();
        });
        connect(button, &QToolButton::clicked, this, [this, f] {
            if (!settleNumberBox() || !m_model.isOpen()) return;
            guarded([&] { codeBoxPicker(f); });
            refreshHeader();
        });
        h->addWidget(code);
        h->addWidget(button);
        m_editors.insert(key(f.field), code);
        if (!f.nameField.isEmpty()) {
            QLineEdit *name = readOnlyBox(box, f.nameEditorName, 180);
            h->addWidget(name, 1);
            m_nameBoxes.insert(key(f.field), name);
        }
        break;
    }
    case HeaderField::Editor::Text: {
        auto *text = new QLineEdit(box);
        text->setObjectName(f.editorName);
        if (f.maxLength > 0) text->setMaxLength(f.maxLength);
        text->setMinimumWidth(120);
        MarkDisabledWhenAudited(text);
        connect(text, &QLineEdit::textEdited, this, [this, f](const QString &value) {
            if (!m_filling && isEditable()) m_model.setHeaderValue(f.field, value);
        });
        h->addWidget(text, 1);
        m_editors.insert(key(f.field), text);
        break;
    }
    case HeaderField::Editor::Flag: {
        auto *check = new QCheckBox(box); // the caption beside it names it
        check->setObjectName(f.editorName);
        if (!f.editableWhenAudited) MarkDisabledWhenAudited(check);
        connect(check, &QCheckBox::clicked, this, [this, f](bool on) {
            if (m_filling || !m_model.isOpen() || (!f.editableWhenAudited && !isEditable())) return;
            m_model.setHeaderValue(f.field, on ? QStringLiteral("T") : QStringLiteral("F"));
        });
        h->addWidget(check);
        h->addStretch(1);
        m_editors.insert(key(f.field), check);
        break;
    }
    case HeaderField::Editor::Memo: {
        m_memo = new QPlainTextEdit(box);
        m_memo->setObjectName(f.editorName);
        m_memo->setToolTip(QStringLiteral("Ctrl+Enter 换行"));
        m_memo->setFixedHeight(44);
        connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
            if (m_filling || !m_model.isOpen()) return;
            QString text = m_memo->toPlainText();
            if (text.size() > 250) {
                text.truncate(250);
                const QSignalBlocker block(m_memo);
                m_memo->setPlainText(text);
                m_memo->moveCursor(QTextCursor::End);
            }
            m_filling = true;
            m_model.setHeaderValue(QStringLiteral("BZ"), text);
            m_filling = false;
        });
        h->addWidget(m_memo);
        m_editors.insert(key(f.field), m_memo);
        break;
    }
    case HeaderField::Editor::Number: {
        auto *combo = new QComboBox(box);
        combo->setObjectName(f.editorName);
        combo->setEditable(true);
        combo->addItems(f.items);
        combo->setValidator(new QIntValidator(0, 99999, combo));
        combo->setMinimumWidth(70);
        MarkDisabledWhenAudited(combo);
        const auto take = [this, f, combo] {
            if (m_filling || !isEditable()) return;
            const int value = combo->currentText().trimmed().toInt();
            if (m_model.headerValue(f.field).toInt() == value && !m_model.headerValue(f.field).isNull()) return;
            m_model.setHeaderValue(f.field, value);
            guarded([&] { headerEdited(f.field); });
            refreshHeader();
        };
        connect(combo, &QComboBox::activated, this, take);
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this, take);
        h->addWidget(combo);
        m_editors.insert(key(f.field), combo);
        if (!f.nameField.isEmpty()) {
            QLineEdit *shown = readOnlyBox(box, f.nameEditorName, 100);
            h->addWidget(shown, 1);
            m_nameBoxes.insert(key(f.field), shown);
        }
        break;
    }
    }
    return box;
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
    auto *b = new QToolButton(this);
    b->setObjectName(objectName);
    b->setText(text);
    m_lineTools->addWidget(b);
    return b;
}

QDate DocumentWindow::pickerDate() const { return m_date ? m_date->date() : QDate(); }

QWidget *DocumentWindow::headerEditor(const QString &field) const { return m_editors.value(key(field)); }

// ---- lists of the header ------------------------------------------------------

void DocumentWindow::loadLists()
{
    if (m_numberList)
        guarded([&] {
            for (const DbRow &r : m_db.rows(QStringLiteral("select ID from ") + m_kind.headerTable()
                                            + QStringLiteral(" order by ") + m_db.byteOrder(QStringLiteral("ID"))))
                m_numberList->addItem(r.text(QStringLiteral("ID")));
            m_numberList->setCurrentIndex(-1);
        });
    guarded([&] {
        for (const HeaderField &f : m_kind.headerFields) {
            if (f.editor != HeaderField::Editor::CodeList) continue;
            switch (f.list) {
            case HeaderField::List::Warehouses: m_lists.insert(key(f.field), OpenWarehouseList(m_db)); break;
            case HeaderField::List::Departments: m_lists.insert(key(f.field), OpenDeptList(m_db)); break;
            case HeaderField::List::Employees:
                if (!f.listFilterField.isEmpty()) {
                    m_listFilters.insert(key(f.field), QString());
                    m_lists.insert(key(f.field), {});
                    break;
                }
                m_lists.insert(key(f.field),
                               f.withOperator
                                   ? OpenOperatorList(m_db, QStringLiteral("select BM,MC from BM_YG where QY_FLAG='T' order by BM"))
                                   : m_db.rows(QStringLiteral("select BM,MC from BM_YG where QY_FLAG='T' order by BM")));
                break;
            case HeaderField::List::None: break;
            }
            fillCodeList(f);
        }
    });
}

void DocumentWindow::fillCodeList(const HeaderField &f)
{
    auto *combo = qobject_cast<QComboBox *>(headerEditor(f.field));
    if (!combo) return;
    auto *list = qobject_cast<QStandardItemModel *>(combo->model());
    const QSignalBlocker block(combo);
    list->removeRows(0, list->rowCount());
    for (const DbRow &r : m_lists.value(key(f.field))) {
        auto *code = new QStandardItem(r.text(QStringLiteral("BM")));
        code->setData(r.text(QStringLiteral("BM")), Qt::UserRole);
        list->appendRow({code, new QStandardItem(r.text(QStringLiteral("MC")))});
    }
    combo->setCurrentIndex(-1);
    if (auto *view = qobject_cast<QTableView *>(combo->view())) view->resizeColumnToContents(0);
}

// The name of a chosen code follows the choice, whether the user chose or
// the program set the code of a new document.
void DocumentWindow::codeListChosen(const HeaderField &f, const QString &code)
{
    if (!isEditable() || code.isEmpty()) {
        refreshHeader();
        return;
    }
    QString name;
    for (const DbRow &r : m_lists.value(key(f.field)))
        if (r.text(QStringLiteral("BM")) == code) name = r.text(QStringLiteral("MC")).trimmed();
    m_filling = true;
    m_model.setHeaderValue(f.field, code);
    if (!f.nameField.isEmpty()) m_model.setHeaderValue(f.nameField, name);
    m_filling = false;
    if (f.setsDefaultWarehouse) Session().DefaultCK = code;
    codeChosen(f);
    refreshHeader();
}

// An employee list limited to a department is read again when the
// department in the header is another than the one it was read for.
void DocumentWindow::followListFilter(const HeaderField &f)
{
    if (f.listFilterField.isEmpty()) return;
    const QString dept = m_model.isOpen() ? m_model.headerText(f.listFilterField) : QString();
    if (m_listFilters.value(key(f.field)) == dept && m_lists.contains(key(f.field))) return;
    m_listFilters.insert(key(f.field), dept);
    QVector<DbRow> rows;
    if (!dept.isEmpty())
        guarded([&] {
            rows = m_db.rows(QStringLiteral("select BM,MC from BM_YG where QY_FLAG='T' and SSBM=? order by BM"), {dept});
        });
    m_lists.insert(key(f.field), rows);
    fillCodeList(f);
}

void DocumentWindow::showCodeListValue(const HeaderField &f)
{
    auto *combo = qobject_cast<QComboBox *>(headerEditor(f.field));
    if (!combo) return;
    followListFilter(f);
    const QString code = m_model.headerText(f.field);
    int index = -1;
    for (int i = 0; i < combo->count() && !code.isEmpty(); ++i)
        if (combo->itemData(i, Qt::UserRole).toString() == code) index = i;
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

void DocumentWindow::refreshHeader()
{
    m_filling = true;
    const bool open = m_model.isOpen();
    for (const HeaderField &f : m_kind.headerFields) {
        switch (f.editor) {
        case HeaderField::Editor::Date:
            if (open) {
                const QDateTime rq = ParseDbDateTime(m_model.headerValue(f.field));
                auto *picker = qobject_cast<QDateEdit *>(headerEditor(f.field));
                if (rq.isValid() && picker) picker->setDate(rq.date());
            }
            break;
        case HeaderField::Editor::Text:
            if (auto *box = qobject_cast<QLineEdit *>(headerEditor(f.field)))
                if (box->text() != m_model.headerText(f.field)) box->setText(m_model.headerText(f.field));
            break;
        case HeaderField::Editor::Flag:
            if (auto *check = qobject_cast<QCheckBox *>(headerEditor(f.field))) {
                check->setChecked(m_model.headerText(f.field) == QLatin1String("T"));
                if (f.editableWhenAudited) check->setEnabled(open);
            }
            break;
        case HeaderField::Editor::CodeList: showCodeListValue(f); break;
        case HeaderField::Editor::CodeBox:
            if (auto *box = qobject_cast<QLineEdit *>(headerEditor(f.field))) {
                box->setText(m_model.headerText(f.field));
                box->setModified(false);
            }
            break;
        case HeaderField::Editor::Memo:
            if (m_memo->toPlainText() != m_model.headerText(f.field)) m_memo->setPlainText(m_model.headerText(f.field));
            m_memo->setEnabled(open);
            break;
        case HeaderField::Editor::Number:
            if (auto *combo = qobject_cast<QComboBox *>(headerEditor(f.field)))
                combo->setEditText(open ? QString::number(m_model.headerValue(f.field).toInt()) : QString());
            break;
        }
        if (QLineEdit *name = m_nameBoxes.value(key(f.field))) {
            // A date shown beside a number is shown as a date.
            const QVariant v = m_model.headerValue(f.nameField);
            const QDateTime when = f.editor == HeaderField::Editor::Number ? ParseDbDateTime(v) : QDateTime();
            name->setText(when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd")) : m_model.headerText(f.nameField));
        }
    }
    m_maker->setText(m_model.headerText(QStringLiteral("ZDR")));
    m_auditor->setText(m_model.headerText(QStringLiteral("SHR")));
    m_filling = false;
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
                m_date->setDate(Session().WorkDate.isValid() ? Session().WorkDate : QDate::currentDate());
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
    guarded([&] { openNumber(GetNewBillNo(m_db, m_kind.code)); });
}

// ---- state ---------------------------------------------------------------------

void DocumentWindow::SetState()
{
    const bool open = m_model.isOpen();
    const bool audited = m_model.isAudited();
    m_btOK->setEnabled(open && !audited);
    m_btNotOK->setEnabled(open && audited);
    // Without a document the document actions have nothing to act on.
    for (const char *name : {"tbSave", "tbDelete", "tbDC", "tbPrint"})
        if (auto *b = findChild<QToolButton *>(QString::fromLatin1(name))) b->setEnabled(open);
    EnableEditControls(this, open && !audited);
    SetEditColumnsReadOnly(m_grid, audited || !open);
    if (m_memo) m_memo->setEnabled(open);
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

// ---- hot keys ------------------------------------------------------------------

void DocumentWindow::hotKeyAction(int action)
{
    if (m_kind.hotKeysNotAnswered.contains(action)) return;
    const bool open = m_model.isOpen();
    const bool editable = isEditable();
    const auto focusGoodsCell = [this] {
        m_grid->setFocus();
        const int row = currentLine();
        m_grid->setCurrentCell(row < 0 ? 0 : row, QStringLiteral("SPBM"));
    };
    switch (action) {
    case 101: m_editId->setFocus(); m_editId->selectAll(); return;
    case 421:
        SetupPrintFormat(QStringLiteral("DJ"), m_kind.code, this);
        GetPrintFormat();
        return;
    case 701: priorDocument(); return;
    case 702: nextDocument(); return;
    case 403:
        if (open) {
            const int row = currentLine();
            ShowSPPicture(row >= 0 ? m_model.lines().value(row, QStringLiteral("SPBM")).toString() : QString(),
                          pictureWarehouse(m_kind, m_model));
        }
        return;
    case 404:
        if (open) {
            SearchSP(m_grid, lineSearchMode());
            lineSearchDone();
        }
        return;
    case 301:
        if (editable && m_kind.barcodeBox) m_barcode->setFocus();
        return;
    case 361:
        if (editable) focusGoodsCell();
        return;
    case 402:
        if (editable) {
            focusGoodsCell();
            pickGoods();
        }
        return;
    case 501:
        if (editable && m_btOK->isEnabled()) btOKClick();
        return;
    case 502:
        // The cancel button is enabled only on an audited document.
        if (open && m_btNotOK->isEnabled()) btNotOKClick();
        return;
    case 801:
        if (editable && m_kind.answersDeleteLine) m_model.removeLine(currentLine());
        return;
    default: break;
    }
    for (const HeaderField &f : m_kind.headerFields) {
        const bool always = f.editor == HeaderField::Editor::Memo;
        if (action == f.focusAction && (editable || (always && open))) {
            if (QWidget *editor = headerEditor(f.field)) editor->setFocus();
            return;
        }
        if (action == f.pickAction && f.pickAction != 0 && editable) {
            if (QWidget *editor = headerEditor(f.field)) editor->setFocus();
            guarded([&] { codeBoxPicker(f); });
            refreshHeader();
            return;
        }
    }
    kindHotKey(action);
}

void DocumentWindow::tbHotKeyClick() { EditHotKeys(m_kind.code, &m_keys->hotKeys(), this); }

void DocumentWindow::tbSZBLClick() { SetupGridColumns(m_grid, m_kind.code); }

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
