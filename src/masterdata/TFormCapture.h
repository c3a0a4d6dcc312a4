#pragma once
// The camera window (modal) of one goods item: the live picture of the
// machine's first camera, a photo taken from it and its saving as the
// item's picture (JPEG, quality 75) in the database or as a file. With no
// camera the video page says so and the window stays usable.
#include <QDialog>
#include <QImage>
#include <memory>

namespace Ui {
class TFormCapture;
}
class Db;
class GoodsPictureStore;
class QCamera;
class QCameraDevice;
class QImageCapture;
class QMediaCaptureSession;

class TFormCapture : public QDialog {
    Q_OBJECT
public:
    TFormCapture(QWidget *owner, Db &db, GoodsPictureStore &store);
    ~TFormCapture() override;

    // The text the video page shows when the machine has no camera.
    static QString NoCameraText();
    bool hasCamera() const { return m_camera != nullptr; }
    // The photo taken, as it is saved (JPEG data); empty before 拍照.
    const QByteArray &photoJpeg() const { return m_jpeg; }
    // Takes image as the photo, as the camera's frame would be.
    void takePhoto(const QImage &image);

    void done(int result) override;

private:
    void openCamera(const QCameraDevice &device);
    void showNoCamera(const QString &text);
    void updateButtons();
    void BitBtn11Click();
    void BitBtn12Click();
    void BitBtn21Click();
    void BitBtn22Click();
    void saveAsFile();

    std::unique_ptr<Ui::TFormCapture> ui;
    Db &m_db;
    GoodsPictureStore &m_store;
    QMediaCaptureSession *m_session = nullptr;
    QCamera *m_camera = nullptr;
    QImageCapture *m_capture = nullptr;
    QImage m_photo;
    QByteArray m_jpeg;
};
