// SPDX-License-Identifier: GPL-3.0-or-later

#include "closedport.h"
#include "commandchannel.h"
#include "messages.h"
#include "scriptedserver.h"
#include "windowfixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

namespace {

// Returns the memo's lines, and an empty list rather than one empty string when nothing has been
// logged, so a test can compare against {} for a memo nobody wrote to.
QStringList logLines(const WindowFixture &w)
{
    const QString text = w->Memo1->toPlainText();
    return text.isEmpty() ? QStringList {} : text.split(u'\n');
}

} // namespace

// Each slot builds its own WindowFixture and, where it needs one, a ScriptedServer, then drives
// the session through kataxorisi() and ConnectDisconnectClick() and reads the outcome from the
// message list, the memo, the pictures and Timer1.
class TestChannelWiring : public QObject
{
    Q_OBJECT

private slots:
    void connectAndDisconnect();
    void replies_data();
    void replies();
    void sendsTheNameAsOneLine();
    void lateRefusalShownAtTheNextTap();
    void incompleteLineStaysBuffered();
    void serverClosesBetweenPresses();
    void noConnection();
    void portTexts_data();
    void portTexts();
    void connectFailsWithoutServer();
};

void TestChannelWiring::connectAndDisconnect()
{
    ScriptedServer server;
    WindowFixture w;
    QVERIFY(w.showsNotConnectedPicture());

    w.connectTo(server.port());
    QCOMPARE(logLines(w), QStringList {Messages::clientConnected()});
    QVERIFY(w.showsConnectedPicture());
    // While the link is up Timer1 is stopped; every test below that drops or loses the link
    // expects it running again.
    QVERIFY(!w->Timer1->isActive());
    // The server counts the connection only when its own socket events are handled, so this waits
    // instead of comparing once.
    QTRY_COMPARE(server.connections(), 1);

    w->session()->ConnectDisconnectClick(QStringLiteral("ConnectDisconnect"));
    QCOMPARE(
        logLines(w), (QStringList {Messages::clientConnected(), Messages::clientDisconnected()}));
    QVERIFY(w.showsNotConnectedPicture());
    QVERIFY(w->Timer1->isActive());
    QVERIFY(w.messages.isEmpty());
    QVERIFY(!w->session()->channel()->isConnected());

    // The settings screen shows the lines that came while it was hidden.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    // The memo is read after the settings screen is opened; it must still hold both lines written
    // while the window was hidden.
    w.press(u"rythmiseisshow");
    QCOMPARE(static_cast<QPlainTextEdit *>(w->Memo1)->toPlainText().split(u'\n'),
        (QStringList {Messages::clientConnected(), Messages::clientDisconnected()}));
}

// One row per reply to the first command: the bytes the server answers with, the message box
// expected (empty for none), whether a disconnect line joins the log, and which picture is left.
void TestChannelWiring::replies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("disconnectLogged");
    QTest::addColumn<bool>("connectedPicture");

    const QString refused = Messages::refusal();
    const QString failed = Messages::noConnection();

    // How each reply byte is read is the channel's table; one reply per outcome the user meets.
    QTest::newRow("ok: confirmed") << QByteArray("ok\r\n") << "" << false << true;
    QTest::newRow("silence: accepted") << ScriptedServer::Silent << "" << false << true;
    // Only the exact line "ok" confirms; "OK" differs in case, so it falls into the refusal row
    // and the session drops the link.
    QTest::newRow("anything else: refused, the link given up")
        << QByteArray("OK\r\n") << refused << true << false;
    QTest::newRow("close while awaited: the link lost")
        << ScriptedServer::Close << failed << false << false;
}

