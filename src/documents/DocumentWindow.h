#pragma once
// The window every stock document is edited in, configured by its kind: the
// number box, the header panel built from the kind's header fields, the line
// grid with its footer, the code-or-barcode box, maker and auditor with the
// two audit buttons, the document toolbar and the line toolbar. A kind's
// window derives from it and adds only its own rules through the virtual
// hooks below.
//
// Every action first settles a number typed into the number box, and any
// change of the shown document (another number, prior/next, the opener, a
// close) first asks before unsaved edits are dropped.
#include "core/print/PrintFormat.h"
#include "core/ui/HotKeys.h"
#include "core/ui/MdiChild.h"
#include "documents/DocumentKind.h"
#include "documents/DocumentModel.h"
#include "masterdata/ListNavigator.h"
#include "stock/StockPosting.h"

#include <QDate>
#include <QHash>
#include <QWidget>

class DocumentHeaderPanel;
class GridView;
class Report;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class WindowKeyHandler;

class DocumentWindow : public QWidget, public TChildCloseQuery {
    Q_OBJECT
public:
    // db: the connection the window works on (the open account set when null).
    DocumentWindow(const DocumentKind &kind, QWidget *parent = nullptr, Db *db = nullptr);
    ~DocumentWindow() override;

    const DocumentKind &kind() const { return m_kind; }
    DocumentModel &model() { return m_model; }
    Db &db() const { return m_db; }
    GridView *grid() const { return m_grid; }

    // Window state of the shared shape.
    QString BillNo() const { return m_model.billNo(); }
    bool IsNewBill() const { return m_model.isNew(); }
    bool AccumulateScans = true; // [Public] LJ
    const PrintFormat &printFormat() const { return m_printFormat; }

    // Shows the document of that number (asking first when the shown one has
    // unsaved edits), as typing it into the number box and leaving it does.
    void openNumber(const QString &number);

    // Asked before the window closes: unsaved edits, also the remark of an
    // audited document, ask "数据还没有保存，您确信要退出吗？".
    bool FormCloseQuery() override;

public slots:
    // The shared methods of every document window.
    void Edit_IDExit();
    void SetState();
    bool CheckZB();
    bool CheckMX();
    virtual bool Save(int flag); // 0: with "保存成功！", 1: silent
    void Calculate();
    void FillSP(const QString &text, int mode);
    void WriteKC(int direction);
    void GetPrintFormat();

    void tbADDClick();
    void tbSaveClick();
    void tbDeleteClick();
    void tbDCClick();
    void tbPrintClick();
    void tbExitClick();
    void tbHotKeyClick();
    void tbSZBLClick();
    void btOKClick();
    void btNotOKClick();
    void priorDocument();
    void nextDocument();
    void pickGoods();
    void tbImportClick();
    // Lines copied from a document of the kind's reference source (index).
    void takeReferenceLines(int source);
    // The plain reference button of a kind with one source.
    void tbCKClick();

protected:
    // --- hooks of a kind -------------------------------------------------
    // Values of a new document's header besides those the header fields
    // give by their defaults.
    virtual QVariantMap newDocumentValues() { return {}; }
    // After a new document has been created (its fields shown).
    virtual void newDocumentCreated() {}
    // A text typed into a CodeBox field and left; a click on its button.
    virtual void codeBoxEntered(const HeaderField &, const QString &) {}
    virtual void codeBoxPicker(const HeaderField &) {}
    // The goods rows a text finds (mode 1 exact code; 2, 3 code, barcode or
    // initials), enabled goods only.
    virtual QVector<DbRow> lookupGoods(const QString &text, int mode);
    // Nothing found for a text: offers to add a new goods item.
    virtual void noGoodsFound(const QString &text, int mode);
    // The price of a newly filled line.
    virtual Decimal newLinePrice(int row, const DbRow &goods);
    // The goods picker: true with the chosen codes (all enabled goods).
    virtual bool chooseGoods(QStringList &codes);
    // The user changed a header field (the date included) of an editable
    // document; values that follow from it are set here.
    virtual void headerEdited(const QString &) {}
    // The report of the document is set up (lines, values, rows per page)
    // and about to be laid out: a kind adds its own values here.
    virtual void preparePrint(Report &) {}
    // What the posting needs of this kind beyond the stored document.
    virtual PostingOptions postingOptions() const { return {}; }
    // Fills a line with the goods found (mode as FillSP's): goods columns,
    // quantity 1 and the kind's price.
    virtual void fillGoodsLine(int row, const DbRow &goods, int mode);
    // The user chose a code in a header list (or a new document took its
    // preset code), after its name was set; never when a document is read.
    virtual void codeChosen(const HeaderField &) {}
    // The line search of hot key 404 (SearchSP's mode: 1 lets the found
    // line's counted quantity be typed) and what follows it.
    virtual int lineSearchMode() const { return 0; }
    virtual void lineSearchDone() {}
    // A hot-key action the shared shape does not know; true when handled.
    virtual bool kindHotKey(int) { return false; }
    // The window closes (after the close question): keep its settings.
    virtual void saveSettings() {}
    // The title of the exported lines: the organisation and the caption.
    virtual QString exportTitle() const;

