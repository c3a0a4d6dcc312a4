#pragma once
// Qt's own texts (context menus, the MDI system menu, standard buttons,
// file, print and message dialogs) in Chinese, from Qt's translation files
// (Debian package qt6-translations-l10n).
class QCoreApplication;

// Loads Qt's Chinese translations into the application once; later calls do
// nothing. Returns false when the translation file is missing, in which case
// Qt's texts stay as built in.
bool InstallQtChineseTranslations(QCoreApplication *app);
