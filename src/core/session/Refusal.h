#pragma once
// A message that the login routines hand back to their dialog instead of
// showing it; the dialog shows it as a warning (ShowRefusal,
// core/ui/RefusalBox.h) under its caption.
#include <QString>

struct Refusal {
    QString text; // empty: nothing to show
    QString caption = QStringLiteral("提示：");
    bool isEmpty() const { return text.isEmpty(); }
};
