/*
 * Every box passes through MsgBox. It fills a MsgRequest with the default button already chosen,
 * gives it to the installed hook if there is one, and otherwise builds a QMessageBox from the MB_
 * bit flags and maps the Qt answer back. ErrorBox, WarnBox and AskYesNo are presets over it.
 */
#include "core/ui/MsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace {
MsgHook &hookRef()
{
    static MsgHook hook;
    return hook;
}

// Maps a single MB_ flag to its Qt button; a combination or an unknown value gives NoButton.
QMessageBox::StandardButton toQt(int b)
{
    switch (b) {
    case MB_OK: return QMessageBox::Ok;
    case MB_Cancel: return QMessageBox::Cancel;
    case MB_Yes: return QMessageBox::Yes;
    case MB_No: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

// Any Qt result other than the four mapped buttons counts as MB_Cancel.
int fromQt(int b)
{
    switch (b) {
    case QMessageBox::Ok: return MB_OK;
    case QMessageBox::Cancel: return MB_Cancel;
    case QMessageBox::Yes: return MB_Yes;
    case QMessageBox::No: return MB_No;
    default: return MB_Cancel;
    }
}

// Picks the default when none is given, trying OK, Yes, No and Cancel in that order. MB_No |
// MB_Cancel gives MB_No, and with no known flag set it falls back to MB_OK.
int firstButton(int buttons)
{
    for (int b : {MB_OK, MB_Yes, MB_No, MB_Cancel})
        if (buttons & b) return b;
    return MB_OK;
}
} // namespace

void SetMsgHook(MsgHook hook) { hookRef() = std::move(hook); }

int MsgBox(QWidget *owner, const QString &text, const QString &caption, MsgIcon icon, int buttons,
           int defaultButton)
{
    // A defaultButton of 0 means "choose one", so MB_Yes | MB_No with 0 becomes MB_Yes. The hook
    // sees this resolved value.
    MsgRequest req{text, caption, icon, buttons, defaultButton ? defaultButton : firstButton(buttons)};
    if (hookRef()) return hookRef()(req);

    // Without an owner the box is parented to the active window, which may itself be null.
    QMessageBox box(owner ? owner : QApplication::activeWindow());
    box.setWindowTitle(caption);
    // Texts break lines with CR as well; a label breaks only at LF.
    box.setText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    switch (icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
    }
    QMessageBox::StandardButtons qb;
    // Each set flag adds its Qt button; bits outside the four flags are dropped.
    for (int b : {MB_OK, MB_Yes, MB_No, MB_Cancel})
        if (buttons & b) qb |= toQt(b);
    box.setStandardButtons(qb);
    // The interface is Chinese, and questions name their buttons ("是-备份；
    // 否-不备份；取消-不退出"): the buttons must read the same, whatever
    // translations the platform has installed.
    const struct { QMessageBox::StandardButton button; const char *text; } captions[] = {
        {QMessageBox::Ok, "确定"}, {QMessageBox::Yes, "是(&Y)"}, {QMessageBox::No, "否(&N)"},
        {QMessageBox::Cancel, "取消"}};
    for (const auto &c : captions)
        if (QAbstractButton *button = box.button(c.button)) button->setText(QString::fromUtf8(c.text));
    box.setDefaultButton(toQt(req.defaultButton));
    // Escape answers Cancel when it is shown, else No; a box with only OK gets no escape button
    // here.
    if (buttons & MB_Cancel) box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons & MB_No) box.setEscapeButton(QMessageBox::No);
    return fromQt(box.exec());
}

int MsgBox(const QString &text, const QString &caption, MsgIcon icon, int buttons, int defaultButton)
{
    return MsgBox(nullptr, text, caption, icon, buttons, defaultButton);
}

int ErrorBox(QWidget *owner, const QString &text, const QString &reason, int buttons,
             const QString &caption)
{
    // The reason follows the text directly, with no separator added between them.
    return MsgBox(owner, text + QStringLiteral("原因：") + reason, caption, MsgIcon::Warning, buttons);
}

void WarnBox(const QString &text, const QString &caption)
{
    MsgBox(nullptr, text, caption, MsgIcon::Warning, MB_OK);
}

bool AskYesNo(const QString &text, const QString &caption, bool defaultYes)
{
    return MsgBox(nullptr, text, caption, MsgIcon::Question, MB_Yes | MB_No,
                  defaultYes ? MB_Yes : MB_No) == MB_Yes;
}
