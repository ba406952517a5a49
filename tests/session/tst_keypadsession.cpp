// SPDX-License-Identifier: GPL-3.0-or-later

#include "commandchannel.h"
#include "keypadsession.h"
#include "layout.h"
#include "messages.h"
#include "pairpanels.h"
#include "pressrulerunner.h"
#include "pressrules.h"
#include "recordingsurface.h"
#include "scriptedserver.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A session that does not search: the tests connect it to their own loopback server.
KeypadSession::Options headless()
{
    KeypadSession::Options options;
    options.replyWaitMs = 300;
    options.discovery = std::nullopt;
    return options;
}

QString pairsOf(const KeypadSession &session)
{
    return pairState(
        [&](const char *panel) { return session.isShown(QString::fromLatin1(panel)); });
}

struct Session
{
    explicit Session(bool connected)
    {
        QObject::connect(
            &session, &KeypadSession::message, [this](const QString &text) { messages << text; });
        session.setAddress(QStringLiteral("127.0.0.1"), QString::number(server.port()));
        if (connected)
            ok = session.connectToServer();
    }

    // Every line sent before this one has reached the server.
    QStringList linesReceived()
    {
        session.kataxorisi(QStringLiteral("n5"));
        if (!QTest::qWaitFor([this] { return server.lines().endsWith(u"n5"_qs); }))
            return {QStringLiteral("<the marker never arrived>")};
        QStringList lines = server.lines();
        lines.removeLast();
        return lines;
    }

    ScriptedServer server;
    KeypadSession session {headless()};
    QStringList messages;
    bool ok = false;
};

// The panels that stand between a control and the screen: each hidden one is brought up
// the way a user would, by its screen's tile or its pair's toggle.
QStringList pressesToReach(const Layout::Row &control, const KeypadSession &session)
{
    QStringList presses;
    for (const Layout::Row *row = Layout::find(QString::fromLatin1(control.parent)); row;
         row = row->parent ? Layout::find(QString::fromLatin1(row->parent)) : nullptr) {
        const QString name = QString::fromLatin1(row->name);
        if (row->kind != Layout::Kind::Panel || session.isShown(name))
            continue;
        if (name == u"Panel2")
            presses.prepend(QStringLiteral("martyriesshow"));
        else if (name == u"Panel3")
            presses.prepend(QStringLiteral("diaforashow"));
        else if (name == u"Panel4")
            presses.prepend(QStringLiteral("move_client"));
        for (const PressRules::TogglePair &pair : PressRules::togglePairs()) {
            if (name == QLatin1StringView(pair.alternate)
                || name == QLatin1StringView(pair.primary))
                presses.prepend(QString::fromLatin1(pair.toggle));
        }
    }
    return presses;
}

} // namespace

class TestKeypadSession : public QObject
{
    Q_OBJECT

private slots:
    void pressRunsItsControlsRule_data();
    void pressRunsItsControlsRule();
    void presses_data();
    void presses();
    void flashesOnlyWhenConfirmed_data();
    void flashesOnlyWhenConfirmed();
    void everySignSendsItsName();
    void refusedPressesAreNotTaken_data();
    void refusedPressesAreNotTaken();
    void pressesWaitForAnOpenMessage();
    void refusalDisconnectsAndAsksForASearch();
    void lateRefusalDuringTheNextWait_data();
    void lateRefusalDuringTheNextWait();
};

