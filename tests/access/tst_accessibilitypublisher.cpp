// SPDX-License-Identifier: GPL-3.0-or-later

#include "accessibilitypublisher.h"
#include "accessibleview.h"
#include "controlnames.h"

#include <QAccessible>
#include <QMetaEnum>
#include <QTest>

namespace {

// "ObjectShow b7", "StateChanged enallagianavasi" and so on.
QString describe(QAccessibleEvent *event)
{
    // An event with no object, or with an unnamed one, is described by its type alone.
    const QString name = event->object() ? event->object()->objectName() : QString();
    // The key name of the event's type in QAccessible::Event, such as "ObjectShow" or
    // "StateChanged".
    const QString type
        = QString::fromLatin1(QMetaEnum::fromType<QAccessible::Event>().valueToKey(event->type()));
    // An ObjectShow event on the control named b7 gives "ObjectShow b7".
    return name.isEmpty() ? type : type + u' ' + name;
}

// A publisher over the scene's view, whose events are recorded rather than sent.
struct Published : AccessibleScene
{
    Published()
    {
        // Each event the publisher would send is kept as its describe() string, so the tests
        // compare plain text.
        publisher.setEventFunction([this](QAccessibleEvent *event) { events << describe(event); });
        // Taken before any test swaps a panel.
        publisher.takeStartingState();
    }

    // Shows each pair's first panel and hides its second.
    void swap(const QList<QStringList> &swaps) const
    {
        for (const QStringList &pair : swaps)
            built.swap(pair.at(0), pair.at(1));
    }

    // Built after the AccessibleScene base, so the view and the built keypad already exist; the
    // lambda looks a control up by name in that keypad.
    AccessibilityPublisher publisher {
        &view, view, [this](QStringView name) { return built.keypad.component(name); }};
    QStringList events;
};

using Swaps = QList<QStringList>;

} // namespace

class TestAccessibilityPublisher : public QObject
{
    Q_OBJECT

private slots:
    void publish_data();
    void publish();
    void focusMoved();
    void connectionDescribedOnlyWhenItChanges();
};

// "published" is done and told before the events are recorded; "swaps" after it. Each row
// names events that must be among those told and events that must not.
void TestAccessibilityPublisher::publish_data()
{
    QTest::addColumn<Swaps>("published");
    QTest::addColumn<Swaps>("swaps");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("notSent");

    // Each list is one swap: the first panel is shown and the second hidden, so ascent brings up
    // the alternate ascent panel and ascentBack puts the first one back.
    const QStringList ascent {"Panelanavasi2", "Panelanavasi1"};
    const QStringList descent {"PanelKatavasi2", "PanelKatavasi1"};
    const QStringList ascentBack {"Panelanavasi1", "Panelanavasi2"};
    const QStringList descentBack {"PanelKatavasi1", "PanelKatavasi2"};

    QTest::newRow("a pair swapped")
        << Swaps {} << Swaps {ascent}
        << QStringList {"ObjectHide a1", "ObjectShow b7", "ObjectReorder",
               "StateChanged enallagianavasi"}
        << QStringList {"ObjectHide c4", "StateChanged enallagikatavasi"};
    QTest::newRow("two pairs back to rest")
        << Swaps {ascent, descent} << Swaps {ascentBack, descentBack}
        << QStringList {"ObjectShow a1", "ObjectHide b7", "ObjectShow c4", "ObjectHide e12",
               "StateChanged enallagianavasi", "StateChanged enallagikatavasi"}
        << QStringList {"StateChanged CornerButton1"};
    // Swapping a pair and swapping it back leaves the scene as it was last told, so this row
    // expects no events at all.
    QTest::newRow("a pair swapped and back between two tellings")
        << Swaps {} << Swaps {ascent, ascentBack} << QStringList {}
        << QStringList {
               "ObjectShow b7", "ObjectHide a1", "ObjectReorder", "StateChanged enallagianavasi"};
    QTest::newRow("a chart covers the main screen")
        << Swaps {} << Swaps {{"Panel2", "Panel1"}}
        << QStringList {"ObjectHide a6", "ObjectHide enallagiIson", "ObjectShow ark1",
               "ObjectShow Button1", "ObjectReorder"}
        << QStringList {"ObjectShow en1", "StateChanged enallagiIson"};
    // The move pad's panel is put up and told first, so only its return to the main screen is
    // recorded.
    QTest::newRow("the main screen back")
        << Swaps {{"Panel4", "Panel1"}} << Swaps {{"Panel1", "Panel4"}}
        << QStringList {"ObjectHide moveL", "ObjectShow a6", "ObjectReorder"} << QStringList {};
}

void TestAccessibilityPublisher::publish()
{
    QFETCH(Swaps, published);
    QFETCH(Swaps, swaps);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, notSent);

    // The first publish tells the "published" state, and clearing afterwards leaves only what the
    // "swaps" change.
    Published p;
    p.swap(published);
    p.publisher.publish();
    p.events.clear();

    p.swap(swaps);
    p.publisher.publish();
    for (const QString &event : sent)
        QVERIFY2(p.events.contains(event), qPrintable(event));
    for (const QString &event : notSent)
        QVERIFY2(!p.events.contains(event), qPrintable(event));
    // An empty "sent" list means nothing at all may be told, not just none of the "notSent"
    // events.
    if (sent.isEmpty())
        QCOMPARE(p.events, QStringList());
}

void TestAccessibilityPublisher::focusMoved()
{
    Published p;
    // One focus move gives exactly one Focus event, named by the control.
    p.publisher.focusMoved(p.built.keypad.component(u"a6"));
    QCOMPARE(p.events, QStringList {"Focus a6"});
}

void TestAccessibilityPublisher::connectionDescribedOnlyWhenItChanges()
{
    Published p;
    auto *tile = qobject_cast<HitAreaItem *>(p.built.keypad.component(u"con_SpeedButton"));
    QVERIFY(tile);

    p.publisher.describeConnection(tile, true);
    // The same description a second time is not told again, so only one DescriptionChanged is
    // recorded.
    p.publisher.describeConnection(tile, true);
    QCOMPARE(tile->accessibleDescription(), ControlNames::connectionDescription(true));
    QCOMPARE(p.events, QStringList {"DescriptionChanged con_SpeedButton"});

    p.publisher.describeConnection(tile, false);
    QCOMPARE(tile->accessibleDescription(), ControlNames::connectionDescription(false));
    // Changing to the other description tells a second event.
    QCOMPARE(p.events.size(), 2);
    // Without two different descriptions, the checks above could not tell the two states apart.
    QVERIFY(
        ControlNames::connectionDescription(true) != ControlNames::connectionDescription(false));
}

QTEST_MAIN(TestAccessibilityPublisher)
#include "tst_accessibilitypublisher.moc"
