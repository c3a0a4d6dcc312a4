#include "app/StartUp.h"

#include "app/AppIcon.h"
#include "app/FormLogin.h"
#include "app/FormMain.h"
#include "app/NavigatorPage.h"
#include "core/session/DataModule.h"
#include "core/files/Resources.h"
#include "core/ui/ConnectionNoticeBox.h"
#include "core/ui/MsgBox.h"
#include "core/ui/QtTranslations.h"
#include "core/ui/Skin.h"

#include <QApplication>
#include <QLocale>
#include <QScreen>

void PrepareApplication(QApplication &app)
{
    InitCoreResources();
    // Qt's own texts (context menus, the MDI system menu, file and print
    // dialogs) read Chinese as the rest of the program does.
    InstallQtChineseTranslations(&app);
    QApplication::setWindowIcon(KuguanIcon());
    ShowConnectionNoticesInBoxes();
}

int RunKuguan(int argc, char **argv)
{
    QApplication app(argc, argv);
    PrepareApplication(app);
    // Dates are shown and written as yyyy-MM-dd everywhere.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    OpenConfigFiles();
    QString refusal;
    if (!InitSoftware(&refusal)) {
        if (!refusal.isEmpty()) MsgBox(nullptr, refusal, QStringLiteral("提示"), MsgIcon::Information, MB_OK);
        return 0;
    }
    TFormDM dm;
    ApplySkin();
    EnsureNavigatorFiles();

    int result = 0;
    {
        TFormLogin login;
        result = login.exec();
    }
    if (result != QDialog::Accepted) return 0;

    auto *mainForm = new TFormMain;
    mainForm->setAttribute(Qt::WA_DeleteOnClose);
    // The frame takes the whole screen before the navigation page is placed
    // in it, so the page fills the client area (also without a window manager).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        mainForm->setGeometry(screen->availableGeometry());
    mainForm->showMaximized();
    QCoreApplication::processEvents();
    mainForm->ShowNavigator();
    return app.exec();
}
