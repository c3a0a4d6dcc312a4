#pragma once
// The print templates of the workstation moved into the folders the
// print-format store reads (core/print/PrintFormat.h): for each format of
// GG_PZ (PrintFormatDJ/) and GG_BB (PrintFormatBB/), a template file lying
// loose in the base folder whose name begins with the first ten GBK bytes of
// the format's FullName goes into "自定义打印格式/<FullName>/", and so does
// every file of an older "<FullName>/" folder, which is removed once empty.
//
// Nothing is lost: a file is moved by rename and never over a file of the
// same name (it then stays where it was), folder names are made from the
// stored names by SafeFileName, a format without a name moves nothing, and
// where the ten bytes of several formats agree a file goes to the one whose
// whole name begins the file's name (the longest), or stays.
#include "core/db/Db.h"
#include "core/print/PrintFormat.h"

#include <QStringList>

struct TemplateMoves {
    int moved = 0;
    QStringList kept; // files that could not be moved (a file of that name waits there)
};

// Reads the formats' names (FullName of GG_PZ and GG_BB) from db. Throws DbError.
QStringList PrintFormatNames(const Db &db, PrintFormatKind kind);
// The moves for one base folder (PrintFormatRoot(kind)) and its formats.
TemplateMoves MoveTemplateFiles(const QString &base, const QStringList &fullNames);
