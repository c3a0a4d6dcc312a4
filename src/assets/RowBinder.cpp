/*
 * Keeps a set of edit widgets in step with one row of a GridModel. bind() records each binding,
 * limits a line's length to its text column's size, connects the widget's edit signal to write()
 * and shows the current value. A model reset shows every value again; a change inside the bound
 * row shows the values too, but leaves a line the user is typing in alone. write() passes a value
 * to the model only when it differs from what the row holds, and shows the row's value again when
 * the model refuses it. m_showing stops the signals raised by show() from writing the shown value
 * back.
 */
#include "assets/RowBinder.h"

#include "core/grid/GridModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

RowBinder::RowBinder(GridModel *model, QObject *parent) : QObject(parent), m_model(model)
{
    // A reset replaces the rows, so every binding is shown again, also over typed text.
    connect(m_model, &QAbstractItemModel::modelReset, this, &RowBinder::refresh);
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        // Only a change whose range covers the bound row matters here.
        if (m_row >= from.row() && m_row <= to.row()) showChanged();
    });
}

void RowBinder::setRow(int row)
{
    m_row = row;
    refresh();
}

void RowBinder::bind(QWidget *w, const QString &field, Kind kind)
{
    m_bindings.append({w, field, kind});
    const int column = m_model->columnIndex(field);
    // Only text columns have a size; a missing column (-1) or another type gives 0, meaning no
    // limit.
    const int size = column >= 0 && m_model->column(column).type == FieldType::Text ? m_model->column(column).size : 0;
    // The binding is copied into each lambda because later appends may reallocate m_bindings.
    const Binding b = m_bindings.last();
    switch (kind) {
    case Kind::Line: {
        auto *edit = static_cast<QLineEdit *>(w);
        if (size > 0) edit->setMaxLength(size);
        // A line is written only when editing finishes, not on each keystroke.
        connect(edit, &QLineEdit::editingFinished, this, [this, b] { write(b); });
        break;
    }
    case Kind::ComboText: {
        auto *combo = static_cast<QComboBox *>(w);
        if (size > 0 && combo->lineEdit()) combo->lineEdit()->setMaxLength(size);
        if (combo->lineEdit()) connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, b] { write(b); });
        // activated fires only on the user's choice, so picking an item writes as well as
        // finishing typed text.
        connect(combo, &QComboBox::activated, this, [this, b] { write(b); });
        break;
    }
    case Kind::ComboKey:
        // currentIndexChanged also fires when show() sets the index; m_showing keeps that from
        // writing back.
        connect(static_cast<QComboBox *>(w), &QComboBox::currentIndexChanged, this, [this, b] {
            if (!m_showing) write(b);
        });
        break;
    case Kind::Check:
        connect(static_cast<QCheckBox *>(w), &QCheckBox::toggled, this, [this, b] {
            if (!m_showing) write(b);
        });
        break;
    case Kind::Memo:
        connect(static_cast<QPlainTextEdit *>(w), &QPlainTextEdit::textChanged, this, [this, b] {
            if (!m_showing) write(b);
        });
        break;
    case Kind::Shown: break;
    }
    // The widget shows the row's value as soon as it is bound.
    show(b);
}

void RowBinder::bindLine(QLineEdit *edit, const QString &field) { bind(edit, field, Kind::Line); }
void RowBinder::bindComboText(QComboBox *combo, const QString &field) { bind(combo, field, Kind::ComboText); }
void RowBinder::bindComboKey(QComboBox *combo, const QString &field) { bind(combo, field, Kind::ComboKey); }
void RowBinder::bindCheck(QCheckBox *box, const QString &field) { bind(box, field, Kind::Check); }
void RowBinder::bindMemo(QPlainTextEdit *memo, const QString &field) { bind(memo, field, Kind::Memo); }
void RowBinder::bindShown(QLineEdit *edit, const QString &field) { bind(edit, field, Kind::Shown); }

QString RowBinder::shownText(const QString &field) const
{
    const int column = m_model->columnIndex(field);
    // With no valid row or an unknown field, the text is empty.
    if (m_row < 0 || m_row >= m_model->rowCount() || column < 0) return {};
    return m_model->displayText(m_row, column);
}

