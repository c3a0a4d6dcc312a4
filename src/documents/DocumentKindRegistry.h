#pragma once
// The window parts of the registered document kinds. Each kind's window
// unit registers its description once, from a static, beside its window
// (DocumentOpener.h):
//
//     static const bool kgReceiptKind = RegisterDocumentKind(ReceiptKind);
//
// The kind's facts are registered below the windows (core/kinds/facts/);
// what reads only those (posting, document numbers, size columns, the
// document search and the opener) reads core/kinds/KindRegistry.h. The
// tests walk these descriptions to find a window part a kind lacks.
#include "documents/DocumentKind.h"

#include <QVector>

// The kind's function; it is first called at the first read, after every
// static of the program is built.
using DocumentKindSource = const DocumentKind &(*)();

// Returns true so that it can initialise a static.
bool RegisterDocumentKind(DocumentKindSource kind);
// Every registered description in the opener's search order (openerRank).
QVector<const DocumentKind *> RegisteredDocumentKinds();
