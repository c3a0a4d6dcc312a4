#pragma once
// Shows a refusal handed back from below the windows as a warning with an
// OK button; an empty refusal shows nothing.
#include "core/session/Refusal.h"

class QWidget;

void ShowRefusal(QWidget *owner, const Refusal &refusal);
