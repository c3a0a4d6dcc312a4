// What every window of the program shares: Qt's own texts in Chinese
// (context menus, the MDI system menu, standard buttons, file dialogs) and
// the program's own icon instead of the platform's default.
#include "app/AppIcon.h"
#include "app/StartUp.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {
bool hasChinese(const QString &text) { return text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))); }

QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    return texts;
}
} // namespace

class TestProgramLook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PrepareApplication(*qApp); }

    // The edit menu of every text box, the system menu of every child
    // window and the standard buttons read Chinese.
    void qtTextsAreChinese()
    {
        QLineEdit edit;
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        const QStringList editTexts = actionTexts(menu.get());
        QVERIFY(!editTexts.isEmpty());
        for (const QString &t : editTexts) QVERIFY2(hasChinese(t), qPrintable(t));

        QMdiSubWindow sub;
        const QStringList systemTexts = actionTexts(sub.systemMenu());
        QVERIFY(!systemTexts.isEmpty());
        for (const QString &t : systemTexts) QVERIFY2(hasChinese(t), qPrintable(t));

        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
        for (QAbstractButton *b : box.buttons()) QVERIFY2(hasChinese(b->text()), qPrintable(b->text()));
        // The file and print dialogs come from the same catalogue.
        QVERIFY(hasChinese(QCoreApplication::translate("QFileDialog", "Look in:")));
        QVERIFY(hasChinese(QCoreApplication::translate("QPrintDialog", "Print")));
    }

    // Every window without an icon of its own shows the program's, at the
    // sizes captions and task bars ask for.
    void programHasItsOwnIcon()
    {
        const QIcon icon = KuguanIcon();
        QVERIFY(!icon.isNull());
        for (int size : {16, 32, 48, 256}) QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        QWidget window;
        const QImage shown = window.windowIcon().pixmap(32, 32).toImage();
        QCOMPARE(shown, icon.pixmap(32, 32).toImage());
        QMdiSubWindow sub;
        QCOMPARE(sub.windowIcon().pixmap(16, 16).toImage(), icon.pixmap(16, 16).toImage());
    }
};

QTEST_MAIN(TestProgramLook)
#include "test_program_look.moc"
