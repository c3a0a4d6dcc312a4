/*
 * Gives the shared row-choice dialog the supplier caption and its own window name, and registers
 * its Choose launcher.
 */
#include "masterdata/TFormShowGHS.h"

#include "core/ui/PickerLaunchers.h"

TFormShowGHS::TFormShowGHS(QWidget *owner)
    : ShowRowsDialog(owner, QStringLiteral("<<供货商>>选择"), QStringLiteral("FormShowGHS"))
{
}

namespace {
const bool registered = [] {
    PickerWindowRegistry().showGHS = &ShowRowsDialog::Choose<TFormShowGHS>;
    return true;
}();
} // namespace