// What each rule does is the rules' own table; here, that a press by name reaches the rule of
// its control and carries it out on the session's own panels and box. From these starts every
// rule leaves a state of its own, so a control that reached another rule would show. Without
// a connection each send puts up its message, which shows the panels as they stand mid-rule.
void TestKeypadSession::pressRunsItsControlsRule_data()
{
    QTest::addColumn<QStringList>("before"); // presses that bring the control up
    QTest::addColumn<bool>("checkedAtStart");
    QTest::addColumn<QString>("control");
    QTest::addColumn<Layout::Handler>("rule");

    using Layout::Handler;
    const QStringList letters = {"enallagikatavasi", "enallagianavasi", "CornerButton1",
        "enallagiIson", "enallagifthores", "enallagixronikiagogi"};
    const QStringList alternates = letters + QStringList {"enallagiMartyries"};

    QTest::newRow("e12, a sign on an alternate: c3")
        << alternates << true << "e12" << Handler::c3Click;
    QTest::newRow("SpeedButton35, a command tile: c3")
        << alternates << true << "SpeedButton35" << Handler::c3Click;
    // Left clear, so that only the rule could uncheck it.
    QTest::newRow("CheckBox1: c3 after the box flips")
        << alternates << false << "CheckBox1" << Handler::c3Click;
    QTest::newRow("ft5, a phthora: ft8") << alternates << true << "ft5" << Handler::ft8Click;
    QTest::newRow("m2, a martyria letter: m1") << letters << true << "m2" << Handler::m1Click;
    QTest::newRow("o3, a martyria sign: o1") << alternates << true << "o3" << Handler::o1Click;
    QTest::newRow("o5, a martyria sign: o5") << alternates << true << "o5" << Handler::o5Click;
    QTest::newRow("m8, beside the letters: o5") << letters << true << "m8" << Handler::o5Click;
    QTest::newRow("ark9, a chart sign: ark1")
        << (alternates + QStringList {"martyriesshow"}) << true << "ark9" << Handler::ark1Click;
}

void TestKeypadSession::pressRunsItsControlsRule()
{
    QFETCH(QStringList, before);
    QFETCH(bool, checkedAtStart);
    QFETCH(QString, control);
    QFETCH(Layout::Handler, rule);

    Session s(false);
    s.session.setChecked(checkedAtStart);
    for (const QString &name : before)
        QVERIFY2(s.session.press(name), qPrintable(name));

    // The box flips with its own tap, before its rule runs.
    const bool flips = Layout::find(control)->kind == Layout::Kind::CheckBox;
    RecordingSurface expected(pairsOf(s.session), s.session.isChecked() != flips);
    QVERIFY(PressRuleRunner(expected).run(rule));

    QStringList log;
    connect(&s.session, &KeypadSession::message, this,
        [&] { log << QStringLiteral("send ") + pairsOf(s.session); });
    connect(&s.session, &KeypadSession::checkedChanged, this, [&](bool checked) {
        if (!checked)
            log << QStringLiteral("uncheck");
    });
    QVERIFY(s.session.press(control));

    QCOMPARE(log, expected.log);
    QCOMPARE(pairsOf(s.session), expected.state());
    QCOMPARE(s.session.isChecked(), expected.checked);
    const qsizetype sends = expected.log.filter(QStringLiteral("send ")).size();
    QCOMPARE(s.messages, QStringList(sends, Messages::noConnection()));
}

// What the session adds to the rules: lines, flashes, the box's own flip, the toggles and the
// screens.
void TestKeypadSession::presses_data()
{
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QStringList>("lines"); // what reaches the server
    QTest::addColumn<QString>("pairs");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("screen");
    QTest::addColumn<QStringList>("flashed");

    const QStringList toggles = {"enallagikatavasi", "enallagianavasi", "CornerButton1",
        "enallagiIson", "enallagifthores", "enallagixronikiagogi"};
    const QStringList none;

    QTest::newRow("a sign: its line and its flash")
        << QStringList {"a6"} << QStringList {"a6"} << "1111111" << false << 1
        << QStringList {"a6"};
    QTest::newRow("every toggle once")
        << (toggles + QStringList {"enallagiMartyries"}) << none << "2222222" << false << 1 << none;
    QTest::newRow("the check box sends its name and flips")
        << QStringList {"CheckBox1"} << QStringList {"CheckBox1"} << "1111111" << true << 1
        << QStringList {"CheckBox1"};
    QTest::newRow("the check box twice: clear again")
        << QStringList {"CheckBox1", "CheckBox1"} << QStringList {"CheckBox1", "CheckBox1"}
        << "1111111" << false << 1 << QStringList {"CheckBox1", "CheckBox1"};
    QTest::newRow("the various signs and back")
        << QStringList {"diaforashow", "Button2"} << none << "1111111" << false << 1 << none;
    QTest::newRow("settings") << QStringList {"rythmiseisshow"} << none << "1111111" << false << 5
                              << none;
    QTest::newRow("move pad: in, both arrows, out")
        << QStringList {"move_client", "moveL", "moveR", "Button3"}
        << QStringList {"move_client", "SpeedButton25", "SpeedButton31", "move_client"} << "1111111"
        << false << 1
        << QStringList {"move_client", "SpeedButton25", "moveL", "SpeedButton31", "moveR"};
}

