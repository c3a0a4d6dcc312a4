#pragma once
// The spreadsheet import of document lines: the one import of every window
// (SharedWindowRegistry().importData), which appends the rows of a
// spreadsheet to the lines shown in the grid, under the kind's import key.
// While none is registered, the import button says so.
#include <functional>

#include <QString>

class GridView;
class QWidget;

using DocumentLineImporter = std::function<void(QWidget *owner, const QString &importKey, GridView *grid)>;

DocumentLineImporter &DocumentLineImport();

// The refusal shown while no import is registered.
QString DocumentImportUnavailableText();
