// SPDX-License-Identifier: GPL-3.0-or-later

#include "panelitem.h"
#include "windowfixture.h"

#include <QTest>
#include <functional>

// Something that changes what the window shows, done to a window that has been drawn.
using Change = std::function<void(WindowFixture &)>;
Q_DECLARE_METATYPE(Change)

namespace {

// The whole window drawn anew.
QImage drawn(const WindowFixture &w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// What the window shows: what its redraws have left behind, part by part.
QImage shown(const WindowFixture &w)
{
    return w->screen()
        ->grabWindow(w->winId())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

class TestWindowResize : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { PanelItem::setKeepsLooks(true); }
    void keptLookMatchesLookWorkedOutAfresh_data();
    void keptLookMatchesLookWorkedOutAfresh();
};

void TestWindowResize::keptLookMatchesLookWorkedOutAfresh_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("lookChanges"); // false: the window ends as it began

    // The panels' own changes are the scene's table (tests/scene/tst_panelitem); here, the
    // window rescaling its screens when it is resized.
    QTest::newRow("window resized")
        << QSize(1920, 1080) << Change([](WindowFixture &w) { w->resize(1366, 768); }) << true;
    QTest::newRow("window resized to an odd size")
        << QSize(1280, 800) << Change([](WindowFixture &w) { w->resize(1001, 677); }) << true;
}

void TestWindowResize::keptLookMatchesLookWorkedOutAfresh()
{
    QFETCH(QSize, size);
    QFETCH(Change, change);
    QFETCH(bool, lookChanges);

    WindowFixture w;
    QVERIFY(w.showAt(size));
    const QImage before = drawn(w);
    change(w);
    // Each part the change touched is drawn again, and nothing else is needed: once the
    // flashes and fades are over, the window shows what a whole redraw draws.
    QTRY_VERIFY(shown(w) == drawn(w));
    const QImage kept = drawn(w);
    PanelItem::setKeepsLooks(false);
    const QImage afresh = drawn(w);

    // The change shows, or is undone, as it should; a look kept from the wrong moment would
    // show something else.
    QCOMPARE(kept != before, lookChanges);
    QCOMPARE(kept.size(), afresh.size());
    QVERIFY(kept == afresh);
}

QTEST_MAIN(TestWindowResize)
#include "tst_windowresize.moc"
