// SPDX-License-Identifier: GPL-3.0-or-later

#include "closedport.h"
#include "fullqueue.h"
#include "loopwatch.h"
#include "scriptedserver.h"
#include "serverfinder.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <memory>

namespace {

// Each value picks what listens behind the announced port: a server that answers, a closed port, a
// listener whose accept queue is full, or a port number above 65535.
enum class Server { Answering, Closed, QueueFull, OutOfRange };

} // namespace

// Declaring the enum as a metatype lets QTest::addColumn and QFETCH carry it as a column of the
// data table.
Q_DECLARE_METATYPE(Server)

// zp-webpad's search for the ZP server: an announced server is tried without holding the
// thread that serves the tablets' page, and the status says when it does not answer.
class tst_ServerFinder : public QObject
{
    Q_OBJECT

private slots:
    void announcedServerIsTried_data()
    {
        QTest::addColumn<Server>("server");
        QTest::addColumn<QString>("status"); // %1: the announced port
        QTest::newRow("a server that answers")
            << Server::Answering << QStringLiteral("ZP server found at 127.0.0.1:%1");
        QTest::newRow("a closed port")
            << Server::Closed
            << QStringLiteral(
                   "ZP server announced at 127.0.0.1:%1 does not answer: Connection refused");
        QTest::newRow("a server that takes no more connections")
            << Server::QueueFull
            << QStringLiteral(
                   "ZP server announced at 127.0.0.1:%1 does not answer: no answer within 1000 ms");
        // Cut to 16 bits it would be 6000, where a ZP server may well listen.
        QTest::newRow("a port out of range")
            << Server::OutOfRange
            << QStringLiteral("ZP server announced at 127.0.0.1:%1 does not answer: Port 71536 "
                              "is out of range (1 to 65535).");
    }
    // Sets up only the server the row asks for and announces its port over UDP as a ZP server
    // would. It then checks the two addressChanged emissions and the final status, and that the
    // event loop never stood still for 100 ms or more.
    void announcedServerIsTried()
    {
        QFETCH(Server, server);
        QFETCH(QString, status);
        // At most one of these is made, as the row asks; whether answering is set later decides if
        // the connection counts are checked.
        std::unique_ptr<ScriptedServer> answering;
        std::unique_ptr<FullQueue> full;
        QString port;
        switch (server) {
        case Server::Answering:
            answering = std::make_unique<ScriptedServer>();
            port = QString::number(answering->port());
            break;
        case Server::Closed:
            port = QString::number(closedTcpPort());
            break;
        case Server::QueueFull:
            full = std::make_unique<FullQueue>();
            // If the system does not leave a connect pending against the full queue, the row
            // cannot reach its timeout, so it is skipped.
            if (!full->holdsConnects())
                QSKIP("This system refuses or takes a connect beyond a full accept queue");
            port = QString::number(full->port());
            break;
        case Server::OutOfRange:
            port = QStringLiteral("71536");
            break;
        }

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QUdpSocket requests;
        QVERIFY(requests.bind(QHostAddress::LocalHost, 0));
        ServerFinder::Options options;
        // The settings file sits in a fresh temporary folder, so no address saved by another run
        // reaches the finder.
        options.settingsPath = folder.filePath(QStringLiteral("ZP.INI"));
        options.discovery.listenPort = 0;
        options.discovery.requestDestinations
            = [] { return QList<QHostAddress> {QHostAddress(QHostAddress::LocalHost)}; };
        options.discovery.requestPort = requests.localPort();
        options.discovery.intervalMs = 20;
        // The 1000 ms here is the figure the full-queue row's status expects.
        options.probeTimeoutMs = 1000;
        ServerFinder finder(options);
        QSignalSpy addressChanged(&finder, &ServerFinder::addressChanged);
        finder.start();

        // Answered as a ZP server answers the search: to the port the request came from.
        QTRY_VERIFY(requests.hasPendingDatagrams());
        const QNetworkDatagram request = requests.receiveDatagram();
        QCOMPARE(request.data(), QByteArray("zp"));
        // The watch starts before the reply goes out, so the gap it measures covers the finder's
        // handling of the announcement and its probe.
        const LoopWatch watch;
        QUdpSocket replies;
        const QByteArray reply = "127.0.0.1m" + port.toLatin1();
        QCOMPARE(replies.writeDatagram(reply, QHostAddress::LocalHost, request.senderPort()),
            reply.size());

        QTRY_COMPARE(addressChanged.size(), 2); // the saved address, then the announced one
        QCOMPARE(addressChanged.last(), (QVariantList {"127.0.0.1", port}));
        const QString expected = status.arg(port);
        // The 5000 ms leaves room for the full-queue row, whose status comes only after the 1000
        // ms probe timeout.
        QTRY_COMPARE_WITH_TIMEOUT(finder.status(), expected, 5000);
        if (answering) {
            // The probe's connection is closed again: the tablets make their own.
            QTRY_COMPARE(answering->disconnections(), 1);
            // The one connection is the probe's, and the status stays as it was once that probe is
            // closed.
            QCOMPARE(answering->connections(), 1);
            QCOMPARE(finder.status(), expected);
        }
        // The loop's longest gap shows whether the probe blocked the thread that also serves the
        // tablets' page.
        QVERIFY2(watch.longestGapMs() < 100,
            qPrintable(QStringLiteral("the loop stood still for %1 ms").arg(watch.longestGapMs())));
    }
};

QTEST_GUILESS_MAIN(tst_ServerFinder)
#include "tst_serverfinder.moc"
