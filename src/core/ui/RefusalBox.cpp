#include "core/ui/RefusalBox.h"

#include "core/ui/MsgBox.h"

// Shows a non-empty refusal as a warning with its own text and caption.
void ShowRefusal(QWidget *owner, const Refusal &refusal)
{
    if (!refusal.isEmpty()) MsgBox(owner, refusal.text, refusal.caption, MsgIcon::Warning, MB_OK);
}
