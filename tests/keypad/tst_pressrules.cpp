// SPDX-License-Identifier: GPL-3.0-or-later

#include "layout.h"
#include "pressrulerunner.h"
#include "pressrules.h"
#include "recordingsurface.h"

#include <QTest>

using Layout::Handler;

// Each row of a data table is run by its same-named slot. A state string holds one character per
// toggle pair, in the order of swap_data's rows: 1 means the primary panel is shown and 2 means
// the alternate is.
class TestPressRules : public QObject
{
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void notARule_data();
    void notARule();
    void swap_data();
    void swap();
};

// The one table of what each rule does: the session and the views check that a press reaches
// its rule and that the rule's outcome reaches the screen, against these rules rather than
// against copies of this table.
//
// Starting from all alternates shows that every pair a rule resets is reset both ways (its
// primary shown and its alternate hidden), and that the send comes before the resets: what a
// user sees while a failure message is up is the screen as it was, bar the martyria swap.
void TestPressRules::rules_data()
{
    // The log holds each step in the order the rule takes it: "send" with the state at that
    // moment, then "uncheck" where the rule clears the box.
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("checkedAtStart");
    QTest::addColumn<Handler>("rule");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("checkedAfter");
    QTest::addColumn<QStringList>("log");

    // c3 resets the first six pairs to their primaries and leaves the martyria pair alone. From
    // 2222222 it sends 2222222 and ends at 1111112.
    QTest::newRow("c3: from the primaries") << "1111111" << false << Handler::c3Click << "1111111"
                                            << false << QStringList {"send 1111111"};
    QTest::newRow("c3: all alternates, martyriae kept")
        << "2222222" << false << Handler::c3Click << "1111112" << false
        << QStringList {"send 2222222"};
    QTest::newRow("c3: check box left checked")
        << "1211111" << true << Handler::c3Click << "1111111" << true
        << QStringList {"send 1211111"};

    // ft8 resets like c3 but also keeps the fifth pair, the phthorae. From 2222222 it ends at
    // 1111212.
    QTest::newRow("ft8: phthora stays up") << "1111211" << false << Handler::ft8Click << "1111211"
                                           << false << QStringList {"send 1111211"};
    QTest::newRow("ft8: all alternates, phthorae and martyriae kept")
        << "2222222" << true << Handler::ft8Click << "1111212" << true
        << QStringList {"send 2222222"};

    // m1 flips the martyria pair before the send, then resets the first five pairs. In every row
    // here it ends with the tempo alternate shown: from 1111111 it sends 1111112 and ends at
    // 1111122.
    QTest::newRow("m1: martyria signs up before the send")
        << "1111111" << false << Handler::m1Click << "1111122" << false
        << QStringList {"send 1111112"};
    QTest::newRow("m1: all alternates, the swap brings the letters back")
        << "2222222" << true << Handler::m1Click << "1111121" << true
        << QStringList {"send 2222221"};
    QTest::newRow("m1: with the tempo alternate up")
        << "2111121" << false << Handler::m1Click << "1111122" << false
        << QStringList {"send 2111122"};

    // o1 flips the martyria pair before the send and resets like m1 after it. It then unchecks the
    // box even when the box is already clear: from 1111112 it sends 1111111, unchecks and ends at
    // 1111121.
    QTest::newRow("o1: letters back before the send, box unchecked after it")
        << "1111112" << true << Handler::o1Click << "1111121" << false
        << QStringList {"send 1111111", "uncheck"};
    QTest::newRow("o1: all alternates") << "2222222" << true << Handler::o1Click << "1111121"
                                        << false << QStringList {"send 2222221", "uncheck"};
    QTest::newRow("o1: from the martyria signs, as after m1")
        << "1111122" << true << Handler::o1Click << "1111121" << false
        << QStringList {"send 1111121", "uncheck"};
    QTest::newRow("o1: box already clear") << "1111111" << false << Handler::o1Click << "1111122"
                                           << false << QStringList {"send 1111112", "uncheck"};

    // o5 sends with no martyria flip, then resets the first five pairs, shows the tempo alternate
    // and keeps the box. From 1111112 it ends at 1111122.
    QTest::newRow("o5: from the primaries, letters kept")
        << "1111111" << false << Handler::o5Click << "1111121" << false
        << QStringList {"send 1111111"};
    QTest::newRow("o5: martyria signs and box kept")
        << "1111112" << true << Handler::o5Click << "1111122" << true
        << QStringList {"send 1111112"};
    QTest::newRow("o5: all alternates") << "2222222" << true << Handler::o5Click << "1111122"
                                        << true << QStringList {"send 2222222"};

    // ark1 only sends: the state and the box stay as they started, even from all alternates.
    QTest::newRow("ark1: resets nothing") << "1211111" << false << Handler::ark1Click << "1211111"
                                          << false << QStringList {"send 1211111"};
    QTest::newRow("ark1: all alternates, box kept")
        << "2222222" << true << Handler::ark1Click << "2222222" << true
        << QStringList {"send 2222222"};
}

