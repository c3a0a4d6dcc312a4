#include "core/ui/MdiChild.h"

#include "core/session/SessionState.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QVariant>

namespace {
struct Parts {
    QPointer<QWidget> main;
    QPointer<QMdiArea> area;
    QPointer<QTabBar> tabs;
};
Parts &parts()
{
    static Parts p;
    return p;
}

// What a tab stands for: the window (a raw key for comparisons that must
// still work while the window is being destroyed, and a guarded pointer for
// use) and the tab's name.
struct TabTag {
    const void *key = nullptr;
    QPointer<QWidget> form;
    QString name;
};

int &busyDepth()
{
    static int depth = 0;
    return depth;
}

struct BusyScope {
    BusyScope() { ++busyDepth(); }
    ~BusyScope() { --busyDepth(); }
};

TabTag tagOf(int index)
{
    QTabBar *tabs = MainTabBar();
    if (!tabs || index < 0 || index >= tabs->count()) return {};
    return tabs->tabData(index).value<TabTag>();
}

// Keeps the windows placed "F" filling the area when the area changes size.
class AreaResizeWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            auto *area = qobject_cast<QMdiArea *>(watched->parent());
            if (area)
                for (QMdiSubWindow *sub : area->subWindowList())
                    if (sub->property("kgPlaceMode").toString() == QLatin1String("F"))
                        sub->setGeometry(0, 0, area->viewport()->width(), area->viewport()->height());
        }
        return false;
    }
};
} // namespace

Q_DECLARE_METATYPE(TabTag)

QMdiArea *MainMdiArea() { return parts().area; }
QTabBar *MainTabBar() { return parts().tabs; }
bool MdiTabsBusy() { return busyDepth() > 0; }

void SetMainWindowParts(QWidget *mainWindow, QMdiArea *area, QTabBar *tabs)
{
    parts() = Parts{mainWindow, area, tabs};
    SessionState &s = Session();
    s.MainFormRef = mainWindow;
    s.MainPageControl = tabs;
    if (area) area->viewport()->installEventFilter(new AreaResizeWatcher(area));
}

TMdiSubWindow *MdiSubWindowOf(const QWidget *form)
{
    if (!form) return nullptr;
    for (QWidget *p = form->parentWidget(); p; p = p->parentWidget())
        if (auto *sub = qobject_cast<TMdiSubWindow *>(p)) return sub->form() == form ? sub : nullptr;
    return nullptr;
}

void PlaceForm(QWidget *form, const QString &mode, const QString &captionFlag)
{
    if (!form) return;
    QWidget *w = MdiSubWindowOf(form);
    if (!w) w = form;
    if (captionFlag == QLatin1String("N")) w->setWindowFlags(w->windowFlags() | Qt::FramelessWindowHint);
    QMdiArea *area = MainMdiArea();
    const QSize client = area ? area->viewport()->size() : QSize(Session().MdiWidth, Session().MdiHeight);
    w->setProperty("kgPlaceMode", mode);
    if (mode == QLatin1String("F")) {
        w->setGeometry(0, 0, client.width(), client.height());
    } else if (mode == QLatin1String("C")) {
        w->move((client.width() - w->width()) / 2, qMax(0, (client.height() - w->height()) / 2));
    } else if (mode == QLatin1String("L")) {
        w->move((client.width() - w->width()) / 2, 0);
    } else if (mode == QLatin1String("LT")) {
        w->move(0, 0);
    }
}

void AddFormTab(QWidget *form)
{
    QTabBar *tabs = MainTabBar();
    if (!tabs || !form) return;
    TabTag tag{form, form, QStringLiteral("ts_") + form->objectName()};
    const QSignalBlocker block(tabs);
    const int index = tabs->addTab(form->windowTitle());
    tabs->setTabData(index, QVariant::fromValue(tag));
}

int FormTabIndex(const QObject *form)
{
    QTabBar *tabs = MainTabBar();
    if (!tabs || !form) return -1;
    for (int i = tabs->count() - 1; i >= 0; --i)
        if (tagOf(i).key == form) return i;
    return -1;
}

QWidget *FormOfTab(int index) { return tagOf(index).form; }

void SetFormOfTab(int index, QWidget *form)
{
    QTabBar *tabs = MainTabBar();
    if (!tabs || index < 0 || index >= tabs->count()) return;
    TabTag tag = tagOf(index);
    tag.key = form;
    tag.form = form;
    tabs->setTabData(index, QVariant::fromValue(tag));
}

void RestoreMdiForm(QWidget *form)
{
    if (!form) return;
    QMdiSubWindow *sub = MdiSubWindowOf(form);
    if (!sub) return;
    if (sub->isMinimized()) sub->showNormal();
    else sub->show();
    if (QMdiArea *area = MainMdiArea()) area->setActiveSubWindow(sub);
}

void ActivateFormTab(QWidget *form)
{
    QTabBar *tabs = MainTabBar();
    const int index = FormTabIndex(form);
    if (!tabs || index < 0) return;
    BusyScope busy;
    tabs->setCurrentIndex(index);
    RestoreMdiForm(form);
}

namespace {
// Takes the tab away and decides which tab is active afterwards.
// Returns the new active index, or -1 when the window had no tab.
int takeTab(const void *key)
{
    QTabBar *tabs = MainTabBar();
    if (!tabs) return -1;
    int index = -1;
    for (int i = tabs->count() - 1; i >= 0; --i)
        if (tagOf(i).key == key) {
            index = i;
            break;
        }
    if (index <= 0) return -1; // tab 0 is never taken away
    const int active = tabs->currentIndex();
    int next = active;
    if (index == active) next = index - 1; // its left neighbour
    else if (index < active) next = active - 1;
    if (next < 0) next = 0;
    const QSignalBlocker block(tabs);
    tabs->removeTab(index);
    if (next < tabs->count()) tabs->setCurrentIndex(next);
    return next;
}
} // namespace

