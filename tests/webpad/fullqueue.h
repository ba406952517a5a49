// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHostAddress>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

// A listening server that takes no connection more: its accept queue holds one already, so
// the system drops the next one's SYN and that connect neither succeeds nor fails until it
// gives up.
class FullQueue
{
public:
    FullQueue()
    {
        // Straight to loopback: a proxy lookup would only run a thread of Qt's own.
        m_server.setProxy(QNetworkProxy::NoProxy);
        m_filler.setProxy(QNetworkProxy::NoProxy);
        m_server.setListenBacklogSize(0);
        m_server.listen(QHostAddress::LocalHost, 0);
        m_server.pauseAccepting();
        QSignalSpy connected(&m_filler, &QTcpSocket::connected);
        m_filler.connectToHost(QHostAddress::LocalHost, m_server.serverPort());
        connected.wait(5000);
    }

    quint16 port() const { return m_server.serverPort(); }

    // Whether a connect here hangs on this system, as it must for the tests that use it.
    bool holdsConnects()
    {
        QTcpSocket probe;
        probe.setProxy(QNetworkProxy::NoProxy);
        QSignalSpy connected(&probe, &QTcpSocket::connected);
        QSignalSpy failed(&probe, &QTcpSocket::errorOccurred);
        probe.connectToHost(QHostAddress::LocalHost, port());
        return m_filler.state() == QAbstractSocket::ConnectedState && !connected.wait(300)
            && failed.isEmpty();
    }

private:
    QTcpServer m_server;
    QTcpSocket m_filler;
};
