/*
 * Fills the about box from the application title, the version mark and the maker's constants, and
 * turns the web label into a link. The label's text comes from the session's VendorWebHost. The
 * event filter installed on it catches a left-button release and opens webAddress() through the
 * shell.
 */
#include "app/FormAbout.h"

#include "app/FormMain.h"
#include "app/NavigatorPage.h"
#include "app/VendorInfo.h"
#include "core/ui/MenuWindows.h"
#include "core/session/SessionState.h"
#include "core/files/Shell.h"
#include "ui_FormAbout.h"

#include <QMouseEvent>
#include <QPixmap>

KG_REGISTER_MENU_DIALOG(Help_About, TFormAbout)

TFormAbout::TFormAbout(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormAbout>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormAbout"));
    InitNavigatorResources(); // the picture is one of the page's
    // The banner is scaled to 420 pixels wide, keeping its aspect ratio, so its height follows the
    // picture.
    ui->Image1->setPixmap(QPixmap(QStringLiteral(":/Navigator/images/banner.png")).scaledToWidth(420, Qt::SmoothTransformation));
    ui->lbTitle->setText(ApplicationTitle());
    ui->lbVer->setText(QString::fromLatin1(kSoftVersion));
    ui->lbCorp->setText(QStringLiteral("    研发单位：") + QString::fromUtf8(kVendorName));
    ui->lbAddr->setText(QStringLiteral("        地址：") + QString::fromUtf8(kVendorAddress));
    ui->lbTele->setText(QStringLiteral("        电话：") + QString::fromUtf8(kVendorPhone));
    ui->lbWeb->setText(Session().VendorWebHost);
    ui->lbMessage->setText(QString::fromUtf8(kVendorSlogan));
    // Without this filter, eventFilter never sees the label's clicks and the link does nothing.
    ui->lbWeb->installEventFilter(this);
}

TFormAbout::~TFormAbout() = default;

QString TFormAbout::webAddress() const
{
    const QString text = ui->lbWeb->text();
    return text.contains(QLatin1String("://")) ? text : QStringLiteral("http://") + text;
}

bool TFormAbout::eventFilter(QObject *watched, QEvent *event)
{
    // Nothing opens when the label is empty.
    if (watched == ui->lbWeb && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !ui->lbWeb->text().isEmpty()) {
        // Returning true consumes the release, so the label gets no further handling of it.
        ShellOpen(webAddress());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
