#pragma once
// The navigation window in tab 0 of the main window: the navigation page in
// a browser. A link holding "ShowForm" and a window code asks the main
// window to run that code's menu handler; other local links open inside the
// window; web links go to the desktop's browser.
#include <QTextBrowser>
#include <QWidget>

class TNavigatorBrowser : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;

protected:
    // Pages are read here so that they are decoded (GBK or UTF-8) and
    // adapted (help block, goods term) before they are shown.
    QVariant loadResource(int type, const QUrl &name) override;
};

class TFormNavigator : public QWidget {
    Q_OBJECT
public:
    explicit TFormNavigator(QWidget *parent = nullptr);
    QTextBrowser *browser() const { return m_browser; }
    // What a click on a link does (also called by tests).
    void followLink(const QUrl &url);

signals:
    void showFormRequested(int code);

private:
    TNavigatorBrowser *m_browser;
};

// The navigation window in tab 0 (nullptr while closed).
extern TFormNavigator *FormNavigator;
