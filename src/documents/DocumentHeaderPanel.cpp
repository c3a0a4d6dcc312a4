/*
 * Builds a document window's header panel from its kind's header fields and keeps the editors and
 * the model's header in step. The constructor lays out the number box and one editor per field
 * through buildField, which files each editor under its upper-cased field in m_editors and any
 * name box in m_nameBoxes. loadLists then reads the stored numbers and the code lists into
 * m_lists, and refresh writes the header values back into the editors. The m_filling flag is
 * raised whenever the program writes editors or header, and the edit handlers then stand still, so
 * only user edits reach the model or the signals.
 */
#include "documents/DocumentHeaderPanel.h"

#include "core/accountset/CatalogWidths.h"

#include "core/codes/CodeLists.h"
#include "core/grid/GridRoutines.h"
#include "core/session/SessionState.h"
#include "documents/DocumentModel.h"
#include "masterdata/CachedListSave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace {
QLabel *caption(QWidget *parent, const QString &text)
{
    // Every caption ends in a full-width colon: "仓库" becomes "仓库：".
    auto *l = new QLabel(text + QStringLiteral("："), parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Every map of the panel is keyed by the upper-cased field, so "ckbm" and "CKBM" find the same
// editor.
QString key(const QString &field) { return field.toUpper(); }

// Falls back to today when the session holds no valid work date; second-date pickers count their
// offset from this day.
QDate workDate() { return Session().WorkDate.isValid() ? Session().WorkDate : QDate::currentDate(); }
} // namespace

QLineEdit *ReadOnlyBox(QWidget *parent, const QString &objectName, int width)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setReadOnly(true);
    // NoFocus keeps tabbing from stopping on the box; the minimum width is the caller's, 100 to
    // 180 in this file.
    box->setFocusPolicy(Qt::NoFocus);
    box->setMinimumWidth(width);
    return box;
}

