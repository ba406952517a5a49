// SPDX-License-Identifier: GPL-3.0-or-later

#include "commandchannel.h"
#include "layout.h"
#include "messages.h"
#include "scriptedserver.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// The panels whose flag on the screen is not the session's: the window draws what the session
// says, whatever its rules made of a press.
QStringList panelsDisagreeing(const WindowFixture &w)
{
    QStringList panels;
    for (const Layout::Row &row : Layout::rows()) {
        if (row.kind != Layout::Kind::Panel)
            continue;
        const QString name = QString::fromLatin1(row.name);
        const QGraphicsItem *item = w->item(name);
        if (item->isVisibleTo(item->parentItem()) != w->session()->isShown(name))
            panels << name;
    }
    return panels;
}

} // namespace

class TestPressWiring : public QObject
{
    Q_OBJECT

private slots:
    void tapsReachTheSessionAndBack_data();
    void tapsReachTheSessionAndBack();
    void screenFollowsTheSessionWhileAMessageIsOpen();
};

// What each press does is the press rules' table and the session's; these rows only show that
// a tap reaches the session and that its answer reaches the screen.
void TestPressWiring::tapsReachTheSessionAndBack_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QByteArray>("reply"); // the server's answer to the first line
    QTest::addColumn<bool>("boxCheckedAtStart");
    QTest::addColumn<QStringList>("taps");
    QTest::addColumn<QStringList>("lines"); // what the server receives
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("pairs"); // empty where the press rules decide

    const QByteArray ok("ok\r\n");
    const QStringList none;

    QTest::newRow("a sign: the tap's line reaches the server")
        << true << ok << false << QStringList {"a6"} << QStringList {"a6"} << none << "";
    QTest::newRow("a toggle: its pair swaps on the screen")
        << true << ok << false << QStringList {"enallagianavasi"} << none << none << "1211111";
    QTest::newRow("a martyria letter: the signs come up on the screen")
        << true << ok << false << QStringList {"m2"} << QStringList {"m2"} << none << "";
    QTest::newRow("the check box: the box on the screen follows its tap")
        << true << ok << false << QStringList {"CheckBox1"} << QStringList {"CheckBox1"} << none
        << "";
    QTest::newRow("a rule unchecking the box from code: the box on the screen follows")
        << true << ok << true << QStringList {"enallagiMartyries", "o3"} << QStringList {"o3"}
        << none << "";
    QTest::newRow("a chart sign and back: the screens follow")
        << true << ok << false << QStringList {"martyriesshow", "ark9", "Button1"}
        << QStringList {"ark9"} << none << "";
    QTest::newRow("a refusal: its message is shown")
        << true << QByteArray("no\r\n") << false << QStringList {"a6"} << QStringList {"a6"}
        << QStringList {Messages::refusal()} << "";
    QTest::newRow("no connection: its message is shown")
        << false << ok << false << QStringList {"a6"} << none
        << QStringList {Messages::noConnection()} << "";
}

void TestPressWiring::tapsReachTheSessionAndBack()
{
    QFETCH(bool, connected);
    QFETCH(QByteArray, reply);
    QFETCH(bool, boxCheckedAtStart);
    QFETCH(QStringList, taps);
    QFETCH(QStringList, lines);
    QFETCH(QString, pairs);

    ScriptedServer server;
    server.setReply(0, reply);
    WindowFixture w;
    w->resize(1280, 800);
    w->show();
    if (connected)
        QVERIFY(w.connectTo(server.port()));
    auto *box = qobject_cast<QAbstractButton *>(w->component(u"CheckBox1"));
    w->session()->setChecked(boxCheckedAtStart);
    QCOMPARE(box->isChecked(), boxCheckedAtStart);

    // Real presses at the scaled centre of each control.
    for (const QString &name : taps) {
        QVERIFY2(w->item(name)->isVisible(), qPrintable(name + " is hidden"));
        w.press(name);
    }

    QCOMPARE(panelsDisagreeing(w), QStringList());
    QCOMPARE(box->isChecked(), w->session()->isChecked());
    if (!pairs.isEmpty())
        QCOMPARE(w.pairState(), pairs);
    QTEST(w.messages, "messages");
    if (w->session()->isConnected()) {
        w->session()->kataxorisi(QStringLiteral("n5")); // every line before this one has arrived
        QTRY_COMPARE(server.lines(), lines + QStringList {"n5"});
    } else {
        QTRY_COMPARE(server.lines(), lines);
        QCOMPARE(server.connections(), connected ? 1 : 0);
    }
}

// A message box holds a rule in the middle: the screen under it shows the panels as the
// session has them at that moment, not as they were before the press or will be after it.
void TestPressWiring::screenFollowsTheSessionWhileAMessageIsOpen()
{
    WindowFixture w;
    w->session()->enallagikatavasiClick({});
    QStringList messages;
    QStringList disagreeingWhileOpen {QStringLiteral("<no message>")};
    w->messageBoxes()->setMessageFunction([&](const QString &text) {
        messages << text;
        disagreeingWhileOpen = panelsDisagreeing(w);
    });
    w->session()->m1Click(QStringLiteral("m3"));
    QCOMPARE(messages, QStringList {Messages::noConnection()});
    QCOMPARE(disagreeingWhileOpen, QStringList());
    QCOMPARE(panelsDisagreeing(w), QStringList());
}

QTEST_MAIN(TestPressWiring)
#include "tst_presswiring.moc"
