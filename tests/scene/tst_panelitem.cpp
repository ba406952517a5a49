// SPDX-License-Identifier: GPL-3.0-or-later

#include "builtscene.h"
#include "hitareaitem.h"
#include "panelitem.h"
#include "pressrules.h"

#include <QGraphicsView>
#include <QScreen>
#include <QTest>
#include <functional>

namespace {

// The scene in a view of its own, its screens scaled to the view as the window scales them.
struct ShownScene : BuiltScene
{
    ShownScene(QSize size)
    {
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        resize(size);
        view.show();
    }

    void resize(QSize size)
    {
        view.resize(size);
        scene.setSceneRect(0, 0, size.width(), size.height());
        const float sx = float(size.width() / 1024.0);
        const float sy = float(size.height() / 720.0);
        for (const char *screen : {"Panel1", "Panel2", "Panel3", "Panel4", "Panel5"})
            panel(QString::fromLatin1(screen))->setScale(sx, sy);
        for (PanelItem *centred : keypad.centredPanels()) {
            centred->setPos((size.width() - centred->size().width() * sx) / 2,
                (size.height() - centred->size().height() * sy) / 2);
        }
    }

    PanelItem *panel(QStringView name) const { return dynamic_cast<PanelItem *>(item(name)); }

    QPoint centreOf(QStringView name) const
    {
        const QGraphicsItem *control = item(name);
        return view.mapFromScene(control->mapToScene(control->boundingRect().center()));
    }

    // The whole view drawn anew.
    QImage drawn()
    {
        return view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    // What the view shows: what its redraws have left behind, part by part.
    QImage shown() const
    {
        return view.screen()
            ->grabWindow(view.winId())
            .toImage()
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    QGraphicsView view {&scene};
};

} // namespace

// Something that changes what the view shows, done after it has been drawn.
using Change = std::function<void(ShownScene &)>;
Q_DECLARE_METATYPE(Change)

class TestPanelItem : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { PanelItem::setKeepsLooks(true); }
    void keptLookMatchesLookWorkedOutAfresh_data();
    void keptLookMatchesLookWorkedOutAfresh();
};

// A panel's look is kept from one redraw to the next; each row changes the scene after it has
// been drawn, so that a look kept from before the change would show.
void TestPanelItem::keptLookMatchesLookWorkedOutAfresh_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("lookChanges"); // false: the view ends as it began

    const QSize hd(1920, 1080);
    QTest::newRow("each pair swapped") << hd << Change([](ShownScene &s) {
        for (const PressRules::TogglePair &pair : PressRules::togglePairs()) {
            s.swap(QString::fromLatin1(pair.alternate), QString::fromLatin1(pair.primary));
            s.drawn();
        }
    }) << true;
    QTest::newRow("a pair swapped and back") << hd << Change([](ShownScene &s) {
        s.swap(u"PanelIson2", u"PanelIson1");
        s.drawn();
        s.swap(u"PanelIson1", u"PanelIson2");
    }) << false;
    QTest::newRow("picture on the screen hidden")
        << hd << Change([](ShownScene &s) { s.item(u"Image17")->hide(); }) << true;
    QTest::newRow("picture on a panel hidden")
        << hd << Change([](ShownScene &s) { s.item(u"Image8")->hide(); }) << true;
    QTest::newRow("picture shown again") << hd << Change([](ShownScene &s) {
        s.item(u"Image3")->hide();
        s.drawn();
        s.item(u"Image3")->show();
    }) << false;
    QTest::newRow("panel that no toggle swaps hidden")
        << hd << Change([](ShownScene &s) { s.item(u"Panelyfesi")->hide(); }) << true;
    QTest::newRow("panel moved") << hd << Change([](ShownScene &s) {
        QGraphicsItem *panel = s.item(u"PanelLoipa");
        panel->setPos(panel->pos() + QPointF(13, 7));
    }) << true;
    QTest::newRow("panel scaled") << hd << Change([](ShownScene &s) {
        s.panel(u"Paneldiastoles")->setScale(1.2f, 1.4f);
    }) << true;
    QTest::newRow("sign hovered and left") << hd << Change([](ShownScene &s) {
        // Through the window system, which tells the sign when the pointer leaves it.
        auto *sign = qobject_cast<HitAreaItem *>(s.keypad.component(u"xr24"));
        QTest::mouseMove(s.view.windowHandle(), s.centreOf(u"xr24"));
        QTRY_VERIFY(sign->isHighlighted());
        QTRY_COMPARE(s.shown(), s.drawn());
        QTest::mouseMove(s.view.windowHandle(), QPoint(s.view.width() - 3, s.view.height() - 3));
        QTRY_VERIFY(!sign->isHighlighted());
    }) << false;
    QTest::newRow("sign pressed and released") << hd << Change([](ShownScene &s) {
        auto *sign = qobject_cast<HitAreaItem *>(s.keypad.component(u"xr22"));
        QTest::mousePress(s.view.viewport(), Qt::LeftButton, {}, s.centreOf(u"xr22"));
        QVERIFY(sign->isPressed());
        QTRY_COMPARE(s.shown(), s.drawn());
        QTest::mouseRelease(s.view.viewport(), Qt::LeftButton, {}, s.centreOf(u"xr22"));
    }) << false;
    QTest::newRow("screens scaled anew")
        << hd << Change([](ShownScene &s) { s.resize(QSize(1366, 768)); }) << true;
    QTest::newRow("screens scaled to an odd size")
        << QSize(1280, 800) << Change([](ShownScene &s) { s.resize(QSize(1001, 677)); }) << true;
    QTest::newRow("chart screen shown")
        << hd << Change([](ShownScene &s) { s.swap(u"Panel2", u"Panel1"); }) << true;
    QTest::newRow("main screen shown again") << hd << Change([](ShownScene &s) {
        s.swap(u"Panel2", u"Panel1");
        s.drawn();
        s.swap(u"Panel1", u"Panel2");
        s.drawn();
        s.swap(u"PanelKatavasi2", u"PanelKatavasi1");
    }) << true;
}

void TestPanelItem::keptLookMatchesLookWorkedOutAfresh()
{
    QFETCH(QSize, size);
    QFETCH(Change, change);
    QFETCH(bool, lookChanges);

    ShownScene s(size);
    QCOMPARE(s.error, QString());
    QVERIFY(QTest::qWaitForWindowExposed(&s.view));
    const QImage before = s.drawn();
    change(s);
    // Each part the change touched is drawn again, and nothing else is needed: once the
    // flashes and fades are over, the view shows what a whole redraw draws.
    QTRY_VERIFY(s.shown() == s.drawn());
    const QImage kept = s.drawn();
    PanelItem::setKeepsLooks(false);
    const QImage afresh = s.drawn();

    // The change shows, or is undone, as it should; a look kept from the wrong moment would
    // show something else.
    QCOMPARE(kept != before, lookChanges);
    QCOMPARE(kept.size(), afresh.size());
    QVERIFY(kept == afresh);
}

QTEST_MAIN(TestPanelItem)
#include "tst_panelitem.moc"
