/*
 * Builds the record navigator widget from one table of button specs, and makes a grid's widest
 * shown column take the spare width.
 */
#include "masterdata/ListWindowParts.h"

#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"
#include "core/ui/ToolButtons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>

QWidget *MakeNavigator(QWidget *parent, NavigatorButtons *buttons)
{
    auto *navigator = new QWidget(parent);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    auto *layout = new QHBoxLayout(navigator);
    layout->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char *name;
        const char16_t *text;
        const char16_t *tip;
        // A pointer to a NavigatorButtons member, so the same table both describes each button and
        // says where the caller receives it.
        QAbstractButton *NavigatorButtons::*slot;
    } specs[] = {{"nbFirst", u"|<", u"第一条", &NavigatorButtons::first},
                 {"nbPrior", u"<", u"上一条", &NavigatorButtons::prior},
                 {"nbNext", u">", u"下一条", &NavigatorButtons::next},
                 {"nbLast", u">|", u"最后一条", &NavigatorButtons::last},
                 {"nbInsert", u"＋", u"新增", &NavigatorButtons::insert},
                 {"nbDelete", u"－", u"删除", &NavigatorButtons::remove}};
    for (const auto &b : specs) {
        QToolButton *button =
            AddToolButton(navigator, layout, QString::fromLatin1(b.name), QString::fromUtf16(b.text));
        button->setToolTip(QString::fromUtf16(b.tip));
        buttons->*b.slot = button;
    }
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
    // Otherwise the last section would stretch as well; when no column qualifies, none stretches.
    grid->horizontalHeader()->setStretchLastSection(false);
    if (widest >= 0) grid->horizontalHeader()->setSectionResizeMode(widest, QHeaderView::Stretch);
}
