// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "discovery.h"

#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

// Where the ZP server is, for all the tablets: the address saved in ZP.INI, then what the
// network's search announces, as the keypad finds it. When the search's port is taken, as
// it is while a desktop keypad runs on this machine, the saved address stands alone and the
// status says so. An announced server is tried with a connect that runs beside the tablets'
// page, on the same thread, and the status says when it does not answer.
class ServerFinder : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString settingsPath; // ZP.INI
        // An address given on the command line: no search.
        QString fixedHost;
        QString fixedPort;
        Discovery::Options discovery;
        int probeTimeoutMs = LinkDefaults::ConnectTimeoutMs; // as long as a tablet's connect
    };

    explicit ServerFinder(const Options &options, QObject *parent = nullptr);

    void start();
    // A tablet lost its link: search the network again, when this machine can.
    void searchAgain();

    QString host() const { return m_host; }
    QString portText() const { return m_port; }
    QString status() const { return m_status; }

signals:
    void addressChanged(const QString &host, const QString &portText);
    void statusChanged(const QString &status);

private:
    void setStatus(const QString &status);
    void probe();
    void probeFailed(const QString &reason);

    Options m_options;
    Discovery *m_discovery = nullptr;
    QTcpSocket m_probe;
    QTimer m_probeTimer;
    QString m_host;
    QString m_port;
    QString m_status;
};
