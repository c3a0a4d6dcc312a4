#pragma once
// The goods filter of the issue flow, over the goods a window holds: which
// rows contain a text, as "%text%" finds it with LIKE (letter case
// ignored, "%" and "_" as wildcards), in the columns of the chosen search
// field. The values are folded once when the goods are loaded, so a
// keystroke over a hundred thousand goods reads prepared text only.
#include <QHash>
#include <QStringList>
#include <QVector>

class GridModel;

// The search fields in the order offered: 全部, 编码, 名称, 条码, 简拼,
// 货位编号 and the four attribute captions.
QStringList IssueFlowFilterFields();
// The columns a field searches; an attribute caption wins over a fixed
// field of the same name.
QStringList IssueFlowFilterColumns(const QString &field);

class GoodsMemoryFilter {
public:
    // Folds the searched columns of every row of the model.
    void load(const GridModel &goods);
    // One flag per row: the row contains the text in one of the columns.
    QVector<bool> matches(const QStringList &columns, const QString &text) const;

private:
    QHash<QString, QVector<QString>> m_folded; // column -> folded value per row
    QVector<QString> m_all;                    // every searched column of a row, apart
    int m_rows = 0;
};
