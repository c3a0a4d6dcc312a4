#pragma once
// Combo boxes filled from the core's lists: the first column of a statement
// and the search fields of the partner and goods lists.
#include "core/db/Db.h"

class QComboBox;

// Clear the box and add the first column of every row that is not empty,
// in the statement's order (FillPickList).
void FillDBComboBox(const Db &db, const QString &sql, QComboBox *combo, const QVariantList &params = {});
void FillComboBox(const Db &db, const QString &sql, QComboBox *combo, const QVariantList &params = {});

// The field labels of a partner list (PartnerFieldLabels) or of the goods
// lists (GoodsFieldLabels), the first selected.
void FillPartnerFields(QComboBox *combo, int type);
void FillGoodsFields(QComboBox *combo);
