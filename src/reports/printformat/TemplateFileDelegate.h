#pragma once
// The editor of a grid's template-file column: the text and a browse
// button beside it, which runs the window's choice of a file.
#include "core/grid/GridDelegate.h"

#include <functional>

class TemplateFileDelegate : public GridDelegate {
    Q_OBJECT
public:
    // browse runs after the click has returned (it may close the editor).
    TemplateFileDelegate(QObject *parent, std::function<void()> browse);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    std::function<void()> m_browse;
};
