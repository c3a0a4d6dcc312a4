#pragma once
// The consistency check of the goods: goods codes that catalogued tables
// hold but the goods table lacks, and barcodes that several goods share.
// It only reads.
#include "core/db/Db.h"

#include <QStringList>
#include <functional>

// The report's lines, in the words of the check window. progress gets the
// number of the table in work and the number of tables.
QStringList CheckGoods(const Db &db, const std::function<void(int done, int total)> &progress = {});
