#pragma once
// The registered document kinds. Each kind's unit registers its description
// once, from a static, together with its window (DocumentOpener.h):
//
//     static const bool kgReceiptKind = RegisterDocumentKind(ReceiptKind);
//
// which also hands its facts to the layers below the windows
// (core/kinds/KindRegistry.h: posting, document numbers, size columns).
// The opener searches the registered kinds; the tests walk them.
#include "documents/DocumentKind.h"

#include <QVector>

// The kind's function; it is first called at the first read, after every
// static of the program is built.
using DocumentKindSource = const DocumentKind &(*)();

// Returns true so that it can initialise a static.
bool RegisterDocumentKind(DocumentKindSource kind);
// Every registered kind in the opener's search order (openerRank).
QVector<const DocumentKind *> RegisteredDocumentKinds();
