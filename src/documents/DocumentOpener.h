#pragma once
// The document opener: any document shown in its own window, given its type
// and number. Queries, journals and the document search call it when a row
// is opened. It finds the kind among the registered kinds' facts and their
// opener entries (core/kinds/KindRegistry.h); each kind's window registers
// itself for its code; a kind whose window is not there answers with a
// message.
#include <QString>
#include <functional>

class DocumentWindow;

// Shows (or creates) the window of a kind and returns it; nullptr when it
// cannot be shown (no main window).
using DocumentWindowOpener = std::function<DocumentWindow *()>;
// For a kind whose window is a modal dialog: runs it on the number.
using DocumentDialogOpener = std::function<void(const QString &number)>;

// Returns true so that it can initialise a static.
bool RegisterDocumentWindow(const QString &code, DocumentWindowOpener opener);
bool RegisterDocumentDialog(const QString &code, DocumentDialogOpener opener);
// True when a window or dialog is registered for the code.
bool HasDocumentWindow(const QString &code);

// The type is any text within the entry of a registered kind, its header
// table and caption ("RKD_ZB", "RKD", "采购入库单", "RKD_ZB,采购入库单");
// the first entry holding it, by the kinds' opener ranks, wins.
// Empty type or number: nothing. The window then loads the number under its
// own rights, asking first when it shows unsaved edits.
void OpenDJ(const QString &type, const QString &number);

// The document code of the first entry holding the type; empty when none.
QString DocumentTypeCode(const QString &type);

// True when the user may NOT open the window of the menu item (after the
// refusal naming the document). The administrator and a user without any
// menu rights may open every kind; the rights are read afresh each time.
bool CheckMenuRight(const QString &menuItem, const QString &documentName);
