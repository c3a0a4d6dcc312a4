/*
 * Fills combo boxes from the core's list routines, always clearing the box first.
 */
#include "core/ui/ComboBoxFill.h"

#include "core/codes/CodeLists.h"
#include "core/codes/SearchConditions.h"

#include <QComboBox>

void FillDBComboBox(const Db &db, const QString &sql, QComboBox *combo, const QVariantList &params)
{
    // Cleared before the query runs, so the box stays empty if FillPickList adds nothing.
    combo->clear();
    QStringList items;
    FillPickList(db, sql, items, params);
    combo->addItems(items);
}

// Identical to FillDBComboBox, which does the work.
void FillComboBox(const Db &db, const QString &sql, QComboBox *combo, const QVariantList &params)
{
    FillDBComboBox(db, sql, combo, params);
}

void FillPartnerFields(QComboBox *combo, int type)
{
    combo->clear();
    combo->addItems(PartnerFieldLabels(type));
    // With an empty label list, the box is left without a current item.
    combo->setCurrentIndex(0);
}

void FillGoodsFields(QComboBox *combo)
{
    combo->clear();
    combo->addItems(GoodsFieldLabels());
    combo->setCurrentIndex(0);
}
