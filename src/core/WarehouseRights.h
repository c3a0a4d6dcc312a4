#pragma once
// The user's warehouse rights as a bound condition: empty for the
// administrator, " and BM in (?,...,?)" with the permitted codes and "%"
// (the code of 全部), or " and 1=2 " for a user without any warehouse.
#include "core/SqlCondition.h"

SqlCondition WarehouseRightCondition(const QString &field, const QString &conjunction);
