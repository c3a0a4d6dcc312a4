/*
 * Gives the shared row-choice dialog a caption built from the configured goods term and its own
 * window name, and registers its Choose launcher.
 */
#include "masterdata/TFormShowSP.h"

#include "core/ui/PickerLaunchers.h"
#include "masterdata/GoodsRows.h"

TFormShowSP::TFormShowSP(QWidget *owner)
    : ShowRowsDialog(owner, QStringLiteral("<<") + GoodsRows::Term() + QStringLiteral("资料>>选择"),
                     QStringLiteral("FormShowSP"))
{
}

namespace {
const bool registered = [] {
    PickerWindowRegistry().showSP = &ShowRowsDialog::Choose<TFormShowSP>;
    return true;
}();
} // namespace