// Each row builds a RecordingSurface from its start state and box, runs the rule through
// PressRuleRunner, and checks the log, final state and box against the row.
void TestPressRules::rules()
{
    QFETCH(QString, start);
    QFETCH(bool, checkedAtStart);
    QFETCH(Handler, rule);

    RecordingSurface surface(start, checkedAtStart);
    // run reports whether the handler is a rule, so every handler in rules_data must give true.
    QVERIFY(PressRuleRunner(surface).run(rule));

    QTEST(surface.log, "log");
    QTEST(surface.state(), "after");
    QTEST(surface.checked, "checkedAfter");
    QCOMPARE(surface.strangers, QStringList());
}

void TestPressRules::notARule_data()
{
    QTest::addColumn<Handler>("handler");

    QTest::newRow("None") << Handler::None;
    QTest::newRow("a toggle") << Handler::enallagiIsonClick;
    // The one toggle that a rule's own steps use.
    QTest::newRow("the martyria toggle") << Handler::enallagiMartyriesClick;
    QTest::newRow("a navigation button") << Handler::Button1Click;
}

void TestPressRules::notARule()
{
    QFETCH(Handler, handler);

    // The run starts from a mixed state with the box checked, so any reset, swap or uncheck by a
    // handler that is not a rule would show in the checks below.
    RecordingSurface surface(QStringLiteral("2121212"), true);
    QVERIFY(!PressRuleRunner(surface).run(handler));

    QCOMPARE(surface.log, QStringList());
    QCOMPARE(surface.state(), QStringLiteral("2121212"));
    QVERIFY(surface.checked);
    QCOMPARE(surface.strangers, QStringList());
}

void TestPressRules::swap_data()
{
    QTest::addColumn<Handler>("handler");
    QTest::addColumn<QString>("toggle");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("alternate");
    QTest::addColumn<QString>("swapped"); // the state string after one swap from the primaries

    QTest::newRow("descent") << Handler::enallagikatavasiClick << "enallagikatavasi"
                             << "PanelKatavasi1"
                             << "PanelKatavasi2"
                             << "2111111";
    QTest::newRow("ascent") << Handler::enallagianavasiClick << "enallagianavasi"
                            << "Panelanavasi1"
                            << "Panelanavasi2"
                            << "1211111";
    QTest::newRow("quality") << Handler::CornerButton1Click << "CornerButton1"
                             << "PanelPoiotitas1"
                             << "PanelPoiotitas2"
                             << "1121111";
    QTest::newRow("ison") << Handler::enallagiIsonClick << "enallagiIson"
                          << "PanelIson1"
                          << "PanelIson2"
                          << "1112111";
    QTest::newRow("gorgon/phthora") << Handler::enallagifthoresClick << "enallagifthores"
                                    << "Panelgorgo"
                                    << "Panelfthores"
                                    << "1111211";
    QTest::newRow("tempo") << Handler::enallagixronikiagogiClick << "enallagixronikiagogi"
                           << "PanelxronikiAgogi1"
                           << "PanelxronikiAgogi2"
                           << "1111121";
    QTest::newRow("martyria") << Handler::enallagiMartyriesClick << "enallagiMartyries"
                              << "PanelMartyries1"
                              << "PanelMartyries2"
                              << "1111112";
}

void TestPressRules::swap()
{
    QFETCH(Handler, handler);
    QFETCH(QString, primary);
    QFETCH(QString, alternate);

    // togglePair finds the pair for a toggle handler. Each row here must get a non-null pair
    // naming its toggle button and both of its panels.
    const PressRules::TogglePair *pair = PressRules::togglePair(handler);
    QVERIFY(pair);
    QTEST(QString::fromLatin1(pair->toggle), "toggle");
    QCOMPARE(QString::fromLatin1(pair->primary), primary);
    QCOMPARE(QString::fromLatin1(pair->alternate), alternate);

    RecordingSurface surface(QStringLiteral("1111111"), true);
    PressRuleRunner runner(surface);
    // One swap flips both panels of the pair: from 1111111 the descent pair gives 2111111. A
    // second swap brings back 1111111.
    runner.swap(*pair);
    QTEST(surface.state(), "swapped");
    runner.swap(*pair);
    QCOMPARE(surface.state(), QStringLiteral("1111111"));

    // A pair showing both panels is not put right: each panel flips on its own.
    surface.shown[alternate] = true;
    runner.swap(*pair);
    QVERIFY(!surface.shown.value(primary));
    QVERIFY(!surface.shown.value(alternate));

    // Swapping never sends or unchecks: after all three swaps the log is still empty and the box
    // is still checked.
    QCOMPARE(surface.log, QStringList());
    QVERIFY(surface.checked);
    QCOMPARE(surface.strangers, QStringList());
}

QTEST_MAIN(TestPressRules)
#include "tst_pressrules.moc"