void TestChannelWiring::replies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    QFETCH(bool, disconnectLogged);
    QFETCH(bool, connectedPicture);

    ScriptedServer server;
    server.setReply(0, reply);
    WindowFixture w;
    w.connectTo(server.port());
    QVERIFY(w.showsConnectedPicture());

    // This is the server's command 0, so it gets the row's reply.
    w->session()->kataxorisi(QStringLiteral("a6"));

    QTRY_COMPARE(server.lines(), QStringList {"a6"});
    // An empty message column means no box was raised at all, not a box with empty text.
    QCOMPARE(w.messages, message.isEmpty() ? QStringList {} : QStringList {message});
    QStringList log {Messages::clientConnected()};
    if (disconnectLogged)
        log << Messages::clientDisconnected();
    QCOMPARE(logLines(w), log);
    QCOMPARE(w.showsConnectedPicture(), connectedPicture);
    QCOMPARE(w.showsNotConnectedPicture(), !connectedPicture);
    // Discovery runs again whenever the link is given up.
    QCOMPARE(w->Timer1->isActive(), !connectedPicture);
}

void TestChannelWiring::sendsTheNameAsOneLine()
{
    ScriptedServer server;
    WindowFixture w;
    w.connectTo(server.port());
    for (const char *name : {"g14", "SpeedButton25", "ark3", "CheckBox1"})
        w->session()->kataxorisi(QString::fromLatin1(name));
    QTRY_COMPARE(server.lines(), (QStringList {"g14", "SpeedButton25", "ark3", "CheckBox1"}));
    QVERIFY(w.messages.isEmpty());

    // The test expects the λ to arrive as '?', so the server records "x?".
    w->session()->kataxorisi(QString::fromUtf8("xλ"));
    QTRY_COMPARE(server.lines().last(), QStringLiteral("x?"));
}

// The server refuses the first command after its reply wait has run out. The refusal is shown
// at the next tap, as a refusal, before that tap's command would go out; the command is not
// sent on a connection about to be closed.
void TestChannelWiring::lateRefusalShownAtTheNextTap()
{
    ScriptedServer server;
    // With no answer to a6 the wait runs out and a6 counts as accepted, with no message.
    server.setReply(0, ScriptedServer::Silent);
    WindowFixture w;
    w.connectTo(server.port());

    w->session()->kataxorisi(QStringLiteral("a6"));
    QVERIFY(w.messages.isEmpty());

    // The refusal is queued before a7 is tried, so the session finds it while handling a7.
    server.push("no\r\n");
    w->session()->kataxorisi(QStringLiteral("a7"));
    QCOMPARE(w.messages, QStringList {Messages::refusal()});
    QCOMPARE(
        logLines(w), (QStringList {Messages::clientConnected(), Messages::clientDisconnected()}));
    QVERIFY(w.showsNotConnectedPicture());
    QVERIFY(w->Timer1->isActive());
    QTRY_COMPARE(server.disconnections(), 1);
    // Only a6 reached the server; a7 was never written to the closed link.
    QCOMPARE(server.lines(), QStringList {"a6"});
}

void TestChannelWiring::incompleteLineStaysBuffered()
{
    ScriptedServer server;
    server.setReply(0, "o");
    // The second chunk ends the "o" line and then carries a whole "ok" for a7; a8 has no scripted
    // reply here.
    server.setReply(1, "k\r\nok\r\n");
    WindowFixture w;
    w.connectTo(server.port());

    w->session()->kataxorisi(QStringLiteral("a6")); // only "o" arrives: no complete line, accepted
    w->session()->kataxorisi(QStringLiteral("a7")); // "ok" completes, then the answer to a7
    w->session()->kataxorisi(QStringLiteral("a8"));
    QTRY_COMPARE(server.lines(), (QStringList {"a6", "a7", "a8"}));
    QVERIFY(w.messages.isEmpty());
    QVERIFY(w.showsConnectedPicture());
}

