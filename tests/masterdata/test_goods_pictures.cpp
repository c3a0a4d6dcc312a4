// The goods picture window and the camera window on both engines and in
// both storage modes: a picture chosen from a file or taken as a photo is
// shown again as the same image; a file that is no picture is refused with
// nothing written; on the shared engine a file outside the picture folder is
// copied in (asking before it replaces one); a deleted picture does not come
// back from the file named by the goods code unless the user keeps it; in
// database mode a damaged or oversized JPEG is refused, a whole one kept as
// it is; the photo is written beside the data, never into the current
// folder; the caption's stock, the window's size, the rights, the camera
// window without a camera, and the goods window's button.
#include "core/files/IniFile.h"
#include "core/files/Paths.h"
#include "core/session/SessionState.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/PickerLaunchers.h"
#include "masterdata/GoodsPictureStore.h"
#include "masterdata/PictureView.h"
#include "masterdata/TFormCapture.h"
#include "masterdata/TFormShowPicture.h"
#include "masterdata/TFormZL_SP.h"
#include "support/PickerFixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace {
const QString kGoods = QStringLiteral("01010001");

// A picture with detail in it, so that a changed or re-compressed copy
// would not compare equal.
QImage Pattern(int seed)
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 4 + seed * 40) % 256, (y * 5 + seed * 13) % 256, ((x ^ y) * 7) % 256));
    return image;
}

