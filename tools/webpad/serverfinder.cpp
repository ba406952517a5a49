// SPDX-License-Identifier: GPL-3.0-or-later
#include "serverfinder.h"

#include "intconv.h"
#include "settingsfile.h"

#include <QNetworkProxy>

ServerFinder::ServerFinder(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
    // NoProxy makes the probe test a direct connection to the server, not one through a system
    // proxy.
    m_probe.setProxy(QNetworkProxy::NoProxy);
    m_probeTimer.setSingleShot(true);
    // The probe only proves that the server is reachable: the connection is dropped as soon as it
    // opens, and success changes no status.
    connect(&m_probe, &QTcpSocket::connected, this, [this] {
        m_probeTimer.stop();
        m_probe.abort();
    });
    // The failure's reason is taken from the socket before abort is called on it.
    connect(&m_probe, &QTcpSocket::errorOccurred, this, [this] {
        m_probeTimer.stop();
        probeFailed(m_probe.errorString());
        m_probe.abort();
    });
    // The timer runs out only when neither connected nor errorOccurred stopped it first.
    connect(&m_probeTimer, &QTimer::timeout, this, [this] {
        m_probe.abort();
        probeFailed(QStringLiteral("no answer within %1 ms").arg(m_options.probeTimeoutMs));
    });
}

void ServerFinder::start()
{
    // With a fixed address there is no ZP.INI read, no search and no probe, and searchAgain then
    // does nothing, since m_discovery stays null.
    if (!m_options.fixedHost.isEmpty()) {
        m_host = m_options.fixedHost;
        m_port = m_options.fixedPort;
        emit addressChanged(m_host, m_port);
        setStatus(QStringLiteral("ZP server at %1:%2, as given").arg(m_host, m_port));
        return;
    }
    // The saved address is announced before the search starts, so tablets can try it straight
    // away.
    const SettingsFile::Address saved
        = SettingsFile::load(m_options.settingsPath, LinkDefaults::ServerPort);
    m_host = saved.host;
    m_port = saved.port;
    emit addressChanged(m_host, m_port);

    // The tablets' models make their own connections: the search only announces, and the
    // probe proves the address without holding this thread, which serves the tablets' page.
    m_discovery = new Discovery(nullptr, m_options.discovery, this);
    connect(m_discovery->timer(), &QTimer::timeout, m_discovery, &Discovery::tick);
    connect(m_discovery, &Discovery::datagramReceived, m_discovery, &Discovery::handleReply);
    connect(m_discovery, &Discovery::serverAnnounced, this,
        [this](const QString &host, const QString &portText) {
            // The comparison is made before the fields are overwritten. ZP.INI is written and
            // addressChanged emitted only when the address differs, but every announcement is
            // probed again.
            const bool changed = host != m_host || portText != m_port;
            m_host = host;
            m_port = portText;
            setStatus(QStringLiteral("ZP server found at %1:%2").arg(host, portText));
            if (changed) {
                SettingsFile::save(m_options.settingsPath, portText, host);
                emit addressChanged(host, portText);
            }
            probe();
        });
    connect(m_discovery, &Discovery::networkFailed, this, [this] {
        setStatus(QStringLiteral("No network to search: trying the saved address %1:%2")
                      .arg(m_host, m_port));
    });

    // If the search cannot start, for example because its UDP port is taken, the discovery object
    // is deleted, so searchAgain has nothing to resume.
    if (m_discovery->start()) {
        setStatus(QStringLiteral("Searching the network; saved address %1:%2").arg(m_host, m_port));
    } else {
        setStatus(QStringLiteral("Cannot search the network (UDP port %1: %2), as when a keypad "
                                 "runs on this machine: using the saved address %3:%4")
                      .arg(m_options.discovery.listenPort)
                      .arg(m_discovery->errorString(), m_host, m_port));
        delete m_discovery;
        m_discovery = nullptr;
    }
}

void ServerFinder::searchAgain()
{
    if (m_discovery && !m_discovery->isSearching())
        m_discovery->resume();
}

// The port is read as the tablets' models read it, and the host is tried by its IPv4
// address, as they try it.
void ServerFinder::probe()
{
    // A probe still running from an earlier announcement is dropped, so only the latest address is
    // tested.
    m_probe.abort();
    const PortConversion port = toPort(m_port);
    // A port text that cannot be read is reported as a failure without any connect, and a timer
    // left running by an earlier probe is stopped.
    if (!port.port) {
        m_probeTimer.stop();
        probeFailed(port.error);
        return;
    }
    m_probeTimer.start(m_options.probeTimeoutMs);
    m_probe.connectToHost(m_host, *port.port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
}

void ServerFinder::probeFailed(const QString &reason)
{
    setStatus(QStringLiteral("ZP server announced at %1:%2 does not answer: %3")
                  .arg(m_host, m_port, reason));
}

void ServerFinder::setStatus(const QString &status)
{
    // An identical status is not emitted again, so repeated announcements of one server do not
    // repeat the same line.
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged(status);
}