void RemoveFormTab(QWidget *form)
{
    BusyScope busy;
    const int next = takeTab(form);
    if (next < 0) return;
    // The window of the tab that is now active comes up, so that what the
    // user sees is what the tab bar says.
    if (QWidget *w = FormOfTab(next); w && w != form) RestoreMdiForm(w);
}

TMdiSubWindow::TMdiSubWindow(QWidget *form, std::function<void()> onClosed)
    : m_form(form), m_state(std::make_shared<CloseState>())
{
    m_state->onClosed = std::move(onClosed);
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(form);
    form->installEventFilter(this);
    setWindowTitle(form->windowTitle());
    setWindowIcon(form->windowIcon());
    // A window destroyed without closing (the main window going away) still
    // clears its global and leaves no tab behind.
    const void *key = form;
    auto state = m_state;
    connect(form, &QObject::destroyed, [state, key] {
        if (state->closed) return;
        state->closed = true;
        if (state->onClosed) state->onClosed();
        if (!state->ownsTab) return;
        BusyScope busy;
        takeTab(key);
    });
}

void TMdiSubWindow::closeEvent(QCloseEvent *event)
{
    if (m_state->closed) {
        event->accept();
        return;
    }
    // The closing window must not pull its own tab forward while the area
    // activates another one; RemoveFormTab decides what comes up.
    BusyScope busy;
    m_inClose = true;
    QMdiSubWindow::closeEvent(event);
    m_inClose = false;
    if (!event->isAccepted()) return;
    finishClose();
}

void TMdiSubWindow::finishClose()
{
    m_state->closed = true;
    if (m_state->onClosed) m_state->onClosed();
    if (m_state->ownsTab) RemoveFormTab(m_form);
}

bool TMdiSubWindow::queryClose()
{
    if (m_state->closed) return true;
    auto *query = dynamic_cast<TChildCloseQuery *>(m_form);
    return !query || query->FormCloseQuery();
}

bool TMdiSubWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Every route to closing the window (its own close(), the sub-window's
    // close button, the main window) asks the window's question first.
    if (watched == m_form && event->type() == QEvent::Close && !m_closeAgreed && !queryClose()) {
        event->ignore();
        return true;
    }
    // A minimised (or shaded) sub-window hides its form too: that is no closing.
    if (watched == m_form && event->type() == QEvent::HideToParent && m_form->isHidden() && !m_inClose
        && !m_state->closed && !isMinimized() && !isShaded()) {
        // The window has closed itself and agreed to it already: no second question.
        BusyScope busy;
        finishClose();
        hide();
        deleteLater();
    } else if (watched == m_form && event->type() == QEvent::WindowTitleChange) {
        if (QTabBar *tabs = MainTabBar(); tabs && m_state->ownsTab) {
            const int index = FormTabIndex(m_form);
            if (index > 0) tabs->setTabText(index, m_form->windowTitle());
        }
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void TMdiSubWindow::mouseMoveEvent(QMouseEvent *event)
{
    // Only a drag is stopped: a move without a button pressed must reach the
    // sub-window, which tracks there which caption button is under the mouse
    // and otherwise would ignore clicks on the close button and system menu.
    if (!m_movable && event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QMdiSubWindow::mouseMoveEvent(event);
}

void TMdiSubWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_movable) {
        event->accept();
        return;
    }
    QMdiSubWindow::mouseDoubleClickEvent(event);
}

bool QueryChildrenClose(QMdiArea *area)
{
    if (!area) return true;
    for (QMdiSubWindow *sub : area->subWindowList()) {
        auto *t = qobject_cast<TMdiSubWindow *>(sub);
        if (t && !t->queryClose()) return false;
    }
    return true;
}

bool CloseAgreedChildren(QMdiArea *area, const QWidget *closeLast)
{
    if (!area) return true;
    QList<QPointer<QMdiSubWindow>> subs;
    QPointer<QMdiSubWindow> last;
    for (QMdiSubWindow *sub : area->subWindowList()) {
        auto *t = qobject_cast<TMdiSubWindow *>(sub);
        if (closeLast && t && t->form() == closeLast) last = sub;
        else subs << sub;
    }
    if (last) subs << last;
    for (int i = 0; i < subs.size(); ++i) {
        QMdiSubWindow *sub = subs[i];
        if (!sub) continue;
        auto *t = qobject_cast<TMdiSubWindow *>(sub);
        if (t) t->setCloseAgreed(true);
        if (sub->close()) continue;
        // Refused in its own closeEvent: it and the rest stay as they were.
        for (int j = i; j < subs.size(); ++j)
            if (auto *rest = qobject_cast<TMdiSubWindow *>(subs[j].data())) rest->setCloseAgreed(false);
        return false;
    }
    return true;
}

TMdiSubWindow *OpenMdiChild(QWidget *form, std::function<void()> clearGlobal)
{
    QMdiArea *area = MainMdiArea();
    if (!area || !form) return nullptr;
    auto *sub = new TMdiSubWindow(form, std::move(clearGlobal));
    area->addSubWindow(sub);
    PlaceForm(form, QStringLiteral("F"), QStringLiteral("H"));
    AddFormTab(form);
    sub->show();
    ActivateFormTab(form);
    return sub;
}