QString WriteJpeg(const QString &folder, const QString &name, int seed)
{
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    if (!Pattern(seed).save(path, "JPG", 90)) qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool SameImage(const QImage &a, const QImage &b)
{
    return !a.isNull() && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

struct PictureCase {
    PictureCase(DbEngine engine, PictureStorage storage) : fx(engine)
    {
        Session().GoodsTerm = QStringLiteral("物品");
        Session().QtyDecimals = 2;
        Session().PictureStorage = int(storage);
    }
    ~PictureCase() { SetFileDialogHook({}); }
    Db &db() { return fx.db(); }
    int rows() { return fx.count(QStringLiteral("select count(*) from SP_PIC where SPBM=?"), {kGoods}); }
    QString fileName() { return db().scalar(QStringLiteral("select FileName from SP_PIC where SPBM=?"), {kGoods}).toString(); }
    // What a newly opened picture window shows.
    QImage shown()
    {
        TFormShowPicture w(nullptr, db(), QString(), kGoods);
        return w.findChild<PictureView *>(QStringLiteral("Image1"))->image();
    }
    // Clicks a button of the window, the file dialogs answered with path.
    static void click(QWidget *w, const char *button, const QString &path = {})
    {
        SetFileDialogHook([path](const FileDialogRequest &) { return path; });
        w->findChild<QPushButton *>(QString::fromLatin1(button))->click();
        SetFileDialogHook({});
    }

    PickerFixture fx;
    QTemporaryDir outside;
};

void AddEngineAndStorage()
{
    QTest::addColumn<int>("engine");
    QTest::addColumn<int>("storage");
    for (const auto engine : {DbEngine::SQLite, DbEngine::PostgreSQL})
        for (const auto storage : {PictureStorage::Database, PictureStorage::Files})
            QTest::addRow("%s/%s", engine == DbEngine::SQLite ? "sqlite" : "postgres",
                          storage == PictureStorage::Database ? "database" : "files")
                << int(engine) << int(storage);
}
} // namespace

class TestGoodsPictures : public QObject {
    Q_OBJECT
private slots:
    // A picture file chosen in the window, stored, and shown in the next
    // window is the same image; the stored form is the mode's.
    void chosenPictureShownAgain_data() { AddEngineAndStorage(); }
    void chosenPictureShownAgain()
    {
        KG_ENGINE(engine);
        QFETCH(int, storage);
        PictureCase c(engine, PictureStorage(storage));
        const QString path = WriteJpeg(c.outside.path(), QStringLiteral("chosen.jpg"), 1);
        QVERIFY(c.shown().isNull());
        {
            TFormShowPicture w(nullptr, c.db(), QString(), kGoods);
            PictureCase::click(&w, "BitBtn2", path);
            QVERIFY2(c.fx.msgs.count() == 0, qPrintable(c.fx.msgs.lastText()));
            QVERIFY(SameImage(w.findChild<PictureView *>(QStringLiteral("Image1"))->image(), QImage(path)));
        }
        QCOMPARE(c.rows(), 1);
        if (PictureStorage(storage) == PictureStorage::Database) {
            // The file's own JPEG data, through the blob column unchanged.
            const QByteArray stored =
                c.db().scalar(QStringLiteral("select PIC from SP_PIC where SPBM=?"), {kGoods}).toByteArray();
            QCOMPARE(stored, FileBytes(path));
        } else if (engine == DbEngine::SQLite) {
            QCOMPARE(c.fileName(), QFileInfo(path).absoluteFilePath());
        } else {
            // The shared engine keeps bare names: the file was copied in.
            QCOMPARE(c.fileName(), QStringLiteral("chosen.jpg"));
            QCOMPARE(FileBytes(PictureFolder() + QStringLiteral("/chosen.jpg")), FileBytes(path));
        }
        QVERIFY(SameImage(c.shown(), QImage(path)));
    }

    // A photo taken in the camera window and saved is the picture shown next
    // time, as saved (JPEG, quality 75).
    void photoSavedShownAgain_data() { AddEngineAndStorage(); }
    void photoSavedShownAgain()
    {
        KG_ENGINE(engine);
        QFETCH(int, storage);
        PictureCase c(engine, PictureStorage(storage));
        GoodsPictureStore store(c.db(), kGoods, PictureStorage(storage));
        QByteArray jpeg;
        {
            TFormCapture w(nullptr, c.db(), store);
            auto *save = w.findChild<QPushButton *>(QStringLiteral("BitBtn12"));
            QVERIFY(!save->isEnabled()); // no photo yet
            w.takePhoto(Pattern(2));
            QVERIFY(save->isEnabled());
            jpeg = w.photoJpeg();
            QVERIFY(!DecodeJpeg(jpeg).isNull());
            QCOMPARE(jpeg, EncodeJpeg(QImage(CaptureFile()), 75));
            // File mode: saved under the goods code in the picture folder.
            PictureCase::click(&w, "BitBtn12", PictureFolder() + QLatin1Char('/') + kGoods + QStringLiteral(".jpg"));
            QVERIFY2(c.fx.msgs.count() == 0, qPrintable(c.fx.msgs.lastText()));
        }
        QCOMPARE(c.rows(), 1);
        if (PictureStorage(storage) == PictureStorage::Files)
            QCOMPARE(c.fileName(), engine == DbEngine::SQLite
                                       ? PictureFolder() + QLatin1Char('/') + kGoods + QStringLiteral(".jpg")
                                       : kGoods + QStringLiteral(".jpg"));
        QVERIFY(SameImage(c.shown(), DecodeJpeg(jpeg)));
    }

    // A file that is no picture of the mode is refused, naming it; nothing
    // is written and the window shows what it showed.
    void notAPictureRefused_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("storage");
        QTest::addColumn<QByteArray>("format"); // empty: a text file
        QTest::addColumn<QString>("reason");
        for (const auto engine : {DbEngine::SQLite, DbEngine::PostgreSQL}) {
            const char *e = engine == DbEngine::SQLite ? "sqlite" : "postgres";
            QTest::addRow("%s/database/text", e) << int(engine) << int(PictureStorage::Database) << QByteArray()
                                                 << QStringLiteral("不是JPG图片。");
            QTest::addRow("%s/database/png", e) << int(engine) << int(PictureStorage::Database) << QByteArray("PNG")
                                                << QStringLiteral("不是JPG图片。");
            QTest::addRow("%s/files/text", e) << int(engine) << int(PictureStorage::Files) << QByteArray()
                                              << QStringLiteral("不是图片文件。");
        }
    }
    void notAPictureRefused()
    {
        KG_ENGINE(engine);
        QFETCH(int, storage);
        QFETCH(QByteArray, format);
        QFETCH(QString, reason);
        PictureCase c(engine, PictureStorage(storage));
        const QString path = c.outside.filePath(QStringLiteral("photo.jpg"));
        if (format.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
        } else {
            QVERIFY(Pattern(3).save(path, format.constData()));
        }
        TFormShowPicture w(nullptr, c.db(), QString(), kGoods);
        PictureCase::click(&w, "BitBtn2", path);
        QCOMPARE(c.fx.msgs.lastText(), QStringLiteral("装入图片失败！原因：") + path + reason);
        QCOMPARE(c.rows(), 0);
        QVERIFY(!QDir(PictureFolder()).exists() || QDir(PictureFolder()).isEmpty());
    }

    // Database mode decodes before it stores: a JPEG cut off anywhere, one
    // padded past the size bound and one too large in pixels are refused
    // with their cause, by the window and by the store alike, and nothing
    // is written; a whole JPEG within the bounds is stored as it is, also
    // with a little padding after its end.
    void damagedOrOversizedJpegRefused_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("reason"); // empty: stored
        const QString damaged = QStringLiteral("不是完整的JPG图片（文件不完整或已损坏）。");
        for (const auto engine : {DbEngine::SQLite, DbEngine::PostgreSQL}) {
            const char *e = engine == DbEngine::SQLite ? "sqlite" : "postgres";
            QTest::addRow("%s/half", e) << int(engine) << QByteArray("half") << damaged;
            QTest::addRow("%s/end marker cut", e) << int(engine) << QByteArray("cut") << damaged;
            QTest::addRow("%s/header only", e) << int(engine) << QByteArray("header") << damaged;
            QTest::addRow("%s/80 MB padded", e)
                << int(engine) << QByteArray("padded")
                << QStringLiteral("图片文件过大（83886080字节，最大16777216字节）。");
            QTest::addRow("%s/too wide", e) << int(engine) << QByteArray("wide")
                                            << QStringLiteral("图片尺寸过大（8001×8像素，每边最多8000像素）。");
            QTest::addRow("%s/whole", e) << int(engine) << QByteArray("whole") << QString();
            QTest::addRow("%s/little padding", e) << int(engine) << QByteArray("little") << QString();
        }
    }
    void damagedOrOversizedJpegRefused()
    {
        KG_ENGINE(engine);
        QFETCH(QByteArray, kind);
        QFETCH(QString, reason);
        PictureCase c(engine, PictureStorage::Database);
        const QString path = WriteJpeg(c.outside.path(), QStringLiteral("photo.jpg"), 4);
        const QByteArray whole = FileBytes(path);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (kind == "half") QVERIFY(f.resize(whole.size() / 2));
            if (kind == "cut") QVERIFY(f.resize(whole.size() - 2));
            if (kind == "header") QVERIFY(f.resize(whole.indexOf("\xFF\xDA") + 14));
            if (kind == "padded") QVERIFY(f.resize(80 * 1024 * 1024));
            if (kind == "little") QVERIFY(f.resize(whole.size() + 1000));
        }
        if (kind == "wide") QVERIFY(QImage(8001, 8, QImage::Format_RGB32).save(path, "JPG"));
        const QByteArray bytes = FileBytes(path);
        TFormShowPicture w(nullptr, c.db(), QString(), kGoods);
        PictureCase::click(&w, "BitBtn2", path);
        GoodsPictureStore store(c.db(), kGoods, PictureStorage::Database);
        if (reason.isEmpty()) {
            QVERIFY2(c.fx.msgs.count() == 0, qPrintable(c.fx.msgs.lastText()));
            QCOMPARE(c.db().scalar(QStringLiteral("select PIC from SP_PIC where SPBM=?"), {kGoods}).toByteArray(), bytes);
            QVERIFY(SameImage(c.shown(), QImage::fromData(whole, "JPG")));
            return;
        }
        QCOMPARE(c.fx.msgs.lastText(), QStringLiteral("装入图片失败！原因：") + path + reason);
        QVERIFY(w.findChild<PictureView *>(QStringLiteral("Image1"))->image().isNull());
        QString thrown;
        try {
            store.storeJpeg(bytes);
        } catch (const DbError &e) {
            thrown = e.text();
        }
        QCOMPARE(thrown, reason);
        QCOMPARE(c.rows(), 0);
    }

    // On the shared engine a file chosen outside the picture folder is
    // copied in; one of that name there is replaced only when the user
    // agrees. The embedded engine keeps the full path and copies nothing.
    void outsideFileCopiedIn_data() { AddEngineColumn(); }
    void outsideFileCopiedIn()
    {
        KG_ENGINE(engine);
        PictureCase c(engine, PictureStorage::Files);
        const QString path = WriteJpeg(c.outside.path(), QStringLiteral("same.jpg"), 4);
        const QString there = WriteJpeg(PictureFolder(), QStringLiteral("same.jpg"), 5);
        const QByteArray before = FileBytes(there);
        TFormShowPicture w(nullptr, c.db(), QString(), kGoods);
        if (engine == DbEngine::SQLite) {
            PictureCase::click(&w, "BitBtn2", path);
            QCOMPARE(c.fx.msgs.count(), 0);
            QCOMPARE(c.fileName(), QFileInfo(path).absoluteFilePath());
            QCOMPARE(FileBytes(there), before);
            return;
        }
        c.fx.msgs.answer(MB_No);
        PictureCase::click(&w, "BitBtn2", path);
        QVERIFY(c.fx.msgs.lastText().startsWith(QStringLiteral("图片文件夹中已有同名文件：")));
        QCOMPARE(c.rows(), 0);
        QCOMPARE(FileBytes(there), before);

        c.fx.msgs.answer(MB_Yes);
        PictureCase::click(&w, "BitBtn2", path);
        QCOMPARE(c.fx.msgs.count(), 2);
        QCOMPARE(c.fileName(), QStringLiteral("same.jpg"));
        QCOMPARE(FileBytes(there), FileBytes(path));
        QVERIFY(SameImage(c.shown(), QImage(path)));
        // A file inside the folder is stored by its name, nothing asked.
        const QString inside = WriteJpeg(PictureFolder(), QStringLiteral("inside.jpg"), 6);
        PictureCase::click(&w, "BitBtn2", inside);
        QCOMPARE(c.fx.msgs.count(), 2);
        QCOMPARE(c.fileName(), QStringLiteral("inside.jpg"));
    }

    // In file mode the goods code's own file (any letter case) shows when
    // there is no row; deleting asks whether that file goes too, else the
    // picture would come back. In database mode the row simply goes.
    void deletedPictureStaysDeleted_data() { AddEngineAndStorage(); }
    void deletedPictureStaysDeleted()
    {
        KG_ENGINE(engine);
        QFETCH(int, storage);
        PictureCase c(engine, PictureStorage(storage));
        const QString own = WriteJpeg(PictureFolder(), kGoods + QStringLiteral(".jpg"), 7);
        const QString chosen = WriteJpeg(PictureFolder(), QStringLiteral("chosen.jpg"), 8);
        if (PictureStorage(storage) == PictureStorage::Files) QVERIFY(SameImage(c.shown(), QImage(own)));
        else QVERIFY(c.shown().isNull());

        TFormShowPicture w(nullptr, c.db(), QString(), kGoods);
        PictureCase::click(&w, "BitBtn2", chosen);
        QVERIFY(SameImage(c.shown(), QImage(chosen)));
        QCOMPARE(c.rows(), 1);
        c.fx.msgs.answer(MB_No);
        PictureCase::click(&w, "BitBtn3");
        QCOMPARE(c.rows(), 0);
        if (PictureStorage(storage) == PictureStorage::Database) {
            QCOMPARE(c.fx.msgs.count(), 0);
            QVERIFY(c.shown().isNull());
            return;
        }
        // Kept: it shows again, as the user was told.
        QVERIFY(c.fx.msgs.lastText().contains(own));
        QVERIFY(SameImage(c.shown(), QImage(own)));
        c.fx.msgs.answer(MB_Yes);
        PictureCase::click(&w, "BitBtn3");
        QVERIFY(!QFileInfo::exists(own));
        QVERIFY(QFileInfo::exists(chosen)); // a file of another name stays
        QVERIFY(c.shown().isNull());
        QCOMPARE(c.fx.msgs.count(), 2);
    }

    // The photo's frame goes to the program folder by its full path; the
    // current folder is neither changed nor written.
    void photoWrittenBesideData()
    {
        PictureCase c(DbEngine::SQLite, PictureStorage::Database);
        QTemporaryDir elsewhere;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        GoodsPictureStore store(c.db(), kGoods, PictureStorage::Database);
        {
            TFormCapture w(nullptr, c.db(), store);
            w.takePhoto(Pattern(9));
            QVERIFY(!w.photoJpeg().isEmpty());
        }
        const QString now = QDir::currentPath();
        QDir::setCurrent(before);
        QCOMPARE(now, QDir(elsewhere.path()).canonicalPath());
        QVERIFY(!QFileInfo::exists(elsewhere.filePath(QStringLiteral("Capture.bmp"))));
        QCOMPARE(CaptureFile(), ProgramDir() + QStringLiteral("Capture.bmp"));
        QVERIFY(SameImage(QImage(CaptureFile()), Pattern(9)));
        QCOMPARE(c.fx.msgs.count(), 0);
        QCOMPARE(c.rows(), 0); // taken, not saved
    }

    // The caption with a warehouse shows the item's stock there, "无" when
    // there is none; the window opens at its remembered size, at least
    // 512 x 391, and remembers a size the user gave it.
    void captionAndSize_data() { AddEngineColumn(); }
    void captionAndSize()
    {
        KG_ENGINE(engine);
        PictureCase c(engine, PictureStorage::Database);
        c.db().exec(QStringLiteral("delete from KC_KCDTB where SPBM=?"), {kGoods});
        c.db().exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ) values('0101',?,12.5,25,2)"), {kGoods});
        c.db().exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ) values('02',?,0,0,0)"), {kGoods});
        const struct {
            const char *warehouse;
            const char *caption;
        } cases[] = {
            {"", "物品图片(例)"},
            {"0101", "物品图片(例) - 库存数量:12.50"},
            {"02", "物品图片(例) - 库存数量:无"},  // a row holding 0
            {"03", "物品图片(例) - 库存数量:无"},  // no row
        };
        for (const auto &k : cases) {
            TFormShowPicture w(nullptr, c.db(), QString::fromLatin1(k.warehouse), kGoods);
            QCOMPARE(w.windowTitle(), QString::fromUtf8(k.caption));
        }

        DefaultIni().writeInteger(QStringLiteral("FormShowPicture"), QStringLiteral("width"), 300);
        DefaultIni().writeInteger(QStringLiteral("FormShowPicture"), QStringLiteral("height"), 450);
        {
            TFormShowPicture w(nullptr, c.db(), QString(), kGoods);
            QCOMPARE(w.size(), QSize(512, 450));
            w.show();
            w.resize(700, 500);
            w.findChild<QPushButton *>(QStringLiteral("BitBtn4"))->click();
        }
        TFormShowPicture again(nullptr, c.db(), QString(), kGoods);
        QCOMPARE(again.size(), QSize(700, 500));
    }

    // Without the goods right the three changing buttons refuse and change
    // nothing; no file dialog opens.
    void changesNeedTheRight_data() { AddEngineColumn(); }
    void changesNeedTheRight()
    {
        KG_ENGINE(engine);
        PictureCase c(engine, PictureStorage::Database);
        const QString path = WriteJpeg(c.outside.path(), QStringLiteral("a.jpg"), 1);
        c.db().exec(QStringLiteral("insert into SP_PIC(SPBM,PIC) values(?,?)"), {kGoods, FileBytes(path)});
        Session().LoginName = QStringLiteral("clerk");
        Session().OtherRights.clear();
        TFormShowPicture w(nullptr, c.db(), QString(), kGoods);
        int dialogs = 0;
        SetFileDialogHook([&](const FileDialogRequest &) { ++dialogs; return path; });
        for (const char *button : {"BitBtn1", "BitBtn2", "BitBtn3"})
            w.findChild<QPushButton *>(QString::fromLatin1(button))->click();
        SetFileDialogHook({});
        QCOMPARE(dialogs, 0);
        QCOMPARE(c.fx.msgs.count(), 3);
        QVERIFY(c.fx.msgs.lastText().startsWith(QStringLiteral("对不起，您没有[")));
        QCOMPARE(c.rows(), 1);
        QVERIFY(SameImage(c.shown(), QImage(path)));
    }

    // With no camera the camera window still opens: its video page says so,
    // taking a photo and the format are unavailable, and 视频来源 repeats
    // the message.
    void cameraWindowWithoutCamera()
    {
        if (!QMediaDevices::videoInputs().isEmpty()) QSKIP("this machine has a camera");
        PictureCase c(DbEngine::SQLite, PictureStorage::Database);
        GoodsPictureStore store(c.db(), kGoods, PictureStorage::Database);
        TFormCapture w(nullptr, c.db(), store);
        QVERIFY(!w.hasCamera());
        auto *pages = w.findChild<QStackedWidget *>(QStringLiteral("VideoPages"));
        auto *label = w.findChild<QLabel *>(QStringLiteral("LabelNoCamera"));
        QCOMPARE(pages->currentWidget(), label);
        QCOMPARE(label->text(), TFormCapture::NoCameraText());
        for (const char *off : {"BitBtn11", "BitBtn12", "BitBtn21"})
            QVERIFY(!w.findChild<QPushButton *>(QString::fromLatin1(off))->isEnabled());
        w.findChild<QPushButton *>(QStringLiteral("BitBtn22"))->click();
        QCOMPARE(c.fx.msgs.lastText(), TFormCapture::NoCameraText());
        QVERIFY(w.findChild<QPushButton *>(QStringLiteral("BitBtn13"))->isEnabled());
    }

    // The goods window's picture button opens the picture window of the
    // current goods, without a warehouse.
    void goodsWindowButton()
    {
        PictureCase c(DbEngine::SQLite, PictureStorage::Database);
        TFormZL_SP w(nullptr, c.db());
        w.show();
        auto *button = w.findChild<QToolButton *>(QStringLiteral("spPicture"));
        QVERIFY(button->isEnabled());
        QVERIFY(w.grid()->model()->rowCount() > 0);
        w.grid()->setCurrentIndex(w.grid()->model()->index(0, 0));
        QString caption;
        WhenShown<TFormShowPicture>([&](TFormShowPicture *dlg) { caption = dlg->windowTitle(); });
        button->click();
        QCOMPARE(caption, QStringLiteral("物品图片(例)"));
    }
};

QTEST_MAIN(TestGoodsPictures)
#include "test_goods_pictures.moc"
