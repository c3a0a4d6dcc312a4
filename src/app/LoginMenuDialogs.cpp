// The user switch and the lock screen behind their menu items.
#include "app/FormLockScreen.h"
#include "app/FormReLogin.h"
#include "core/ui/MenuWindows.h"

KG_REGISTER_MENU_DIALOG(XT_ReLogin, TFormReLogin)
KG_REGISTER_MENU_DIALOG(XT_LockScreen, TFormLockScreen)
