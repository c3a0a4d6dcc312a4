#pragma once
// The registered document kinds. Each kind's unit under core/kinds/facts/
// registers its description once, from a static of the core library:
//
//     static const bool registered = RegisterKindFacts(receipt);
//
// so a program that links the core sees every kind, windows or none; a
// kind's window adds its own parts on top (documents/DocumentKind.h).
#include "core/kinds/KindFacts.h"

#include <QVector>

// Describes the kind; called once, at the first read, not at registration,
// so that a kind is built after every static of the program is.
using KindDescription = KindFacts (*)();

// Returns true so that it can initialise a static.
bool RegisterKindFacts(KindDescription describe);
// Every registered kind, in the opener's search order (openerRank).
QVector<const KindFacts *> RegisteredKindFacts();
// The kind of the code, letter case ignored; nullptr for a code no kind has.
const KindFacts *FindKindFacts(const QString &code);
