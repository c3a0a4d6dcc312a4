#pragma once
// An earlier issue as the source of lines (参考[&K] of the issue and of the
// issue return): chosen among the audited issues, its lines copied with
// their quantities, prices and amounts as they stand.
#include "documents/DocumentKind.h"
#include "documents/DocumentModel.h"

class QWidget;

namespace IssueReference {
// The chooser's description: the issue's head and line tables and the
// columns of its list.
const ReferenceSource &source();
// Shows the chooser; the chosen issue's number, empty when none.
QString choose(QWidget *owner, Db &db);
// The issue's lines into the current empty line and appended ones; the
// lines copied.
int takeLines(DocumentModel &model, const QString &issueNo);
} // namespace IssueReference
