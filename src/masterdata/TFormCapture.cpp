/*
 * Runs a modal camera window for one goods item. A capture session joins the chosen camera, its
 * live preview widget and an image capture. A taken frame is written to the capture file as a
 * bitmap, read back and encoded as JPEG, and that JPEG is decoded again for display, so the
 * picture shown is the data that gets saved. Saving goes through the picture store, into the
 * database or into a file the user names. The camera and its video format can be changed through a
 * small list window. updateButtons ties the buttons to whether a live camera page is shown and
 * whether a photo exists.
 */
#include "masterdata/TFormCapture.h"

#include "ui_TFormCapture.h"

#include "core/files/IniFile.h"
#include "core/files/SafeFileName.h"
#include "core/session/DataModule.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/GuardedWrite.h"
#include "core/ui/MsgBox.h"
#include "masterdata/GoodsPictureStore.h"
#include "masterdata/PictureFileChoice.h"

#include <QCamera>
#include <QCameraDevice>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <QFileInfo>
#include <QImageCapture>
#include <QListWidget>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVBoxLayout>

namespace {
// Settings section and key under which the stretch check box is remembered.
const QString kPublic = QStringLiteral("Public");
const QString kStretch = QStringLiteral("Capture_Stretch");
const QString kFailed = QStringLiteral("拍照片失败");

// One entry of items chosen in a small list window; -1 when cancelled.
int ChooseItem(QWidget *owner, const QString &title, const QStringList &items, int current)
{
    // The widgets are children of the dialog on the stack and go with it. The current row is read
    // before the dialog is destroyed.
    QDialog dialog(owner);
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *list = new QListWidget(&dialog);
    list->addItems(items);
    // A negative current row is raised to the first entry. With no items, accepting still yields
    // -1, because the list has no current row.
    list->setCurrentRow(std::max(0, current));
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    dialog.resize(360, 300);
    return dialog.exec() == QDialog::Accepted ? list->currentRow() : -1;
}

QString FormatText(const QCameraFormat &format)
{
    // Example: a 1280x720 format whose maximum rate is 29.97 shows as "1280x720  30帧/秒", because
    // the rate is rounded.
    return QStringLiteral("%1x%2  %3帧/秒")
        .arg(format.resolution().width())
        .arg(format.resolution().height())
        .arg(qRound(format.maxFrameRate()));
}
} // namespace

TFormCapture::TFormCapture(QWidget *owner, Db &db, GoodsPictureStore &store)
    : QDialog(owner), ui(std::make_unique<Ui::TFormCapture>()), m_db(db), m_store(store)
{
    ui->setupUi(this);
    m_session = new QMediaCaptureSession(this);
    m_capture = new QImageCapture(this);
    m_session->setImageCapture(m_capture);
    m_session->setVideoOutput(ui->VideoCap1);
    // The camera's frame takes the same path as a direct call of the public takePhoto.
    connect(m_capture, &QImageCapture::imageCaptured, this, [this](int, const QImage &image) { takePhoto(image); });
    connect(m_capture, &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString &) { MsgBox(this, kFailed, QStringLiteral("提示："), MsgIcon::Warning); });

    // The box is restored before its toggled handler is connected, so restoring does not write the
    // setting back, and the scaling has to be applied by hand on the next line.
    ui->CheckBox1->setChecked(DefaultIni().readBool(kPublic, kStretch, false));
    ui->Image1->setScaled(ui->CheckBox1->isChecked());
    connect(ui->CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        ui->Image1->setScaled(on);
        DefaultIni().writeBool(kPublic, kStretch, on);
    });
    connect(ui->BitBtn11, &QPushButton::clicked, this, &TFormCapture::BitBtn11Click);
    connect(ui->BitBtn12, &QPushButton::clicked, this, &TFormCapture::BitBtn12Click);
    connect(ui->BitBtn21, &QPushButton::clicked, this, &TFormCapture::BitBtn21Click);
    connect(ui->BitBtn22, &QPushButton::clicked, this, &TFormCapture::BitBtn22Click);
    connect(ui->BitBtn13, &QPushButton::clicked, this, &QDialog::reject);

    // The machine's first camera, with its live picture.
    openCamera(QMediaDevices::videoInputs().value(0));
}

TFormCapture::~TFormCapture()
{
    // Stops the preview; the camera object itself is a child of the window.
    if (m_camera) m_camera->stop();
}

QString TFormCapture::NoCameraText()
{
    return QStringLiteral("本机没有找到摄像头，不能拍照。\n接上摄像头后点击[视频来源]选择它；"
                          "也可以退出后用[选择图片]装入图片文件。");
}

void TFormCapture::openCamera(const QCameraDevice &device)
{
    // The old camera is detached from the session before it is deleted, so the session never holds
    // a deleted camera.
    if (m_camera) {
        m_camera->stop();
        m_session->setCamera(nullptr);
        delete m_camera;
        m_camera = nullptr;
    }
    // An empty device list gives a null device through value(0), and the no-camera page is shown.
    if (device.isNull()) {
        showNoCamera(NoCameraText());
        return;
    }
    m_camera = new QCamera(device, this);
    // After an error m_camera stays set, but the page changes, so updateButtons disables taking a
    // photo and choosing a format.
    connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
        showNoCamera(QStringLiteral("摄像头打不开。原因：") + text);
    });
    m_session->setCamera(m_camera);
    ui->VideoPages->setCurrentWidget(ui->VideoCap1);
    m_camera->start();
    updateButtons();
}

