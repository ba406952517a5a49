// SPDX-License-Identifier: GPL-3.0-or-later

#include "builtscene.h"
#include "hitareaitem.h"
#include "hittest.h"

#include <QTest>

class TestHitTest : public QObject
{
    Q_OBJECT

private slots:
    void topmost_data();
    void topmost();
};

// Points in the main screen's design units, worked out by hand from each panel's place and
// scale. "swaps" shows the first panel of each pair and hides the second, as a toggle does.
void TestHitTest::topmost_data()
{
    QTest::addColumn<QList<QStringList>>("swaps");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("area"); // the hit area found; empty for none

    using Swaps = QList<QStringList>;
    const Swaps phthorae {{"Panelfthores", "Panelgorgo"}};

    QTest::newRow("a6") << Swaps {} << QPointF(690.9, 484.3) << "a6";
    QTest::newRow("kar6, leftmost gorgon") << Swaps {} << QPointF(43.9, 318.7) << "kar6";
    QTest::newRow("g6, where g14 lies on the hidden alternate")
        << Swaps {} << QPointF(979.8, 24.1) << "g6";
    QTest::newRow("g14 once its alternate is shown")
        << Swaps {{"PanelPoiotitas2", "PanelPoiotitas1"}} << QPointF(979.8, 24.1) << "g14";
    QTest::newRow("di4 leftmost") << Swaps {} << QPointF(573.2, 233.8) << "di4";
    QTest::newRow("di5 rightmost") << Swaps {} << QPointF(780.4, 233.8) << "di5";
    QTest::newRow("ison letter k1") << Swaps {} << QPointF(307.1, 162.7) << "k1";
    QTest::newRow("command tile") << Swaps {} << QPointF(167.5, 78) << "SpeedButton35";
    QTest::newRow("ft21 on the scaled phthora chart")
        << phthorae << QPointF(-14 + 573 * 1.7, 260 + 70.5 * 1.7) << "ft21";
    QTest::newRow("margin of the ascent panel") << Swaps {} << QPointF(574.6, 575) << "";
    QTest::newRow("between c4 and c3") << Swaps {} << QPointF(86.6, 482.6) << "";
    QTest::newRow("empty eleventh column of the phthorae")
        << phthorae << QPointF(-14 + 573 * 1.7, 260 + 34.5 * 1.7) << "";
    QTest::newRow("a6's place while the martyria chart covers the screen")
        << Swaps {{"Panel2", "Panel1"}} << QPointF(690.9, 484.3) << "";
}

void TestHitTest::topmost()
{
    QFETCH(QList<QStringList>, swaps);
    QFETCH(QPointF, point);

    BuiltScene built;
    QCOMPARE(built.error, QString());
    for (const QStringList &swap : swaps)
        built.swap(swap.at(0), swap.at(1));

    // The pixel under a finger, on a screen at design size.
    QGraphicsItem *found
        = HitTest::topmost(built.keypad.topLevelItems(), QRectF(point, QSizeF(0.5, 0.5)));
    auto *area = found ? qobject_cast<HitAreaItem *>(found->toGraphicsObject()) : nullptr;
    QTEST(area ? area->objectName() : QString(), "area");
}

QTEST_MAIN(TestHitTest)
#include "tst_hittest.moc"
