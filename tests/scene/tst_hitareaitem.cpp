// SPDX-License-Identifier: GPL-3.0-or-later

#include "builtscene.h"
#include "hitareaitem.h"

#include <QElapsedTimer>
#include <QGraphicsSceneHoverEvent>
#include <QSignalSpy>
#include <QTest>

class TestHitAreaItem : public QObject
{
    Q_OBJECT

private slots:
    void presses_data();
    void presses();
    void hiddenUnderThePointerLooksIdleAgain_data();
    void hiddenUnderThePointerLooksIdleAgain();
    void secondFlashRunsItsFullTime();
};

// A press as the pointer router or the keyboard makes it: "begin", "in" and "out" (a move to
// the middle of the area or beside it), "end in" and "end out" (the lift there), "cancel",
// "click" (the keyboard's and assistive technology's whole press), "hide" (its screen goes).
void TestHitAreaItem::presses_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("pressedAfter");

    QTest::newRow("tap") << QStringList {"begin", "end in"} << 1 << false;
    QTest::newRow("held") << QStringList {"begin"} << 0 << true;
    QTest::newRow("slides off") << QStringList {"begin", "out", "end out"} << 0 << false;
    QTest::newRow("off and back") << QStringList {"begin", "out", "in", "end in"} << 1 << false;
    QTest::newRow("slid off, still held") << QStringList {"begin", "out"} << 0 << false;
    QTest::newRow("cancelled") << QStringList {"begin", "cancel"} << 0 << false;
    QTest::newRow("click") << QStringList {"click"} << 1 << false;
    QTest::newRow("two clicks") << QStringList {"click", "click"} << 2 << false;
    QTest::newRow("hidden while held") << QStringList {"begin", "hide"} << 0 << false;
}

void TestHitAreaItem::presses()
{
    QFETCH(QStringList, steps);

    BuiltScene built;
    QCOMPARE(built.error, QString());
    auto *area = qobject_cast<HitAreaItem *>(built.keypad.component(u"a6"));
    QVERIFY(area);
    QSignalSpy clicked(area, &HitAreaItem::clicked);
    const QPointF inside = area->boundingRect().center();
    const QPointF outside = area->boundingRect().bottomRight() + QPointF(5, 5);

    for (const QString &step : steps) {
        if (step == u"begin")
            area->beginPress();
        else if (step == u"in")
            area->movePress(inside);
        else if (step == u"out")
            area->movePress(outside);
        else if (step == u"end in")
            area->endPress(inside);
        else if (step == u"end out")
            area->endPress(outside);
        else if (step == u"cancel")
            area->cancelPress();
        else if (step == u"click")
            area->click();
        else if (step == u"hide")
            built.item(u"Panelanavasi1")->hide();
        else
            QFAIL(qPrintable("unknown step " + step));
    }

    QTEST(int(clicked.count()), "clicks");
    QTEST(area->isPressed(), "pressedAfter");
}

void TestHitAreaItem::hiddenUnderThePointerLooksIdleAgain_data()
{
    QTest::addColumn<bool>("pressed");

    QTest::newRow("hovered") << false;
    QTest::newRow("hovered and pressed") << true;
}

// A screen hidden under the pointer sends its areas no hover leave: back on the screen, the
// settings tile must not still look hovered or pressed.
void TestHitAreaItem::hiddenUnderThePointerLooksIdleAgain()
{
    QFETCH(bool, pressed);

    BuiltScene built;
    QCOMPARE(built.error, QString());
    auto *area = qobject_cast<HitAreaItem *>(built.keypad.component(u"rythmiseisshow"));
    QVERIFY(area);
    QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
    built.scene.sendEvent(area, &enter);
    QTRY_VERIFY(area->isHighlighted());
    QCOMPARE(area->opacity(), 0.5);
    if (pressed)
        area->beginPress();

    built.item(u"Panel1")->hide();
    built.item(u"Panel1")->show();
    QVERIFY(!area->isHighlighted());
    QVERIFY(!area->isPressed());
    QCOMPARE(area->opacity(), 1.0);
}

void TestHitAreaItem::secondFlashRunsItsFullTime()
{
    BuiltScene built;
    QCOMPARE(built.error, QString());
    auto *area = qobject_cast<HitAreaItem *>(built.keypad.component(u"a6"));
    QVERIFY(area);
    area->flash();
    QVERIFY(area->isFlashing());
    // A wait on the clock, kept on purpose: the second flash belongs late in the first, and
    // nothing happens there to wait for. A slow machine can only make it overshoot, past the
    // first flash: the second then flashes on its own, and the overlap goes unchecked without
    // the test failing.
    QTest::qWait(HitAreaItem::FlashMs * 2 / 3);

    // The first flash's end falls inside the second: it must not end the second one early.
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    area->flash();
    QVERIFY(area->isFlashing());
    QTRY_VERIFY(!area->isFlashing());
    QCOMPARE_GE(sinceSecond.elapsed(), HitAreaItem::FlashMs);
}

QTEST_MAIN(TestHitAreaItem)
#include "tst_hitareaitem.moc"