void TestKeypadSession::presses()
{
    QFETCH(QStringList, presses);
    QFETCH(QStringList, lines);

    Session s(true);
    QVERIFY(s.ok);
    QSignalSpy flashes(&s.session, &KeypadSession::flashed);

    for (const QString &name : presses)
        QVERIFY2(s.session.press(name), qPrintable(name + " was not taken"));

    QTEST(pairsOf(s.session), "pairs");
    QTEST(s.session.isChecked(), "checked");
    QTEST(s.session.screen(), "screen");
    QStringList flashed;
    for (const QList<QVariant> &flash : flashes)
        flashed << flash.at(0).toString();
    QTEST(flashed, "flashed");
    QCOMPARE(s.messages, QStringList());
    QCOMPARE(s.linesReceived(), lines);
}

// A user who is not looking at the server's screen learns from the flash that the sign
// arrived: only an "ok" says so.
void TestKeypadSession::flashesOnlyWhenConfirmed_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("flashes");

    QTest::newRow("ok") << QByteArray("ok\r\n") << true;
    QTest::newRow("empty reply") << QByteArray("\r\n") << false;
    QTest::newRow("no reply within the wait") << ScriptedServer::Silent << false;
    QTest::newRow("refused") << QByteArray("no\r\n") << false;
}

void TestKeypadSession::flashesOnlyWhenConfirmed()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, flashes);

    Session s(true);
    QVERIFY(s.ok);
    s.server.setReply(0, reply);
    QSignalSpy flashed(&s.session, &KeypadSession::flashed);
    QVERIFY(s.session.press(u"a6"));
    QCOMPARE(flashed.count(), flashes ? 1 : 0);
    if (flashes)
        QCOMPARE(flashed.first().at(0).toString(), u"a6"_qs);
}

// Every control bound to a press rule sends its own name, once it can be reached.
void TestKeypadSession::everySignSendsItsName()
{
    Session s(true);
    QVERIFY(s.ok);
    QStringList expected;
    for (const Layout::Row &row : Layout::rows()) {
        if (PressRules::steps(row.handler).empty() || row.kind == Layout::Kind::CheckBox)
            continue;
        const QString name = QString::fromLatin1(row.name);
        for (const QString &step : pressesToReach(row, s.session)) {
            QVERIFY2(s.session.press(step), qPrintable(step + " on the way to " + name));
            if (step == u"move_client")
                expected << step; // entering the move pad tells the server
        }
        QVERIFY2(s.session.press(name), qPrintable(name));
        expected << name;
        // Back to the main screen, by the chart's own button.
        const int screen = s.session.screen();
        if (screen != 1) {
            const char *back = screen == 2 ? "Button1" : screen == 3 ? "Button2" : "Button3";
            QVERIFY2(s.session.press(QString::fromLatin1(back)), back);
            if (screen == 4)
                expected << QStringLiteral("move_client"); // and so does leaving it
        }
    }
    QVERIFY(expected.size() > 100);
    QCOMPARE(s.linesReceived(), expected);
    QCOMPARE(s.messages, QStringList());
}

void TestKeypadSession::refusedPressesAreNotTaken_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("control");

    QTest::newRow("no such control") << QStringList() << "zz9";
    QTest::newRow("a picture") << QStringList() << "Image1";
    QTest::newRow("a panel") << QStringList() << "Panel1";
    QTest::newRow("a sign of a hidden alternate") << QStringList() << "e12";
    QTest::newRow("a sign of a hidden chart") << QStringList() << "ark9";
    QTest::newRow("the main screen behind a chart") << QStringList {"martyriesshow"} << "a6";
    QTest::newRow("a control the layout hides")
        << QStringList {"rythmiseisshow"} << "ButtonSendString";
}

void TestKeypadSession::refusedPressesAreNotTaken()
{
    QFETCH(QStringList, before);
    QFETCH(QString, control);

    Session s(true);
    for (const QString &name : before)
        QVERIFY(s.session.press(name));
    QSignalSpy panels(&s.session, &KeypadSession::panelShownChanged);
    QVERIFY(!s.session.canPress(control));
    QVERIFY(!s.session.press(control));
    QCOMPARE(panels.count(), 0);
    QCOMPARE(s.linesReceived(), QStringList());
}

