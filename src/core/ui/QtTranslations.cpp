#include "core/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

// Installs Qt's Chinese translator at most once; the static QPointer becomes null when the
// translator, owned by app, is destroyed, so a later application gets a new one.
bool InstallQtChineseTranslations(QCoreApplication *app)
{
    static QPointer<QTranslator> installed; // goes with its application
    if (installed) return true;
    if (!app) return false;
    auto *translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    app->installTranslator(translator);
    installed = translator;
    return true;
}
