/*
 * Shows and changes the picture of one goods item through GoodsPictureStore. Each button first
 * checks the SPTZ right, then writes through the store, then reloads the view with ShowPicture.
 * The handlers run inside RunGuarded, so a database error is reported instead of escaping the
 * slot. The window size comes from the ini section, never below 512 by 391, and is written back on
 * close only when the user changed it.
 */
#include "masterdata/TFormShowPicture.h"

#include "ui_TFormShowPicture.h"

#include "core/files/IniFile.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/GuardedWrite.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"
#include "core/ui/RightChecks.h"
#include "masterdata/CachedListSave.h"
#include "masterdata/PictureFileChoice.h"
#include "masterdata/TFormCapture.h"

#include <QFile>
#include <algorithm>
#include <QFileInfo>

namespace {
const QString kSection = QStringLiteral("FormShowPicture");
const QString kRight = QStringLiteral("SPTZ");
// Lower bounds on the window size; a missing ini value reads as 0 and so yields these.
constexpr int kMinWidth = 512;
constexpr int kMinHeight = 391;
} // namespace

TFormShowPicture::TFormShowPicture(QWidget *owner, const QString &warehouseCode, const QString &goodsCode)
    : TFormShowPicture(owner, FormDM->MainConnection, warehouseCode, goodsCode)
{
}

TFormShowPicture::TFormShowPicture(QWidget *owner, Db &db, const QString &warehouseCode, const QString &goodsCode)
    : QDialog(owner), ui(std::make_unique<Ui::TFormShowPicture>()), m_db(db),
      m_store(db, goodsCode, GoodsPictureStore::ConfiguredStorage())
{
    ui->setupUi(this);
    ui->Image1->setPlaceholder(QStringLiteral("无图片(例)"));
    QString caption = Session().GoodsTerm + QStringLiteral("图片(例)");
    // Stock is read only when a warehouse is given; a DbError from this read leaves the
    // constructor, and the registered launcher reports it as an opening failure.
    if (!warehouseCode.isEmpty()) caption += QStringLiteral(" - 库存数量:") + m_store.stockText(warehouseCode);
    setWindowTitle(caption);
    placeWindow(owner);

    // A read that fails (a lost connection) is reported, not thrown out
    // of the handler.
    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { BitBtn1Click(); }); });
    connect(ui->BitBtn2, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { BitBtn2Click(); }); });
    connect(ui->BitBtn3, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { BitBtn3Click(); }); });
    connect(ui->BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    ShowPicture();
}

TFormShowPicture::~TFormShowPicture() = default;

void TFormShowPicture::placeWindow(QWidget *owner)
{
    const QSize size(std::max(kMinWidth, DefaultIni().readInteger(kSection, QStringLiteral("width"), 0)),
                     std::max(kMinHeight, DefaultIni().readInteger(kSection, QStringLiteral("height"), 0)));
    resize(size);
    // Kept so that done can tell whether the user resized the window.
    m_openedSize = size;
    if (QWidget *main = owner ? owner->window() : nullptr) {
        const QRect frame = main->frameGeometry();
        // Centred on the owner's top-level window; with no owner the window keeps its default
        // position.
        move(frame.center() - QPoint(size.width() / 2, size.height() / 2));
    }
}

void TFormShowPicture::ShowPicture() { ui->Image1->setImage(m_store.load()); }

void TFormShowPicture::BitBtn1Click()
{
    // A true result means the right is missing and the user has been told, so the button does
    // nothing more.
    if (CheckOtherRight(m_db, this, kRight)) return;
    TFormCapture capture(this, m_db, m_store);
    capture.exec();
    // Reloaded whatever the capture window did, since it writes through the same store.
    ShowPicture();
}

void TFormShowPicture::BitBtn2Click()
{
    if (CheckOtherRight(m_db, this, kRight)) return;
    FileDialogRequest request;
    request.defaultSuffix = QStringLiteral("JPG");
    request.filter = QStringLiteral("JPG图片 (*.JPG *.jpg *.jpeg)");
    const QString path = AskOpenFileName(this, request);
    if (path.isEmpty()) return;
    // A file that is no picture is refused before anything is written.
    QByteArray jpeg;
    // An empty result means the file is accepted, and jpeg then holds its data; any other text is
    // the reason shown to the user.
    const QString refusal = m_store.checkPictureFile(path, &jpeg);
    if (!refusal.isEmpty()) {
        MsgBox(this, refusal, QStringLiteral("提示："), MsgIcon::Warning);
        return;
    }
    if (m_store.storage() == PictureStorage::Files) {
        // With file storage the chosen file is handed on as it is, and the bytes read above are
        // not used.
        KeepPictureFile(this, m_db, m_store, path);
    } else {
        // The file's own JPEG data as checked: nothing is lost to a second
        // compression.
        GuardedWrite(m_db, this, QStringLiteral("保存图片"), [&] { m_store.storeJpeg(jpeg); }, false);
    }
    ShowPicture();
}

void TFormShowPicture::BitBtn3Click()
{
    if (CheckOtherRight(m_db, this, kRight)) return;
    // The view is cleared only after the removal succeeds; a failed write leaves the picture
    // shown.
    if (!GuardedWrite(m_db, this, QStringLiteral("删除图片"), [&] { m_store.remove(); }, false)) return;
    ui->Image1->setImage(QImage());
    // The file named by the goods code would show the deleted picture again
    // at the next opening.
    const QString leftover = m_store.leftoverFile();
    if (!leftover.isEmpty()
        && MsgBox(this,
                  QStringLiteral("图片文件夹中还有这个") + Session().GoodsTerm + QStringLiteral("的图片文件：\n") + leftover
                      + QStringLiteral("\n下次打开时它仍会显示。删除这个文件吗？"),
                  QStringLiteral("提示："), MsgIcon::Question, MB_Yes | MB_No, MB_No)
               == MB_Yes) {
        QFile file(leftover);
        // A failure is reported, but the picture is still reloaded below, so a file left behind
        // shows again at once.
        if (!file.remove())
            MsgBox(this, QStringLiteral("删除图片文件失败！原因：") + file.errorString(), QStringLiteral("提示："),
                   MsgIcon::Warning);
    }
    ShowPicture();
}

void TFormShowPicture::done(int result)
{
    // Only a changed size is written, so opening at 512 by 391 and closing unchanged leaves the
    // ini untouched.
    if (size() != m_openedSize)
        DefaultIni().writeStrings(kSection, {{QStringLiteral("width"), QString::number(width())},
                                             {QStringLiteral("height"), QString::number(height())}});
    QDialog::done(result);
}

namespace {
const bool registered = [] {
    // The launcher passes goods before warehouse while the constructor takes warehouse first; a
    // DbError while building the form is shown as an opening failure, and the dialog is not shown.
    PickerWindowRegistry().showPicture = [](QWidget *owner, const QString &goods, const QString &warehouse) {
        try {
            TFormShowPicture form(owner, warehouse, goods);
            form.exec();
        } catch (const DbError &e) {
            ErrorBox(owner, QStringLiteral("打开失败！"), e.text());
        }
    };
    return true;
}();
} // namespace