    // --- what a kind's window may use ---------------------------------------
    // After the checks: writes the document (only the lines keepLine keeps,
    // when given), then shows the number and, for flag 0, "保存成功！".
    bool saveChecked(int flag, const std::function<bool(int row)> &keepLine = {});
    // A panel of the kind's own under the line bar, above the audit buttons.
    void addPanelBelowLines(QWidget *panel);
    // Widgets for the row under the grid (beside the code-or-barcode box).
    void addLineBarWidget(QWidget *widget);
    // A widget right under the line grid (the order's purchase history).
    void addUnderGrid(QWidget *widget);
    // A button of the line toolbar.
    QToolButton *addLineTool(const QString &objectName, const QString &text);
    // The parts a kind's window changes: the title over the header, the
    // line toolbar, the line navigator's buttons, the number box and the
    // new-document button.
    QLabel *titleLabel() const { return m_title; }
    QToolBar *lineToolBar() const { return m_lineTools; }
    const NavigatorButtons &lineNavigator() const { return m_navigator; }
    QLineEdit *numberBox() const { return m_editId; }
    QToolButton *newDocumentButton() const { return m_tbADD; }
    QWidget *headerEditor(const QString &field) const;
    // Refuses with the warning and puts the focus on the field's editor.
    void warnAt(const QString &field, const QString &text);
    // Shows the header values again in the editors.
    void refreshHeader();
    // Runs database work of a handler, reporting a failure.
    bool guarded(const std::function<void()> &work);
    bool isEditable() const { return m_model.isOpen() && !m_model.isAudited(); }
    int currentLine() const;
    // The date the date picker shows (the header's RQ is written from it
    // by the header check).
    QDate pickerDate() const;
    // The focus leaves the goods-code cell for the cell before it.
    void stepBackFromGoodsCell();
    // Lines sorted by a title take the order shown (an unaudited
    // document's): a save numbers them so, an inserted line goes in where
    // it is shown.
    void arrangeLinesAsShown();
    // The grid takes the focus on the goods-code cell of that line (when
    // there is one).
    void focusGoodsCell(int row);
    // Shows the document as stored when another workstation has deleted
    // it or changed its audit state since it was read (a refused write).
    void reloadWhenStale();
    // Reads the shown document again (none when it is gone).
    void reloadDocument();

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    QWidget *buildHeaderPanel();
    void codeListChosen(const HeaderField &f, const QString &code);
    void hotKeyAction(int action);
    QString pictureWarehouse() const;
    bool settleNumberBox();
    bool mayDropUnsaved();
    void setNumberBoxText(const QString &text);
    void listNumber(const QString &number);
    void updateFooters();
    void updateCurrentGoodsName();
    int chooseLine(const QString &code, int mode);
    void barcodeBoxEntered();
    void lineEntryEnded(int row);
    void printDocument();

    Db &m_db;
    DocumentKind m_kind;
    DocumentModel m_model;
    PrintFormat m_printFormat;
    WindowKeyHandler *m_keys = nullptr;

    QToolBar *m_toolBar = nullptr;
    QToolBar *m_lineTools = nullptr;
    QToolButton *m_tbSave = nullptr;
    QToolButton *m_tbADD = nullptr;
    QToolButton *m_tbDelete = nullptr;
    QToolButton *m_tbDC = nullptr;
    QToolButton *m_tbPrint = nullptr; // only on a printable kind
    QLabel *m_title = nullptr;
    NavigatorButtons m_navigator;
    DocumentHeaderPanel *m_header = nullptr;
    QLineEdit *m_editId = nullptr;     // the number box (the line of ComboBox1 with a number list)
    QComboBox *m_numberList = nullptr; // ComboBox1 of a kind with a number list
    GridView *m_grid = nullptr;
    QLineEdit *m_barcode = nullptr;
    QHBoxLayout *m_lineBar = nullptr;
    QVBoxLayout *m_outer = nullptr;
    QLineEdit *m_goodsName = nullptr;
    QLineEdit *m_maker = nullptr;
    QLineEdit *m_auditor = nullptr;
    QPushButton *m_btOK = nullptr;
    QPushButton *m_btNotOK = nullptr;

    bool m_idChanged = false; // the number box's changed-marker
    bool m_settingId = false;
    bool m_inIdExit = false;
    bool m_firstShow = true;
    bool m_dropAgreed = false; // the question was asked before the number was put into the box
};
