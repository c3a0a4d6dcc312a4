#pragma once
// Edit controls bound to the fields of one row of a GridModel, as data-aware
// controls are bound to the current record: they show the row's values and
// write what the user types through the model's own checks (numbers, typed
// codes). A typed line is written when it is left or confirmed, or by
// flush() before the row is saved; a refused text shows the row's value
// again.
#include <QObject>
#include <QPointer>
#include <QVector>

class GridModel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

class RowBinder : public QObject {
    Q_OBJECT
public:
    RowBinder(GridModel *model, QObject *parent);

    void setRow(int row);
    int row() const { return m_row; }

    void bindLine(QLineEdit *edit, const QString &field);
    // An editable combo box whose text is the value.
    void bindComboText(QComboBox *combo, const QString &field);
    // A combo box of keys (item data) shown by their names.
    void bindComboKey(QComboBox *combo, const QString &field);
    // A check box storing "T"/"F".
    void bindCheck(QCheckBox *box, const QString &field);
    void bindMemo(QPlainTextEdit *memo, const QString &field);
    // A control that only shows the value (the window writes it itself).
    void bindShown(QLineEdit *edit, const QString &field);

    // Writes every typed text that the row does not hold yet.
    void flush();
    // Shows the row's values again, also over text typed and not yet written.
    void refresh();

private:
    enum class Kind { Line, ComboText, ComboKey, Check, Memo, Shown };
    struct Binding {
        QPointer<QWidget> widget;
        QString field;
        Kind kind;
    };
    void bind(QWidget *w, const QString &field, Kind kind);
    // A line the user is typing in keeps its text when the row changes
    // elsewhere (a check box, a list), unless forced.
    void show(const Binding &b, bool force = true);
    void showChanged();
    void write(const Binding &b);
    QString shownText(const QString &field) const;
    bool writeField(const QString &field, const QVariant &value, int role);

    GridModel *m_model;
    int m_row = -1;
    QVector<Binding> m_bindings;
    bool m_showing = false;
};
