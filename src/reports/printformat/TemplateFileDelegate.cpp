/*
 * Edits a template file cell with a frameless line edit and a "..." button. setEditorData and
 * setModelData copy text between the cell and the line edit. The button hands control to the
 * browse callback, which fills the cell itself.
 */
#include "reports/printformat/TemplateFileDelegate.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TemplateFileDelegate::TemplateFileDelegate(QObject *parent, std::function<void()> browse)
    : GridDelegate(parent), m_browse(std::move(browse))
{
}

QWidget *TemplateFileDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new QWidget(parent);
    editor->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(editor);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *text = new QLineEdit(editor);
    text->setFrame(false);
    // Matches the FileName column's length of 255.
    text->setMaxLength(255);
    auto *button = new QToolButton(editor);
    button->setObjectName(QStringLiteral("btBrowseFile"));
    button->setText(QStringLiteral("..."));
    row->addWidget(text, 1);
    row->addWidget(button);
    // Focus given to the editor goes to the text, so typing starts at once.
    editor->setFocusProxy(text);
    // createEditor is const but connect needs a non-const receiver.
    auto *self = const_cast<TemplateFileDelegate *>(this);
    // Queued, so the browse callback runs from the event loop after the click has returned, not
    // inside the button's own signal.
    connect(button, &QToolButton::clicked, self, [self] { QMetaObject::invokeMethod(self, self->m_browse, Qt::QueuedConnection); });
    return editor;
}

void TemplateFileDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Looked up by type, because the editor widget is a plain container around the line edit.
    if (auto *text = editor->findChild<QLineEdit *>()) text->setText(index.data(Qt::EditRole).toString());
}

void TemplateFileDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *text = editor->findChild<QLineEdit *>()) model->setData(index, text->text(), Qt::EditRole);
}
