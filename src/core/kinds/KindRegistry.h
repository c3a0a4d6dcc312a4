#pragma once
// The registered document kinds as the layers below the windows see them.
// Each kind's unit registers it once, before main() runs
// (RegisterDocumentKind, documents/DocumentKindRegistry.h); a program that
// reads the kinds links the window library (src/CMakeLists.txt), and
// one that reads them with none registered stops at the first read.
#include "core/kinds/KindFacts.h"

#include <QVector>
#include <functional>

// Gives the kind; called at the first read, not at registration, so that a
// kind is built after every static of the program is.
using KindFactsSource = std::function<const KindFacts &()>;

// Returns true so that it can initialise a static.
bool RegisterKindFacts(KindFactsSource source);
// Every registered kind, in registration order.
QVector<const KindFacts *> RegisteredKindFacts();
// Whether any kind is registered: a program of the core alone (kuguan's
// core tests) has none, and reading them would stop it.
bool KindFactsRegistered();
// The kind of the code, letter case ignored; nullptr for a code no kind has.
const KindFacts *FindKindFacts(const QString &code);
