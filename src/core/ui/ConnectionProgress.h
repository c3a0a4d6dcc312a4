#pragma once
// The progress of a connection to an account set, shown in a dialog's label:
// a busy cursor while the connection is opened, each second the share of
// the connection's time-out that has passed, 100% when it ends (connected or
// not). Serves the login dialog and the account-set switch.
class AccountSetConnector;
class QLabel;
class QTimer;
class QWidget;

class ConnectionProgress {
public:
    // Hooks itself to the connector's start and end. The ticking timer
    // (object name "Timer1") belongs to owner.
    void attach(QWidget *owner, AccountSetConnector &connector, QLabel *label);

    void tick();   // a second has passed; never beyond 100%
    void finish(); // the connection ended: 100%
    void stop();   // the dialog closes

private:
    AccountSetConnector *m_connector = nullptr;
    QLabel *m_label = nullptr;
    QTimer *m_timer = nullptr;
    int m_count = 0;
};
