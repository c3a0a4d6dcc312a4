#pragma once
// The one routine through which every message box and question passes.
// Tests install a hook that answers and records instead of showing a box.
#include <QString>
#include <functional>

class QWidget;

enum class MsgIcon { None, Information, Warning, Critical, Question };

// Buttons and answers; combine buttons with |.
enum MsgButton : int {
    MB_OK = 0x01,
    MB_Cancel = 0x02,
    MB_Yes = 0x04,
    MB_No = 0x08,
};

struct MsgRequest {
    QString text;
    QString caption;
    MsgIcon icon = MsgIcon::Information;
    int buttons = MB_OK;
    int defaultButton = MB_OK;
};

using MsgHook = std::function<int(const MsgRequest &)>;

// Shows the box (or asks the hook) and returns the button pressed.
int MsgBox(QWidget *owner, const QString &text, const QString &caption = QStringLiteral("提示："),
           MsgIcon icon = MsgIcon::Information, int buttons = MB_OK, int defaultButton = 0);
int MsgBox(const QString &text, const QString &caption = QStringLiteral("提示："),
           MsgIcon icon = MsgIcon::Information, int buttons = MB_OK, int defaultButton = 0);
// A warning box with the text followed by "原因：" and the reason.
int ErrorBox(QWidget *owner, const QString &text, const QString &reason,
             int buttons = MB_OK, const QString &caption = QStringLiteral("提示："));
// A warning with the caption "提示：" and only an OK button.
void WarnBox(const QString &text, const QString &caption = QStringLiteral("提示："));
// Yes/No question; the default button is No unless told otherwise.
bool AskYesNo(const QString &text, const QString &caption = QStringLiteral("提示："),
              bool defaultYes = false);

// Replaces the real box; pass an empty function to restore it.
void SetMsgHook(MsgHook hook);