DocumentHeaderPanel::DocumentHeaderPanel(const DocumentKind &kind, DocumentModel &model, Db &db, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_model(model), m_db(db)
{
    setObjectName(QStringLiteral("PanelHead"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    constexpr int kPerRow = 3;

    QWidget *numberBox = nullptr;
    if (m_kind.numberList) {
        // ComboBox1: the typed number, or one chosen from the stored ones.
        m_numberList = new QComboBox(this);
        m_numberList->setObjectName(QStringLiteral("ComboBox1"));
        m_numberList->setEditable(true);
        // NoInsert keeps a typed number out of the list; only loadLists fills it.
        m_numberList->setInsertPolicy(QComboBox::NoInsert);
        m_numberList->setMinimumWidth(170);
        m_numberList->setMaxVisibleItems(20);
        // m_editId is the combo's own line edit here, so numberBox() and the 30-character limit
        // below serve both layouts.
        m_editId = m_numberList->lineEdit();
        numberBox = m_numberList;
    } else {
        m_editId = new QLineEdit(this);
        m_editId->setObjectName(QStringLiteral("Edit_ID"));
        m_editId->setMinimumWidth(150);
        numberBox = m_editId;
    }
    m_editId->setMaxLength(30);

    struct Cell {
        QString label;
        QWidget *editor;
        bool fullRow;
    };
    // The number box always comes first, ahead of the kind's fields in their declared order.
    QVector<Cell> cells{{QStringLiteral("单据编号"), numberBox, false}};
    for (const HeaderField &f : m_kind.headerFields) cells << Cell{f.label, buildField(f), f.fullRow};

    // Each cell takes two grid columns, caption then editor. With three to a row, the first three
    // cells fill columns 0 to 5 of row 0. A fullRow cell arriving at col 1 first opens a new row,
    // then spans columns 1 to 6 and closes its row, so the next cell starts at column 0 of the row
    // after.
    int row = 0, col = 0;
    for (const Cell &c : cells) {
        if (c.fullRow && col > 0) {
            ++row;
            col = 0;
        }
        // A full-row caption sits at the top, beside a taller editor such as the memo.
        grid->addWidget(caption(this, c.label), row, col * 2, c.fullRow ? Qt::AlignTop : Qt::Alignment());
        grid->addWidget(c.editor, row, col * 2 + 1, 1, c.fullRow ? kPerRow * 2 : 1);
        if (c.fullRow || ++col == kPerRow) {
            ++row;
            col = 0;
        }
    }
    // The fields keep their widths from the left; the room to spare stays
    // on the right.
    grid->setColumnStretch(kPerRow * 2, 1);
}

// Each editor, with any button or name box, goes into a margin-free horizontal box, and that box
// is what the grid receives; the editor itself is registered under its field.
QWidget *DocumentHeaderPanel::buildField(const HeaderField &f)
{
    auto *box = new QWidget(this);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    switch (f.editor) {
    case HeaderField::Editor::Date:
        // Only RQ becomes m_date, the picker pickerDate, setPickerDate and takeDates use. Any
        // other Date field gets its own picker, starting dateOffsetDays after the work date: an
        // offset of 7 starts it a week later.
        if (f.field != QLatin1String("RQ")) {
            auto *picker = new QDateEdit(box);
            picker->setObjectName(f.editorName);
            picker->setCalendarPopup(true);
            picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            picker->setMinimumWidth(120);
            picker->setDate(workDate().addDays(f.dateOffsetDays));
            MarkDisabledWhenAudited(picker);
            connect(picker, &QDateEdit::dateChanged, this, [this, f](const QDate &d) {
                // Writes straight into the header but emits no edited signal, unlike the RQ
                // picker.
                if (!m_filling && isEditable()) m_model.setHeaderValue(f.field, d.startOfDay());
            });
            h->addWidget(picker);
            h->addStretch(1);
            m_editors.insert(key(f.field), picker);
            break;
        }
        {
        // The RQ picker gets no starting date here; it shows what setPickerDate or refresh later
        // puts in.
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
            emit edited(QStringLiteral("RQ"));
        });
        h->addWidget(m_date);
        h->addStretch(1);
        m_editors.insert(key(f.field), m_date);
        break;
    }
    case HeaderField::Editor::CodeList: {
        auto *combo = new QComboBox(box);
        combo->setObjectName(f.editorName);
        // A two-column model of code and name in a header-less table view: the open list shows
        // each code beside its name, the closed combo shows column 0 only.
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
        // A fixed field is disabled outright, whatever the audit state.
        if (f.fixed) combo->setEnabled(false);
        else MarkDisabledWhenAudited(combo);
        // Emits the chosen row's code from Qt::UserRole and writes nothing itself; takeCode is the
        // method that writes a chosen code and its name.
        connect(combo, &QComboBox::activated, this, [this, f, combo](int index) {
            emit codeListActivated(f, combo->itemData(index, Qt::UserRole).toString());
        });
        h->addWidget(combo);
        m_editors.insert(key(f.field), combo);
        if (!f.nameField.isEmpty()) {
            QLineEdit *name = ReadOnlyBox(box, f.nameEditorName, 130);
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
        // editingFinished also fires when the focus leaves without a change; isModified filters
        // that out, and clearing it keeps a second Enter without typing silent.
        connect(code, &QLineEdit::editingFinished, this, [this, f, code] {
            if (m_filling || !code->isModified()) return;
            code->setModified(false);
            emit codeEntered(f, code->text().trimmed());
        });
        connect(button, &QToolButton::clicked, this, [this, f] { emit pickerClicked(f); });
        h->addWidget(code);
        h->addWidget(button);
        m_editors.insert(key(f.field), code);
        if (!f.nameField.isEmpty()) {
            QLineEdit *name = ReadOnlyBox(box, f.nameEditorName, 180);
            h->addWidget(name, 1);
            m_nameBoxes.insert(key(f.field), name);
        }
        break;
    }
    case HeaderField::Editor::Text: {
        auto *text = new QLineEdit(box);
        text->setObjectName(f.editorName);
        // The width is the catalogue's; a kind names one only for a column
        // the account set's catalogue lacks.
        const int width = CatalogColumnWidths(m_db, m_kind.headerTable()).value(f.field.toUpper(), f.maxLength);
        // Without a catalogue width or a maxLength, the line edit keeps its default limit.
        if (width > 0) text->setMaxLength(width);
        text->setMinimumWidth(120);
        MarkDisabledWhenAudited(text);
        // textEdited fires only for the user's typing, not for refresh's setText; each keystroke
        // writes the header at once and emits nothing.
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
        // A Flag marked editableWhenAudited escapes the audit gate here and in its handler; it
        // needs only an open document.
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
        // The memo is not marked for the audit state and its handler asks only for an open
        // document, so a remark can change on an audited document.
        m_memo = new QPlainTextEdit(box);
        m_memo->setObjectName(f.editorName);
        m_memo->setToolTip(QStringLiteral("Ctrl+Enter 换行"));
        m_memo->setFixedHeight(44);
        connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
            if (m_filling || !m_model.isOpen()) return;
            QString text = m_memo->toPlainText();
            // Text beyond 250 characters is cut back: a paste of 300 keeps the first 250. The
            // blocker keeps the rewrite from re-entering this handler, and the cursor goes to the
            // end of the cut text.
            if (text.size() > 250) {
                text.truncate(250);
                const QSignalBlocker block(m_memo);
                m_memo->setPlainText(text);
                m_memo->moveCursor(QTextCursor::End);
            }
            // The flag is raised around the write, so the panel's edit handlers stand still while
            // the model takes the value.
            m_filling = true;
            // Always BZ, the field HeaderField::memo gives every memo.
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
        // The typed text accepts only whole numbers from 0 to 99999.
        combo->setValidator(new QIntValidator(0, 99999, combo));
        combo->setMinimumWidth(70);
        MarkDisabledWhenAudited(combo);
        const auto take = [this, f, combo] {
            if (m_filling || !isEditable()) return;
            // An empty text reads as 0 through toInt.
            const int value = combo->currentText().trimmed().toInt();
            // Nothing is written or emitted when the header already holds the same number. A null
            // header value counts as different even from 0, so a typed 0 does reach an empty
            // field.
            if (m_model.headerValue(f.field).toInt() == value && !m_model.headerValue(f.field).isNull()) return;
            m_model.setHeaderValue(f.field, value);
            emit edited(f.field);
        };
        // A chosen item and a typed text that is left both run the same take.
        connect(combo, &QComboBox::activated, this, take);
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this, take);
        h->addWidget(combo);
        m_editors.insert(key(f.field), combo);
        if (!f.nameField.isEmpty()) {
            QLineEdit *shown = ReadOnlyBox(box, f.nameEditorName, 100);
            h->addWidget(shown, 1);
            m_nameBoxes.insert(key(f.field), shown);
        }
        break;
    }
    }
    return box;
}

// Null for a field without an editor, such as the document number.
QWidget *DocumentHeaderPanel::editor(const QString &field) const { return m_editors.value(key(field)); }

// An invalid date when the kind has no RQ field.
QDate DocumentHeaderPanel::pickerDate() const { return m_date ? m_date->date() : QDate(); }

void DocumentHeaderPanel::setPickerDate(const QDate &date)
{
    if (m_date) m_date->setDate(date);
}

void DocumentHeaderPanel::takeDates()
{
    // The flag keeps the pickers' handlers still while their dates go into the header. RQ is
    // written only on an unaudited document; every other Date field is written whatever the audit
    // state.
    m_filling = true;
    if (!m_model.isAudited()) m_model.setHeaderValue(QStringLiteral("RQ"), m_date->date().startOfDay());
    for (const HeaderField &f : m_kind.headerFields)
        if (f.editor == HeaderField::Editor::Date && f.field != QLatin1String("RQ"))
            if (auto *picker = qobject_cast<QDateEdit *>(editor(f.field)))
                m_model.setHeaderValue(f.field, picker->date().startOfDay());
    m_filling = false;
}

bool DocumentHeaderPanel::isFilled(const QString &field) const
{
    // A combo counts by the text it shows, so a code its list lacks, shown at index -1, reads as
    // empty. Other fields are judged by the header text, trimmed, so blanks count as empty.
    if (auto *combo = qobject_cast<QComboBox *>(editor(field))) return !combo->currentText().isEmpty();
    return !m_model.headerText(field).trimmed().isEmpty();
}

// Edits reach the model only on an open, unaudited document.
bool DocumentHeaderPanel::isEditable() const { return m_model.isOpen() && !m_model.isAudited(); }

bool DocumentHeaderPanel::guarded(const std::function<void()> &work) { return RunGuarded(parentWidget(), work); }

// ---- lists of the header ------------------------------------------------------

void DocumentHeaderPanel::loadLists()
{
    // Without a number list there is no stored-number list to read.
    if (m_numberList)
        guarded([&] {
            // The list offers the numbers the number box would open.
            const SqlCondition visible = VisibleDocumentsCondition(m_db, m_kind.code);
            // " where 1=1" gives the visibility condition's SQL a clause to follow; the IDs come
            // in the database's byte order of ID.
            for (const DbRow &r : m_db.rows(QStringLiteral("select ID from ") + m_kind.headerTable()
                                                + QStringLiteral(" where 1=1") + visible.sql + QStringLiteral(" order by ")
                                                + m_db.byteOrder(QStringLiteral("ID")),
                                            visible.params))
                m_numberList->addItem(r.text(QStringLiteral("ID")));
            // No number is chosen after loading, so the box starts empty.
            m_numberList->setCurrentIndex(-1);
        });
    guarded([&] {
        for (const HeaderField &f : m_kind.headerFields) {
            if (f.editor != HeaderField::Editor::CodeList) continue;
            // Each CodeList field takes the rows of the list its kind names.
            switch (f.list) {
            case HeaderField::List::Warehouses: m_lists.insert(key(f.field), OpenWarehouseList(m_db)); break;
            case HeaderField::List::Departments: m_lists.insert(key(f.field), OpenDeptList(m_db)); break;
            case HeaderField::List::Employees:
                // A department-limited employee list starts empty with an empty filter;
                // followListFilter reads it once the header names a department.
                if (!f.listFilterField.isEmpty()) {
                    m_listFilters.insert(key(f.field), QString());
                    m_lists.insert(key(f.field), {});
                    break;
                }
                // withOperator reads through OpenOperatorList; otherwise the enabled employees
                // (QY_FLAG='T') come in code order.
                m_lists.insert(key(f.field),
                               f.withOperator
                                   ? OpenOperatorList(m_db, QStringLiteral("select BM,MC from BM_YG where QY_FLAG='T' order by BM"))
                                   : m_db.rows(QStringLiteral("select BM,MC from BM_YG where QY_FLAG='T' order by BM")));
                break;
            // A CodeList with no list still passes through fillCodeList and ends empty.
            case HeaderField::List::None: break;
            }
            fillCodeList(f);
        }
    });
}

// Rebuilds the combo from m_lists with its signals blocked, so clearing it fires nothing. Each row
// keeps its code twice, as the shown text and under Qt::UserRole, which the activated handler and
// showCodeListValue read. The combo ends with no choice; showCodeListValue selects the header's
// code.
void DocumentHeaderPanel::fillCodeList(const HeaderField &f)
{
    auto *combo = qobject_cast<QComboBox *>(editor(f.field));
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
    // Column 0 fits its codes; the stretched last column gives the names the rest of the view.
    if (auto *view = qobject_cast<QTableView *>(combo->view())) view->resizeColumnToContents(0);
}

void DocumentHeaderPanel::takeCode(const HeaderField &f, const QString &code)
{
    // The name is the MC of the list row holding the code, trimmed; a code the list lacks writes
    // an empty name, and the last of repeated codes wins.
    QString name;
    for (const DbRow &r : m_lists.value(key(f.field)))
        if (r.text(QStringLiteral("BM")) == code) name = r.text(QStringLiteral("MC")).trimmed();
    m_filling = true;
    m_model.setHeaderValue(f.field, code);
    if (!f.nameField.isEmpty()) m_model.setHeaderValue(f.nameField, name);
    m_filling = false;
    // A marked field also moves the session's default warehouse, even to a code the list lacks.
    if (f.setsDefaultWarehouse) Session().DefaultCK = code;
    // Every field whose list this field limits is re-read and loses a choice outside its new list:
    // choosing another department clears a recipient of the old one.
    for (const HeaderField &limited : m_kind.headerFields)
        if (limited.listFilterField.compare(f.field, Qt::CaseInsensitive) == 0) dropChoiceOutsideList(limited);
}

// A list limited by another field's choice is read for the new choice; its
// own choice, when the new list lacks it (the recipient of another
// department), is cleared with its name rather than kept out of sight.
void DocumentHeaderPanel::dropChoiceOutsideList(const HeaderField &f)
{
    followListFilter(f);
    const QString code = m_model.headerText(f.field);
    // An empty choice has nothing to drop.
    if (code.isEmpty()) return;
    for (const DbRow &r : m_lists.value(key(f.field)))
        if (r.text(QStringLiteral("BM")) == code) return;
    // The choice and its name are cleared as null values, under the flag.
    m_filling = true;
    m_model.setHeaderValue(f.field, QVariant());
    if (!f.nameField.isEmpty()) m_model.setHeaderValue(f.nameField, QVariant());
    m_filling = false;
}

// An employee list limited to a department is read again when the
// department in the header is another than the one it was read for.
void DocumentHeaderPanel::followListFilter(const HeaderField &f)
{
    // Only a list limited by another field follows one.
    if (f.listFilterField.isEmpty()) return;
    // A closed model counts as no department, which empties the list.
    const QString dept = m_model.isOpen() ? m_model.headerText(f.listFilterField) : QString();
    // The read is skipped when the list was read for this department; without a stored list the
    // first call reads even when the filter matches.
    if (m_listFilters.value(key(f.field)) == dept && m_lists.contains(key(f.field))) return;
    m_listFilters.insert(key(f.field), dept);
    QVector<DbRow> rows;
    // With no department nothing is read and the list is emptied.
    if (!dept.isEmpty())
        guarded([&] {
            // Only enabled employees whose SSBM is the department, which is bound as a parameter.
            rows = m_db.rows(QStringLiteral("select BM,MC from BM_YG where QY_FLAG='T' and SSBM=? order by BM"), {dept});
        });
    m_lists.insert(key(f.field), rows);
    fillCodeList(f);
}

void DocumentHeaderPanel::showCodeListValue(const HeaderField &f)
{
    // The list is brought up to the header's department first, so the row search below runs over
    // the right codes.
    auto *combo = qobject_cast<QComboBox *>(editor(f.field));
    if (!combo) return;
    followListFilter(f);
    const QString code = m_model.headerText(f.field);
    int index = -1;
    // An empty code, or one the list lacks, leaves index at -1, a blank combo; of repeated codes
    // the last wins.
    for (int i = 0; i < combo->count() && !code.isEmpty(); ++i)
        if (combo->itemData(i, Qt::UserRole).toString() == code) index = i;
    // Blocked, so showing the value fires no activated signal.
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

void DocumentHeaderPanel::refresh()
{
    // Raised for the whole pass, so no editor write made here reaches the model or the signals.
    m_filling = true;
    const bool open = m_model.isOpen();
    for (const HeaderField &f : m_kind.headerFields) {
        switch (f.editor) {
        case HeaderField::Editor::Date:
            // A picker changes only on an open document with a date that parses; otherwise it
            // keeps the date it shows.
            if (open) {
                const QDateTime rq = ParseDbDateTime(m_model.headerValue(f.field));
                auto *picker = qobject_cast<QDateEdit *>(editor(f.field));
                if (rq.isValid() && picker) picker->setDate(rq.date());
            }
            break;
        case HeaderField::Editor::Text:
            if (auto *box = qobject_cast<QLineEdit *>(editor(f.field)))
                if (box->text() != m_model.headerText(f.field)) box->setText(m_model.headerText(f.field));
            break;
        case HeaderField::Editor::Flag:
            if (auto *check = qobject_cast<QCheckBox *>(editor(f.field))) {
                check->setChecked(m_model.headerText(f.field) == QLatin1String("T"));
                // An audit-exempt Flag is enabled just while a document is open, the only gate its
                // handler keeps.
                if (f.editableWhenAudited) check->setEnabled(open);
            }
            break;
        case HeaderField::Editor::CodeList: showCodeListValue(f); break;
        case HeaderField::Editor::CodeBox:
            if (auto *box = qobject_cast<QLineEdit *>(editor(f.field))) {
                box->setText(m_model.headerText(f.field));
                // Clearing the modified mark keeps the shown code from going out as entered when
                // the box is left.
                box->setModified(false);
            }
            break;
        case HeaderField::Editor::Memo:
            if (m_memo->toPlainText() != m_model.headerText(f.field)) m_memo->setPlainText(m_model.headerText(f.field));
            // The memo is enabled only on an open document.
            m_memo->setEnabled(open);
            break;
        case HeaderField::Editor::Number:
            if (auto *combo = qobject_cast<QComboBox *>(editor(f.field)))
                combo->setEditText(open ? QString::number(m_model.headerValue(f.field).toInt()) : QString());
            break;
        }
        if (QLineEdit *name = m_nameBoxes.value(key(f.field))) {
            // A date shown beside a number is shown as a date.
            const QVariant v = m_model.headerValue(f.nameField);
            // Only a Number field's value is tried as a date: a stored date and time shows as
            // yyyy-MM-dd, anything else as the header's text.
            const QDateTime when = f.editor == HeaderField::Editor::Number ? ParseDbDateTime(v) : QDateTime();
            name->setText(when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd")) : m_model.headerText(f.nameField));
        }
    }
    m_filling = false;
}