// A view that shows its messages modally runs input while one is open: such presses are
// dropped, whatever they come from, instead of stacking messages or sending under one.
void TestKeypadSession::pressesWaitForAnOpenMessage()
{
    ScriptedServer server;
    server.setReply(0, "no\r\n");
    KeypadSession session(headless());
    session.setAddress(QStringLiteral("127.0.0.1"), QString::number(server.port()));
    QVERIFY(session.connectToServer());
    QStringList messages;
    QList<bool> takenUnderMessage;
    connect(&session, &KeypadSession::message, this, [&](const QString &text) {
        messages << text;
        QVERIFY(session.isBusy());
        takenUnderMessage << session.press(u"a7") << session.press(u"enallagianavasi");
    });

    QVERIFY(session.press(u"a6"));
    QCOMPARE(messages, QStringList {Messages::refusal()});
    QCOMPARE(takenUnderMessage, (QList<bool> {false, false}));
    QCOMPARE(pairsOf(session), u"1111111"_qs);
    QVERIFY(!session.isBusy());
    QCOMPARE(server.lines(), QStringList {"a6"});
}

// Without discovery of its own the session asks its owner to find the server.
void TestKeypadSession::refusalDisconnectsAndAsksForASearch()
{
    Session s(true);
    s.server.setReply(0, "no\r\n");
    QSignalSpy search(&s.session, &KeypadSession::searchWanted);
    QSignalSpy connection(&s.session, &KeypadSession::connectedChanged);
    QSignalSpy log(&s.session, &KeypadSession::logLine);

    QVERIFY(s.session.press(u"a6"));
    QCOMPARE(s.messages, QStringList {Messages::refusal()});
    QVERIFY(!s.session.isConnected());
    QVERIFY(search.count() >= 1);
    QCOMPARE(connection.last().at(0).toBool(), false);
    QCOMPARE(log.last().at(0).toString(), Messages::clientDisconnected());

    s.messages.clear();
    QVERIFY(s.session.press(u"a7"));
    QCOMPARE(s.messages, QStringList {Messages::noConnection()});
    QVERIFY(s.session.connectToServer());
    QCOMPARE(log.last().at(0).toString(), Messages::clientConnected());
}

void TestKeypadSession::lateRefusalDuringTheNextWait_data()
{
    QTest::addColumn<QByteArray>("replies"); // what the server sends once e2 has come
    QTest::addColumn<QStringList>("flashed");
    QTest::addColumn<QStringList>("messages");

    // e1 goes unanswered within its wait; its refusal comes while e2 waits for its own answer.
    QTest::newRow("e2 confirmed") << QByteArray("no\r\nok\r\n") << QStringList {"e2"}
                                  << QStringList {Messages::refusal()};
    QTest::newRow("e2 unanswered")
        << QByteArray("no\r\n") << QStringList {} << QStringList {Messages::refusal()};
    // Two refusals at one tap: one message.
    QTest::newRow("e2 refused too")
        << QByteArray("no\r\nno\r\n") << QStringList {} << QStringList {Messages::refusal()};
}

// An earlier sign's refusal that comes during the next sign's wait is shown at that tap, and
// the sign that was waiting is told as its own answer says.
void TestKeypadSession::lateRefusalDuringTheNextWait()
{
    QFETCH(QByteArray, replies);
    Session s(true);
    QVERIFY(s.ok);
    s.server.setReply(0, ScriptedServer::Silent);
    s.server.setReply(1, replies);
    QSignalSpy flashed(&s.session, &KeypadSession::flashed);
    QSignalSpy search(&s.session, &KeypadSession::searchWanted);

    QVERIFY(s.session.press(u"e1"));
    QVERIFY(s.messages.isEmpty());
    QVERIFY(s.session.press(u"e2"));
    QStringList flashes;
    for (const QList<QVariant> &arguments : flashed)
        flashes << arguments.at(0).toString();
    QTEST(flashes, "flashed");
    QTEST(s.messages, "messages");
    QVERIFY(!s.session.isConnected());
    QVERIFY(search.count() >= 1);
    QCOMPARE(s.server.lines(), (QStringList {"e1", "e2"}));
}

QTEST_GUILESS_MAIN(TestKeypadSession)
#include "tst_keypadsession.moc"