void TestChannelWiring::serverClosesBetweenPresses()
{
    ScriptedServer server;
    WindowFixture w;
    w.connectTo(server.port());
    w->session()->kataxorisi(QStringLiteral("a6"));
    QVERIFY(w.messages.isEmpty());

    // The server drops the link between presses, so a7 finds no connection rather than a refusal.
    server.closeClient();
    w->session()->kataxorisi(QStringLiteral("a7"));
    QCOMPARE(w.messages, QStringList {Messages::noConnection()});
    // Unlike a refusal, a lost link writes no disconnect line: the log still has the connect line
    // only.
    QCOMPARE(logLines(w), QStringList {Messages::clientConnected()});
    QVERIFY(w->Timer1->isActive());
    QVERIFY(w.showsNotConnectedPicture());
    QTRY_COMPARE(server.lines(), QStringList {"a6"});

    // The button connects again.
    w.messages.clear();
    // With the link lost, the same button connects again instead of disconnecting, and raises no
    // message.
    w->session()->ConnectDisconnectClick(QStringLiteral("ConnectDisconnect"));
    QVERIFY(w.messages.isEmpty());
    QVERIFY(w.showsConnectedPicture());
    w->session()->kataxorisi(QStringLiteral("a8"));
    QTRY_COMPARE(server.lines(), (QStringList {"a6", "a8"}));
}

void TestChannelWiring::noConnection()
{
    WindowFixture w;
    // Timer1 is stopped first so that its restart can only come from the failed send.
    w->Timer1->stop();
    w->session()->kataxorisi(QStringLiteral("a6"));
    QCOMPARE(w.messages, QStringList {Messages::noConnection()});
    QVERIFY(w->Timer1->isActive());
    QVERIFY(w.showsNotConnectedPicture());
    QVERIFY(logLines(w).isEmpty());
}

// %1 is the server's port in decimal.
void TestChannelWiring::portTexts_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("portText");
    QTest::addColumn<bool>("connects");

    // Which texts make a port is the channel's table; here, that the fields reach it as typed.
    QTest::newRow("decimal") << "127.0.0.1"
                             << "%1" << true;
    // The trailing blank is passed through unchanged and the connect fails with notFound, so no
    // connection ever reaches the server.
    QTest::newRow("trailing blank: the port goes as typed") << "127.0.0.1"
                                                            << "%1 " << false;
    // An empty host fails the same way even though the port text is right.
    QTest::newRow("empty host: the host field counts too") << ""
                                                           << "%1" << false;
}

void TestChannelWiring::portTexts()
{
    QFETCH(QString, host);
    QFETCH(QString, portText);
    QFETCH(bool, connects);

    ScriptedServer server;
    WindowFixture w;
    w->Edit2->setText(host);
    // For example, with the server on port 5000 the row "%1 " becomes "5000 ".
    portText.replace(QStringLiteral("%1"), QString::number(server.port()));
    w->Edit3->setText(portText);
    w->session()->ConnectDisconnectClick(QStringLiteral("ConnectDisconnect"));

    // Timer1 is stopped by the click whether the connect succeeds or fails.
    QVERIFY(!w->Timer1->isActive());
    if (connects) {
        QVERIFY(w.messages.isEmpty());
        QCOMPARE(logLines(w), QStringList {Messages::clientConnected()});
        QVERIFY(w.showsConnectedPicture());
        QTRY_COMPARE(server.connections(), 1);
    } else {
        QCOMPARE(w.messages, QStringList {Messages::notFound()});
        QVERIFY(logLines(w).isEmpty());
        QVERIFY(w.showsNotConnectedPicture());
        QCOMPARE(server.connections(), 0);
    }
}

void TestChannelWiring::connectFailsWithoutServer()
{
    // The test relies on a connect to this port failing: it expects notFound, no log line and
    // Timer1 left stopped.
    const quint16 freePort = closedTcpPort();
    WindowFixture w;
    w->Edit2->setText(QStringLiteral("127.0.0.1"));
    w->Edit3->setText(QString::number(freePort));
    w->session()->ConnectDisconnectClick(QStringLiteral("ConnectDisconnect"));
    QCOMPARE(w.messages, QStringList {Messages::notFound()});
    QVERIFY(!w->Timer1->isActive());
    QVERIFY(logLines(w).isEmpty());
}

QTEST_MAIN(TestChannelWiring)
#include "tst_channelwiring.moc"
