#include "core/ui/SoftwareTooOld.h"

#include "core/files/Paths.h"
#include "core/files/Shell.h"
#include "core/ui/MsgBox.h"

// Warns first, then launches AutoUpdate.exe from the program's folder once the message is
// dismissed.
void ShowSoftwareTooOld()
{
    MsgBox(nullptr, QStringLiteral("当前软件版本过低！\r为了保证数据的一致性，请您升级到最新版本。"),
           QStringLiteral("升级提示"), MsgIcon::Warning, MB_OK);
    ShellOpen(ProgramDir() + QStringLiteral("AutoUpdate.exe"));
}
