#include "app/StartUp.h"

#include "core/DataModule.h"
#include "core/Resources.h"

#include <QApplication>
#include <QLocale>

int RunKuguan(int argc, char **argv)
{
    QApplication app(argc, argv);
    InitCoreResources();
    // Dates are shown and written as yyyy-MM-dd everywhere.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    OpenConfigFiles();
    if (!InitSoftware()) return 0;
    TFormDM dm;
    ApplySkin();
    return 0;
}
