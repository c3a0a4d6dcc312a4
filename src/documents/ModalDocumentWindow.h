#pragma once
// A document window run as a modal dialog instead of a child of the main
// window: the replenishment request and the return of lent goods are made
// per call by the window that needs them, shown modally and freed.
class DocumentWindow;
class QWidget;

// Shows the window as a dialog centred on the owner's window (the active
// window when there is no owner) and returns once it has closed, its close
// question answered. The window stays the caller's to read and free.
void RunDocumentModally(DocumentWindow *window, QWidget *owner);
