/*
 * Drives a percentage label from a connector's start and end callbacks. Start shows a wait cursor,
 * zeroes the count and starts a one-second timer. Each tick advances the label, and the end
 * callback sets it to 100% and restores the cursor.
 */
#include "core/ui/ConnectionProgress.h"

#include "core/accountset/AccountSetConnector.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cmath>

void ConnectionProgress::attach(QWidget *owner, AccountSetConnector &connector, QLabel *label)
{
    m_connector = &connector;
    m_label = label;
    m_timer = new QTimer(owner);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { tick(); });
    // Assigning these callbacks replaces any handlers the connector had before.
    connector.onConnectStart = [this](int) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_count = 0;
        m_timer->start();
    };
    connector.onConnectEnd = [this] {
        finish();
        QApplication::restoreOverrideCursor();
    };
}

void ConnectionProgress::tick()
{
    const int timeout = m_connector->timeoutSeconds();
    // Capped at the time-out. For example, with 15 seconds, 3 ticks give lround(20.0), shown as
    // 20%, and 15 or more ticks give 100%.
    m_count = qMin(m_count + 1, timeout);
    m_label->setText(QString::number(std::lround(100.0 * m_count / timeout)) + QLatin1Char('%'));
}

void ConnectionProgress::finish()
{
    m_timer->stop();
    // Set to 100% whether the connection succeeded or not.
    m_label->setText(QStringLiteral("100%"));
}

void ConnectionProgress::stop() { m_timer->stop(); }
