#pragma once
// One column of a list or document grid: what its field is and how the
// shared grid routines treat it. Windows declare their columns with it
// instead of marking components by number.
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

enum class FieldType {
    Text,
    Integer,
    Decimal, // exact number, held as its text
    Date,
    DateTime,
};

// The goods meaning of a column, which puts the organisation's goods term
// into its label even when the field has another name.
enum class GoodsRole { None, Code, Barcode, Name };

struct GridColumn {
    QString field;        // field name as in the table ("SPBM", "DEF1")
    QString title;        // the current title
    FieldType type = FieldType::Text;
    GoodsRole goodsRole = GoodsRole::None;

    int size = 0;          // text width, or the decimals a typed number may carry
    int displayDecimals = 2; // decimals shown and edited ("0.00" when no group covers it)
    bool editable = false; // blue title: the user may edit it while the document is open
    bool readOnly = false; // an editable column turned read-only (audited document)
    bool visible = true;
    int width = 80;
    bool leftOutOfLayout = false; // never offered in the column-setup dialog
    bool showTime = false;        // a date-time column shown with its time
    bool numberCheck = true;      // typed numbers go through the window's check
    bool calculated = false;      // shown only, never written to the table
    bool transient = false;       // held for the view alone (a tick): changing it leaves nothing to save
    bool centred = false;         // text shown in the middle of its cell

    // Check box storing "T"/"F".
    bool checkBox = false;
    // Values chosen from a list and shown by their names (key, name).
    QVector<QPair<QVariant, QString>> lookup;
    // Text shown for a value when it differs from the value itself.
    std::function<QString(const QVariant &)> displayText;

    bool isNumeric() const { return type == FieldType::Decimal || type == FieldType::Integer; }
    bool isEditableNow() const { return editable && !readOnly; }

    static GridColumn text(const QString &field, const QString &title = {}, int size = 0)
    {
        GridColumn c;
        c.field = field;
        c.title = title.isEmpty() ? field : title;
        c.size = size;
        return c;
    }
    static GridColumn decimal(const QString &field, const QString &title = {}, int decimals = 2)
    {
        GridColumn c = text(field, title);
        c.type = FieldType::Decimal;
        c.size = decimals;
        c.displayDecimals = decimals;
        return c;
    }
    static GridColumn integer(const QString &field, const QString &title = {})
    {
        GridColumn c = text(field, title);
        c.type = FieldType::Integer;
        return c;
    }
    static GridColumn date(const QString &field, const QString &title = {}, bool withTime = false)
    {
        GridColumn c = text(field, title);
        c.type = withTime ? FieldType::DateTime : FieldType::Date;
        c.showTime = withTime;
        return c;
    }
    GridColumn &asEditable(bool on = true) { editable = on; return *this; }
    GridColumn &asHidden() { visible = false; return *this; }
    GridColumn &withWidth(int w) { width = w; return *this; }
    GridColumn &withGoodsRole(GoodsRole r) { goodsRole = r; return *this; }
    GridColumn &asCheckBox() { checkBox = true; return *this; }
    GridColumn &outOfLayout() { leftOutOfLayout = true; return *this; }
};