void RowBinder::show(const Binding &b, bool force)
{
    if (!b.widget) return;
    // When not forced, a line with typed text keeps it.
    if (!force && b.kind == Kind::Line && static_cast<QLineEdit *>(b.widget.data())->isModified()) return;
    m_showing = true;
    const QVariant raw = m_model->value(m_row, b.field);
    const QString text = shownText(b.field);
    switch (b.kind) {
    case Kind::Line:
    case Kind::Shown: {
        auto *edit = static_cast<QLineEdit *>(b.widget.data());
        if (edit->text() != text) edit->setText(text);
        // Marks the shown text as not typed, so later unforced shows may replace it.
        edit->setModified(false);
        break;
    }
    case Kind::ComboText: {
        auto *combo = static_cast<QComboBox *>(b.widget.data());
        if (combo->currentText() != text) combo->setEditText(text);
        break;
    }
    case Kind::ComboKey: {
        auto *combo = static_cast<QComboBox *>(b.widget.data());
        // A null or empty key selects nothing (-1), as does a key with no item.
        const int at = raw.isNull() || raw.toString().isEmpty() ? -1 : combo->findData(raw.toString());
        combo->setCurrentIndex(at);
        break;
    }
    case Kind::Check:
        // Only "T" ticks the box; any other value, empty included, leaves it clear.
        static_cast<QCheckBox *>(b.widget.data())->setChecked(raw.toString() == QLatin1String("T"));
        break;
    case Kind::Memo: {
        auto *memo = static_cast<QPlainTextEdit *>(b.widget.data());
        if (memo->toPlainText() != raw.toString()) memo->setPlainText(raw.toString());
        break;
    }
    }
    m_showing = false;
}

bool RowBinder::writeField(const QString &field, const QVariant &value, int role)
{
    const int column = m_model->columnIndex(field);
    if (m_row < 0 || m_row >= m_model->rowCount() || column < 0) return false;
    // setData applies the model's own checks; false means the value was refused.
    return m_model->setData(m_model->index(m_row, column), value, role);
}

void RowBinder::write(const Binding &b)
{
    if (!b.widget || m_row < 0 || m_row >= m_model->rowCount()) return;
    bool ok = true;
    switch (b.kind) {
    case Kind::Line: {
        auto *edit = static_cast<QLineEdit *>(b.widget.data());
        // Compared with the shown text, so leaving an untouched line does not write its text back.
        if (edit->text() != shownText(b.field)) ok = writeField(b.field, edit->text(), Qt::EditRole);
        // Written (or refused and shown again below): nothing typed is pending.
        edit->setModified(false);
        break;
    }
    case Kind::ComboText: {
        const QString text = static_cast<QComboBox *>(b.widget.data())->currentText();
        if (text != shownText(b.field)) ok = writeField(b.field, text, Qt::EditRole);
        break;
    }
    case Kind::ComboKey: {
        const QVariant key = static_cast<QComboBox *>(b.widget.data())->currentData();
        // Keys are compared as strings.
        if (key.toString() != m_model->value(m_row, b.field).toString()) ok = writeField(b.field, key, Qt::EditRole);
        break;
    }
    case Kind::Check: {
        const bool on = static_cast<QCheckBox *>(b.widget.data())->isChecked();
        // A check box writes on every toggle, through the check-state role.
        ok = writeField(b.field, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        break;
    }
    case Kind::Memo: {
        const QString text = static_cast<QPlainTextEdit *>(b.widget.data())->toPlainText();
        if (text != m_model->value(m_row, b.field).toString()) ok = writeField(b.field, text, Qt::EditRole);
        break;
    }
    case Kind::Shown: break;
    }
    // A refused value is replaced by the row's value.
    if (!ok) show(b);
}

void RowBinder::flush()
{
    // Only typed text can wait to be written; the other kinds write on each change.
    for (const Binding &b : std::as_const(m_bindings))
        if (b.kind == Kind::Line || b.kind == Kind::ComboText) write(b);
}

void RowBinder::refresh()
{
    for (const Binding &b : std::as_const(m_bindings)) show(b);
}

void RowBinder::showChanged()
{
    for (const Binding &b : std::as_const(m_bindings)) show(b, false);
}
