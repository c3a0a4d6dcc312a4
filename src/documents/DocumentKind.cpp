/*
 * Builds the header field descriptions kinds list, finds a kind's field by name, starts a kind
 * from its registered facts and gives the line columns every kind starts from. Each factory fills
 * only the members its editor uses and leaves the rest at their declared defaults; the date and
 * memo factories fix their field to RQ and BZ.
 */
#include "documents/DocumentKind.h"

#include "core/kinds/KindRegistry.h"

// Always RQ, the field the header panel builds its m_date picker for.
HeaderField HeaderField::date(const QString &editorName, int focusAction)
{
    HeaderField f;
    f.editor = Editor::Date;
    f.field = QStringLiteral("RQ");
    f.label = QStringLiteral("日期");
    f.editorName = editorName;
    f.focusAction = focusAction;
    return f;
}

HeaderField HeaderField::codeList(const QString &field, const QString &nameField, const QString &label, List list,
                                  const QString &editorName, const QString &nameEditorName, int focusAction)
{
    HeaderField f;
    f.editor = Editor::CodeList;
    f.field = field;
    f.nameField = nameField;
    f.label = label;
    f.list = list;
    f.editorName = editorName;
    f.nameEditorName = nameEditorName;
    f.focusAction = focusAction;
    return f;
}

HeaderField HeaderField::codeBox(const QString &field, const QString &nameField, const QString &label,
                                 const QString &editorName, const QString &nameEditorName, const QString &buttonName,
                                 int focusAction, int pickAction)
{
    HeaderField f;
    f.editor = Editor::CodeBox;
    f.field = field;
    f.nameField = nameField;
    f.label = label;
    f.editorName = editorName;
    f.nameEditorName = nameEditorName;
    f.buttonName = buttonName;
    f.focusAction = focusAction;
    f.pickAction = pickAction;
    return f;
}

// Always BZ, with a row of the panel to itself.
HeaderField HeaderField::memo(const QString &editorName, int focusAction)
{
    HeaderField f;
    f.editor = Editor::Memo;
    f.field = QStringLiteral("BZ");
    f.label = QStringLiteral("备注");
    f.editorName = editorName;
    f.focusAction = focusAction;
    f.fullRow = true;
    return f;
}

// The shown field goes into nameField, so the panel shows it read-only beside the number.
HeaderField HeaderField::number(const QString &field, const QString &label, const QStringList &items,
                                const QString &editorName, const QString &shownField, const QString &shownEditorName)
{
    HeaderField f;
    f.editor = Editor::Number;
    f.field = field;
    f.label = label;
    f.items = items;
    f.editorName = editorName;
    f.nameField = shownField;
    f.nameEditorName = shownEditorName;
    return f;
}

// maxLength is only a fallback; the panel prefers the catalogue's width of the column.
HeaderField HeaderField::text(const QString &field, const QString &label, int maxLength, const QString &editorName)
{
    HeaderField f;
    f.editor = Editor::Text;
    f.field = field;
    f.label = label;
    f.maxLength = maxLength;
    f.editorName = editorName;
    return f;
}

// editableWhenAudited stays false here, so a new Flag is editable only on an unaudited document.
HeaderField HeaderField::flag(const QString &field, const QString &label, const QString &editorName)
{
    HeaderField f;
    f.editor = Editor::Flag;
    f.field = field;
    f.label = label;
    f.editorName = editorName;
    return f;
}

// Unlike date(), a field of its own and a start offset; the panel gives it a picker apart from the
// RQ one.
HeaderField HeaderField::secondDate(const QString &field, const QString &label, const QString &editorName, int offsetDays)
{
    HeaderField f;
    f.editor = Editor::Date;
    f.field = field;
    f.label = label;
    f.editorName = editorName;
    f.dateOffsetDays = offsetDays;
    return f;
}

// Field names match without regard to case and the first match wins; null when none. The pointer
// points into headerFields.
const HeaderField *DocumentKind::headerField(const QString &field) const
{
    for (const HeaderField &f : headerFields)
        if (f.field.compare(field, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

// Copies the registered facts into the KindFacts part of a fresh kind, leaving every window member
// at its default; qFatal stops the program on an unknown code, so the function never returns
// without facts.
DocumentKind DocumentKindOf(const QString &code)
{
    const KindFacts *facts = FindKindFacts(code);
    if (!facts) qFatal("document kind %s has a window but no facts: describe it under core/kinds/facts", qPrintable(code));
    DocumentKind kind;
    static_cast<KindFacts &>(kind) = *facts;
    return kind;
}

QVector<GridColumn> StandardLineColumns()
{
    // Goods columns carry no caption of their own; size and width are passed through, so SPBM
    // takes 30 characters at width 110.
    auto goods = [](const QString &field, GoodsRole role, int size, int width) {
        return GridColumn::text(field, QString(), size).withGoodsRole(role).withWidth(width);
    };
    GridColumn xh = GridColumn::integer(QStringLiteral("XH"), QStringLiteral("序号")).withWidth(44);
    GridColumn sl = GridColumn::decimal(QStringLiteral("SL"), QStringLiteral("数量")).asEditable().withWidth(90);
    GridColumn dj = GridColumn::decimal(QStringLiteral("DJ"), QStringLiteral("单价")).asEditable().withWidth(90);
    GridColumn je = GridColumn::decimal(QStringLiteral("JE"), QStringLiteral("金额")).asEditable().withWidth(100);
    // Only SPBM, SL, DJ and JE are editable; SPTM and SX04 are hidden, and SX01 to SX04 have no
    // caption.
    return {xh,
            goods(QStringLiteral("SPBM"), GoodsRole::Code, 30, 110).asEditable(),
            goods(QStringLiteral("SPTM"), GoodsRole::Barcode, 50, 110).asHidden(),
            goods(QStringLiteral("SPMC"), GoodsRole::Name, 50, 170),
            GridColumn::text(QStringLiteral("SX01"), QString(), 50).withWidth(100),
            GridColumn::text(QStringLiteral("SX02"), QString(), 50).withWidth(80),
            GridColumn::text(QStringLiteral("SX03"), QString(), 50).withWidth(80),
            GridColumn::text(QStringLiteral("SX04"), QString(), 50).withWidth(80).asHidden(),
            GridColumn::text(QStringLiteral("JLDW"), QStringLiteral("单位"), 10).withWidth(50),
            sl,
            dj,
            je};
}
