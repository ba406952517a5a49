// SPDX-License-Identifier: GPL-3.0-or-later

#include "connectedwindow.h"
#include "hitareaitem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QTest>

namespace {

struct KeypadFixture : ConnectedWindow
{
    void pressAtDesignPoint(QPointF point) const
    {
        const QPoint scaled(qRound(point.x() * 1280 / 1024), qRound(point.y() * 800 / 720));
        QTest::mouseClick(window->viewport(), Qt::LeftButton, {}, scaled);
    }
};

} // namespace

class TestKeypad : public QObject
{
    Q_OBJECT

private slots:
    void pressLandsOn_data();
    void pressLandsOn();
    void checkBoxTakesItsWholeRectangle();
    void slidingOffSendsNothing();
    void quickSecondTapSendsAgain();
    void confirmationFlash_data();
    void confirmationFlash();
    void touch_data();
    void touch();
};

// Points in the main screen's design units, worked out by hand from each panel's place and
// scale; the press goes through the view's own hit testing on a scaled window.
void TestKeypad::pressLandsOn_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("sent");

    // Which area lies under a point is the scene's own table (tests/scene/tst_hittest); here,
    // that a press on a scaled window lands where that area is drawn.
    QTest::newRow("a6") << QStringList {} << QPointF(690.9, 484.3) << "a6";
    QTest::newRow("ft21 on the phthora chart")
        << QStringList {"enallagifthores"} << QPointF(-14 + 573 * 1.7, 260 + 70.5 * 1.7) << "ft21";
    QTest::newRow("margin of the ascent panel") << QStringList {} << QPointF(574.6, 575) << "";
}

void TestKeypad::pressLandsOn()
{
    QFETCH(QStringList, before);
    QFETCH(QPointF, point);
    QFETCH(QString, sent);

    KeypadFixture w;
    for (const QString &toggle : before)
        w.press(toggle);
    w.pressAtDesignPoint(point);
    w->session()->kataxorisi(QStringLiteral("n5")); // a marker: every line before it has arrived

    const QStringList expected = sent.isEmpty() ? QStringList {"n5"} : QStringList {sent, "n5"};
    QTRY_COMPARE(w.server.lines(), expected);
    QVERIFY(w.messages.isEmpty());
}

void TestKeypad::checkBoxTakesItsWholeRectangle()
{
    KeypadFixture w;
    auto *box = qobject_cast<QAbstractButton *>(w->component(u"CheckBox1"));
    // Near the right-hand end of its 69 × 27 rectangle at scale 1.5, far from mark and caption.
    w.pressAtDesignPoint(QPointF(154 + 66 * 1.5, 158 + 24 * 1.5));
    QVERIFY(box->isChecked());
    QTRY_COMPARE(w.server.lines(), QStringList {"CheckBox1"});
}

void TestKeypad::slidingOffSendsNothing()
{
    KeypadFixture w;
    const QPoint start = w.centreOf(u"a6");
    QTest::mousePress(w->viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(w->viewport(), start + QPoint(0, 200));
    QTest::mouseRelease(w->viewport(), Qt::LeftButton, {}, start + QPoint(0, 200));
    w->session()->kataxorisi(QStringLiteral("n5"));
    QTRY_COMPARE(w.server.lines(), QStringList {"n5"});
}

void TestKeypad::quickSecondTapSendsAgain()
{
    KeypadFixture w;
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    // Through the window system, which turns the second press into a double click.
    QTest::mouseDClick(w->windowHandle(), Qt::LeftButton, {}, w.centreOf(u"a6"));
    QTRY_COMPARE(w.server.lines(), (QStringList {"a6", "a6"}));
    QVERIFY(!qobject_cast<HitAreaItem *>(w->component(u"a6"))->isPressed());
    // Nothing is left holding the pointer: hovering goes on, the next tap goes to the sign
    // under it.
    QCOMPARE(w->scene()->mouseGrabberItem(), nullptr);
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, w.centreOf(u"n5"));
    QTRY_COMPARE(w.server.lines(), (QStringList {"a6", "a6", "n5"}));
}

void TestKeypad::confirmationFlash_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("flashes");

    // Which replies confirm is the session's table; here, that its flash reaches the sign, and
    // that the window does not flash a sign of its own accord.
    QTest::newRow("ok: the sign flashes") << QByteArray("ok\r\n") << true;
    QTest::newRow("no reply within the wait: no flash") << ScriptedServer::Silent << false;
}

void TestKeypad::confirmationFlash()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, flashes);

    KeypadFixture w;
    w.server.setReply(0, reply);
    auto *area = qobject_cast<HitAreaItem *>(w->component(u"a6"));
    w.press(u"a6");
    QCOMPARE(area->isFlashing(), flashes);
    QTRY_VERIFY(!area->isFlashing());
}

void TestKeypad::touch_data()
{
    QTest::addColumn<QPoint>("liftOffset");
    QTest::addColumn<QStringList>("sent");

    QTest::newRow("tap") << QPoint(0, 0) << QStringList {"a6"};
    QTest::newRow("finger moves within the sign") << QPoint(5, 5) << QStringList {"a6"};
    QTest::newRow("finger slides off") << QPoint(0, 100) << QStringList {};
}

void TestKeypad::touch()
{
    QFETCH(QPoint, liftOffset);
    QFETCH(QStringList, sent);

    KeypadFixture w;
    // Touch points are routed by their place on the screen: the window must lie within the
    // test platform's 800 × 600 screen.
    w->resize(760, 540);
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    static QPointingDevice *screen = QTest::createTouchDevice();
    const QPoint start = w.centreOf(u"a6");
    QTest::touchEvent(w->viewport(), screen).press(0, start);
    if (!liftOffset.isNull())
        QTest::touchEvent(w->viewport(), screen).move(0, start + liftOffset);
    QTest::touchEvent(w->viewport(), screen).release(0, start + liftOffset);
    w->session()->kataxorisi(QStringLiteral("n5"));
    QTRY_COMPARE(w.server.lines(), sent + QStringList {"n5"});
}

QTEST_MAIN(TestKeypad)
#include "tst_keypad.moc"
