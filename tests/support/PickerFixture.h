#pragma once
// Fixture of the picker tests: a demo account set on the engine as the open
// account set, a private program folder, recorded message boxes, and a way
// to act inside a modal window that a launcher runs.
#include "core/session/DataModule.h"
#include "core/grid/GridView.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

struct PickerFixture {
    explicit PickerFixture(DbEngine engine);
    Db &db() { return dm.MainConnection; }
    int count(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params).toInt(); }

    TempHome home;
    QTemporaryDir dir;
    TFormDM dm;
    MsgRecorder msgs;
};

// Runs body on the modal window of class Dialog once the event loop of its
// exec() runs. When body leaves the window open (a failed check), it is
// closed without questions so that the test does not wait for ever.
template <class Dialog> void WhenShown(std::function<void(Dialog *)> body)
{
    QTimer::singleShot(0, [body] {
        auto *dlg = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dlg) {
            if (QWidget *other = QApplication::activeModalWidget())
                if (auto *d = qobject_cast<QDialog *>(other)) d->QDialog::done(QDialog::Rejected);
            QTest::qFail("the expected window is not shown", __FILE__, __LINE__);
            return;
        }
        QApplication::setActiveWindow(dlg);
        if (!QTest::qWaitForWindowActive(dlg)) qWarning("the window did not become active");
        body(dlg);
        if (dlg->isVisible()) dlg->QDialog::done(QDialog::Rejected);
    });
}

// Types value into the cell as the cell editor would.
bool TypeInto(GridView *grid, int viewRow, const QString &field, const QVariant &value);
// Number of rows the grid shows and the text of one shown cell.
int ShownRows(GridView *grid);
QString ShownText(GridView *grid, int viewRow, const QString &field);
