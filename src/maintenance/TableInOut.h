#pragma once
// The work of the table import and export window's start button: the
// folder and right checks, the question, the run on a connection of its
// own while a progress window shows each table, and the closing message.
#include "core/accountset/TableTransfer.h"

#include <QString>
#include <QStringList>

class QWidget;

enum class InOutOperation { ImportAdd = 0, ImportReplace = 1, Export = 2 };

struct InOutRequest {
    InOutOperation operation = InOutOperation::Export;
    TableFileType type = TableFileType::Dat;
    QString folder;     // as typed; empty: the program's backup folder
    QStringList tables; // ticked, in list order
};

// The folder the files go to and come from.
QString InOutFolder(const QString &typed);
// Runs the request with its messages; true when it succeeded.
bool RunTableInOut(QWidget *owner, const InOutRequest &request);