void TFormCapture::showNoCamera(const QString &text)
{
    ui->LabelNoCamera->setText(text);
    ui->VideoPages->setCurrentWidget(ui->LabelNoCamera);
    updateButtons();
}

void TFormCapture::updateButtons()
{
    const bool live = m_camera && ui->VideoPages->currentWidget() == ui->VideoCap1;
    ui->BitBtn11->setEnabled(live);
    ui->BitBtn21->setEnabled(live);
    ui->BitBtn12->setEnabled(!m_jpeg.isEmpty());
}

void TFormCapture::BitBtn11Click()
{
    // A camera that is still starting or is busy gets the failure message; the request is not
    // queued.
    if (!m_camera || !m_capture->isReadyForCapture()) {
        MsgBox(this, kFailed, QStringLiteral("提示："), MsgIcon::Warning);
        return;
    }
    m_capture->capture();
}

void TFormCapture::takePhoto(const QImage &image)
{
    // The frame is kept as the last photo beside the program's data (an
    // absolute path: the process's current folder stays as it is).
    const QString file = CaptureFile();
    // On failure the previous photo and its JPEG stay as they were.
    if (image.isNull() || !image.save(file, "BMP")) {
        MsgBox(this, kFailed, QStringLiteral("提示："), MsgIcon::Warning);
        return;
    }
    m_jpeg = EncodeJpeg(QImage(file));
    m_photo = DecodeJpeg(m_jpeg);
    ui->Image1->setImage(m_photo);
    ui->PageControl1->setCurrentWidget(ui->TabSheet2);
    updateButtons();
}

void TFormCapture::BitBtn12Click()
{
    if (m_jpeg.isEmpty()) return;
    if (m_store.storage() == PictureStorage::Database) {
        GuardedWrite(m_db, this, QStringLiteral("保存照片"), [&] { m_store.storeJpeg(m_jpeg); }, false);
        return;
    }
    saveAsFile();
}

void TFormCapture::saveAsFile()
{
    QDir().mkpath(PictureFolder());
    FileDialogRequest request;
    request.save = true;
    request.title = QStringLiteral("保存照片");
    request.folder = PictureFolder();
    request.proposedName = SafeFileName(m_store.goodsCode()) + QStringLiteral(".jpg");
    request.defaultSuffix = QStringLiteral("jpg");
    request.filter = QStringLiteral("JPEG图片 (*.jpg);;位图 (*.bmp)");
    const QString path = AskSaveFileName(this, request);
    if (path.isEmpty()) return;
    // A file named .bmp gets a bitmap, any other the JPEG as taken.
    bool written = false;
    QString reason;
    // The suffix is compared without regard to case: "a.BMP" gets a bitmap of the decoded photo,
    // and "a.jpg" or any other name gets the JPEG bytes unchanged.
    if (QFileInfo(path).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0) {
        written = m_photo.save(path, "BMP");
    } else {
        QFile out(path);
        // The write counts only when every byte is written and the flush succeeds.
        written = out.open(QIODevice::WriteOnly) && out.write(m_jpeg) == m_jpeg.size() && out.flush();
        // Only the JPEG branch has an error text; a failed bitmap save reports the path.
        reason = out.errorString();
    }
    if (!written) {
        // Removes a partly written file.
        QFile::remove(path);
        ErrorBox(this, QStringLiteral("保存照片失败！"), reason.isEmpty() ? path : reason);
        return;
    }
    KeepPictureFile(this, m_db, m_store, path);
}

void TFormCapture::BitBtn21Click()
{
    if (!m_camera) return;
    const QList<QCameraFormat> formats = m_camera->cameraDevice().videoFormats();
    QStringList items;
    int current = 0;
    for (const QCameraFormat &f : formats) {
        // Preselects the active format. When none is equal to it, the first one is preselected.
        if (f == m_camera->cameraFormat()) current = int(items.size());
        items << FormatText(f);
    }
    const int chosen = ChooseItem(this, QStringLiteral("视频格式"), items, current);
    // The items were built in the order of formats, so the chosen index maps straight back.
    if (chosen >= 0) m_camera->setCameraFormat(formats.at(chosen));
}

void TFormCapture::BitBtn22Click()
{
    // The devices are listed anew on each click, so a camera plugged in later can be chosen.
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    if (devices.isEmpty()) {
        MsgBox(this, NoCameraText(), QStringLiteral("提示："), MsgIcon::Warning);
        showNoCamera(NoCameraText());
        return;
    }
    QStringList items;
    int current = 0;
    for (const QCameraDevice &d : devices) {
        if (m_camera && d == m_camera->cameraDevice()) current = int(items.size());
        items << d.description();
    }
    const int chosen = ChooseItem(this, QStringLiteral("视频来源"), items, current);
    // Choosing the same device again reopens it.
    if (chosen >= 0) openCamera(devices.at(chosen));
}

void TFormCapture::done(int result)
{
    // Every way of closing passes here, so the preview stops before the window goes.
    if (m_camera) m_camera->stop();
    QDialog::done(result);
}
