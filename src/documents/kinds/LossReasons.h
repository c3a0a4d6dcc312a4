#pragma once
// The loss reason a text typed into a loss report's line stands for: the
// reason texts (BM_BSYY.MC) whose code is the text or whose name or pinyin
// initials contain it, disabled reasons included. No SQL built from text.
#include "core/db/Db.h"

#include <QStringList>

QStringList MatchingLossReasons(Db &db, const QString &text);
