#include "masterdata/ListWindowParts.h"

#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>

QToolButton *AddToolButton(QWidget *parent, QBoxLayout *layout, const char *name, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    layout->addWidget(button);
    return button;
}

QWidget *MakeNavigator(QWidget *parent)
{
    auto *navigator = new QWidget(parent);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    auto *layout = new QHBoxLayout(navigator);
    layout->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char *name;
        const char16_t *text;
        const char16_t *tip;
    } buttons[] = {{"nbFirst", u"|<", u"第一条"}, {"nbPrior", u"<", u"上一条"}, {"nbNext", u">", u"下一条"},
                   {"nbLast", u">|", u"最后一条"}, {"nbInsert", u"＋", u"新增"},  {"nbDelete", u"－", u"删除"}};
    for (const auto &b : buttons)
        AddToolButton(navigator, layout, b.name, QString::fromUtf16(b.text))->setToolTip(QString::fromUtf16(b.tip));
    return navigator;
}

void StretchWidestColumn(GridView *grid)
{
    const GridModel *m = grid->gridModel();
    if (!m) return;
    int widest = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->column(c).visible && !m->column(c).checkBox && (widest < 0 || m->column(c).width > m->column(widest).width))
            widest = c;
    grid->horizontalHeader()->setStretchLastSection(false);
    if (widest >= 0) grid->horizontalHeader()->setSectionResizeMode(widest, QHeaderView::Stretch);
}
