#pragma once
// One open document of a kind: its header record and its lines, held in the
// window until a save writes them, with the document's life cycle
//
//     no document -> new (unsaved) -> saved -> audited
//
// the line arithmetic (amount = quantity x price, totals in the header), the
// line check that drops empty lines and renumbers XH, and the guarded writes
// of save and delete. Shows no message: every result comes back to the
// window, which speaks to the user after the transaction has ended.
#include "core/db/Db.h"
#include "core/codes/BillNo.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentKind.h"
#include "documents/DocumentLines.h"
#include "stock/StockPosting.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class DocumentModel : public QObject {
    Q_OBJECT
public:
    enum class State { None, New, Saved, Audited };

    DocumentModel(Db &db, const DocumentKind &kind, QObject *parent = nullptr);

    Db &db() const { return m_db; }
    const DocumentKind &kind() const { return m_kind; }

    // --- life cycle -----------------------------------------------------
    State state() const;
    bool isOpen() const { return !m_header.isEmpty(); }
    bool isNew() const { return isOpen() && m_isNew; } // IsNewBill: not saved yet
    bool isAudited() const;                            // SH "T" as read or posted
    QString billNo() const { return m_billNo; }

    // The stored header of a number, none when no document has it.
    std::optional<DbRow> findHeader(const QString &number) const;
    // Reads the document (header and lines); false when there is none or
    // the user may not look at it (DocumentVisible, core/codes/BillNo.h).
    bool load(const QString &number);
    // A new document of that number: the header holding the values given
    // (besides ID, ZDR, SH and BZ), and one empty line.
    void createNew(const QString &number, const QVariantMap &values);
    // No document any more; unsaved changes are dropped.
    void close();
    // The header and lines hold edits not saved yet.
    bool hasUnsavedData() const;

    // --- header -----------------------------------------------------------
    const DocumentHeader &header() const { return m_header; }
    QVariant headerValue(const QString &field) const { return m_header.value(field); }
    QString headerText(const QString &field) const { return m_header.text(field); }
    void setHeaderValue(const QString &field, const QVariant &value);

    // --- lines --------------------------------------------------------------
    DocumentLines &lines() { return m_lines; }
    const DocumentLines &lines() const { return m_lines; }
    int lineCount() const { return m_lines.rowCount(); }
    // New lines get XH = the number of lines before + 1. Refused (-1 / false)
    // while no document is open or it is audited.
    int appendLine(const QVariantMap &values = {});
    int insertLine(int row, const QVariantMap &values = {});
    bool removeLine(int row);
    // A write of the program into a line. For quantity, price and amount the
    // line arithmetic runs even when the value does not change, so that a
    // refilled line always carries the amount of its price.
    void assignLineValue(int row, const QString &field, const QVariant &value);

    // --- arithmetic ---------------------------------------------------------
    // A kind's own line arithmetic: called for every changed line field
    // (and for a forced rerun of SL, DJ or JE); true when it handled the
    // field, which then skips the shared quantity x price rule.
    using LineArithmetic = std::function<bool(int row, const QString &field)>;
    void setLineArithmetic(LineArithmetic arithmetic) { m_arithmetic = std::move(arithmetic); }
    // The line counts in the totals (the kind's selection field is "T").
    bool lineCounts(int row) const;
    // CalcEnabled: off while the program fills lines.
    bool calcEnabled() const { return m_calcEnabled; }
    void setCalcEnabled(bool on) { m_calcEnabled = on; }
    // Sums of the lines into ZSL and ZJE (when CalcEnabled).
    void calculate();
    // Refusals of work on the lines done outside the model (amounts of
    // lines taken from another document), passed on as `refused`.
    void passRefusals(const QStringList &refusals);
    Decimal sumSL() const { return m_sumSL; }
    Decimal sumJE() const { return m_sumJE; }

    // --- checks and writes ----------------------------------------------------
    struct LineCheck {
        bool ok = true;
        int row = -1;    // the line the refusal is about
        QString message; // the refusal
    };
    // CheckMX: drops lines without goods, refuses the first line whose
    // quantity is 0, gives every line before it its XH and the document's
    // number; refuses a document left without lines.
    LineCheck checkLines();

    struct SaveResult {
        bool ok = false;
        QString error;      // the engine's or the refusal's text
        SavedBillNo number; // a new document's number as settled by the save
    };
    // One transaction. A new document takes its number through SaveBillNo
    // and is a plain insert, which fails on a number saved elsewhere
    // meanwhile. An existing document must still be there in the state it
    // was read in (audited or not); its header update must hit its row, and
    // its lines are replaced (delete, then insert) unless it is audited; an
    // audited document keeps its lines and its date.
    // With keepLine, only the lines it keeps are written; the others leave
    // the window's lines only once the save has committed, so a failed save
    // loses nothing.
    SaveResult save(const std::function<bool(int row)> &keepLine = {});
    // One transaction: refused when the stored document is audited or gone.
    // An empty result means deleted; the model then holds no document.
    QString remove();
    // Audits the stored document or cancels its audit through the posting
    // service. The caller has saved it (audit) and checked the bill right.
    PostingResult post(PostDirection direction, const QString &operatorName, const PostingOptions &options = {});

    // After the posting service changed the audit flag: reads SH and SHR
    // as stored, leaving other unsaved edits as they are.
    void reloadAuditState();

    // The stored document is no longer the one read: another workstation
    // deleted it, or audited it (or cancelled its audit) since. False for a
    // new document, and when the database cannot be read.
    bool storedStateChanged() const;

signals:
    void documentChanged();           // opened, closed, created, saved
    void saved();                     // a save has committed
    void headerValueChanged(const QString &field);
    void totalsChanged();
    void auditStateChanged();
    // A value the arithmetic refused (an amount or total out of range, set
    // to 0), at the moment it is refused; the window shows it.
    void refused(const QString &text);

public:
    // Adds the line table's columns the kind does not name (hidden), so
    // that a save writes every line back whole. Runs at the first load or
    // creation; a window calls it after adding its custom fields.
    void completeLineColumns();

private:
    void onLineFieldChanged(int row, const QString &field);
    void runLineArithmetic(int row, const QString &field);
    void sumLines();
    Decimal roundedTotal(const QString &label, const Decimal &value);
    // Values that replace a row's own when its line is written (by row).
    using LineOverrides = QHash<int, QVariantMap>;
    void insertLines(const QString &number, const std::function<bool(int)> &keepLine,
                     const LineOverrides &overrides = {});
    LineOverrides storedProgress();
    void insertHeader(const QString &number);
    void updateHeader();
    void lockReferencedDocuments();
    // Save, delete and the audit act only on a document the user may look
    // at, whatever the window let through: refused as a number not found.
    void requireVisible() const;
    template <class Work> void inWriteTransaction(Work work);

    Db &m_db;
    DocumentKind m_kind;
    DocumentHeader m_header;
    DocumentLines m_lines;
    QString m_billNo;
    bool m_isNew = false;
    bool m_calcEnabled = true;
    bool m_columnsComplete = false;
    Decimal m_sumSL, m_sumJE;
    LineArithmetic m_arithmetic;
};
