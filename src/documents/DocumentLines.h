#pragma once
// The lines of a document as the grid edits them. A goods code typed into
// its cell is not stored as typed: it is handed to the window's goods entry,
// which fills the line from the goods record (or leaves it as it was).
#include "core/db/Db.h"
#include "core/grid/GridModel.h"

class DocumentLines : public GridModel {
    Q_OBJECT
public:
    explicit DocumentLines(QObject *parent = nullptr) : GridModel(parent) {}

    // While off, lines may be neither added nor removed (audited document).
    void setLinesEditable(bool on) { m_linesEditable = on; }
    bool linesEditable() const { return m_linesEditable; }

    // Text typed into that column goes to textTyped instead of the cell
    // (a kind resolves it, as its reason column does).
    void interceptTyping(const QString &field) { m_intercepted << field.toUpper(); }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The goods facts of a BM_SP row copied into the line: code, barcode,
    // name, attributes and unit, as every goods entry fills them (a typed
    // code, a scan, the picker, an imported line).
    void fillGoods(int row, const DbRow &goods);

signals:
    void textTyped(int row, const QString &field, const QString &text);
    // A non-empty text typed into the goods-code cell of the line (also
    // the code it holds): the line is filled afresh from it.
    void goodsCodeTyped(int row, const QString &text);

private:
    bool m_linesEditable = true;
    QStringList m_intercepted;
};
