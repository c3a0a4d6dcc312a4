#pragma once
// The header panel of a document window (PanelHead), built from its kind's
// header fields: the number box first, then one editor per field, the name
// of a code beside it, three to a row. It shows the model's header values
// (refresh) and writes the user's plain edits into the model; what follows
// from an edit belongs to the window, which hears of it through the signals.
#include "core/db/Db.h"
#include "documents/DocumentKind.h"

#include <QDate>
#include <QHash>
#include <QWidget>

class DocumentModel;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

// A shown-only box (the name beside a code, the maker): never takes the focus.
QLineEdit *ReadOnlyBox(QWidget *parent, const QString &objectName, int width);

class DocumentHeaderPanel : public QWidget {
    Q_OBJECT
public:
    // parent: the document window, over which failures are reported.
    DocumentHeaderPanel(const DocumentKind &kind, DocumentModel &model, Db &db, QWidget *parent);

    // The number box: the line of ComboBox1 with a number list, else Edit_ID.
    QLineEdit *numberBox() const { return m_editId; }
    // ComboBox1 of a kind with a number list; null without one.
    QComboBox *numberList() const { return m_numberList; }
    QWidget *editor(const QString &field) const;

    // Reads the stored numbers and the code lists of the fields.
    void loadLists();
    // Shows the header values again in the editors.
    void refresh();
    // True while the program writes the editors or the header: the handlers
    // of the edits stand still.
    bool isFilling() const { return m_filling; }

    // The date the date picker shows.
    QDate pickerDate() const;
    void setPickerDate(const QDate &date);
    // The header check writes the pickers' dates into the header; an
    // audited document keeps its date as stored.
    void takeDates();
    // Whether the check finds the field filled: a list shows nothing for a
    // code it does not hold, which counts as empty.
    bool isFilled(const QString &field) const;
    // Writes a code chosen in a field's list, and its name, into the header.
    void takeCode(const HeaderField &f, const QString &code);

signals:
    // The user changed the document date or a number field (the value is
    // in the header already).
    void edited(const QString &field);
    // A code typed into a CodeBox field and left; a click on its button.
    void codeEntered(const HeaderField &f, const QString &text);
    void pickerClicked(const HeaderField &f);
    // A code chosen in a CodeList field.
    void codeListActivated(const HeaderField &f, const QString &code);

private:
    QWidget *buildField(const HeaderField &f);
    void fillCodeList(const HeaderField &f);
    void followListFilter(const HeaderField &f);
    void dropChoiceOutsideList(const HeaderField &f);
    void showCodeListValue(const HeaderField &f);
    bool isEditable() const;
    bool guarded(const std::function<void()> &work);

    const DocumentKind &m_kind;
    DocumentModel &m_model;
    Db &m_db;
    QLineEdit *m_editId = nullptr;
    QComboBox *m_numberList = nullptr;
    QDateEdit *m_date = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QHash<QString, QWidget *> m_editors;     // field (upper case) -> editor
    QHash<QString, QLineEdit *> m_nameBoxes; // field (upper case) -> its name box
    QHash<QString, QVector<DbRow>> m_lists;  // field (upper case) -> list rows
    QHash<QString, QString> m_listFilters;   // field (upper case) -> the filter value its list was read for
    bool m_filling = false;
};
