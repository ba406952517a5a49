// SPDX-License-Identifier: GPL-3.0-or-later

#include "accessibleview.h"
#include "controlrows.h"
#include "hitareaitem.h"
#include "keypadaccessibility.h"
#include "layout.h"
#include "pressrules.h"
#include "signtable.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QGraphicsView>
#include <QHash>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

using Layout::Kind;
using Layout::Row;

// The screen a row lies on: the panel at the top of its containers.
QString screenOf(const Row &row)
{
    const Row *top = &row;
    while (top->parent)
        top = Layout::find(QString::fromLatin1(top->parent));
    return QString::fromLatin1(top->name);
}

// A press, as the keypad hears of it: a hit area's or a button's clicked().
std::unique_ptr<QSignalSpy> clickSpy(QObject *control)
{
    if (auto *area = qobject_cast<HitAreaItem *>(control))
        return std::make_unique<QSignalSpy>(area, &HitAreaItem::clicked);
    return std::make_unique<QSignalSpy>(
        qobject_cast<QAbstractButton *>(control), &QAbstractButton::clicked);
}

} // namespace

class TestKeypadAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KeypadAccessibility::install(); }
    void everyControlIsNamedFromTheTables();
    void hiddenControls_data();
    void hiddenControls();
    void pressAction_data();
    void pressAction();
    void keyboardAreaHasTheFocus();
    void togglesSayWhichPanelIsUp_data();
    void togglesSayWhichPanelIsUp();
};

// Every control of the layout, on whichever screen: the keypad's own interface under the
// window, a name a listener can tell from the others on its screen (a sign's from the sign
// table), and a role by what pressing it does.
void TestKeypadAccessibility::everyControlIsNamedFromTheTables()
{
    AccessibleScene f;
    QCOMPARE(f.built.error, QString());
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&f.view);
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);

    QHash<QString, QString> named; // "screen/spoken name" → control
    int checked = 0;
    for (const Row &row : Layout::rows()) {
        if (!isControlRow(row))
            continue;
        const QString name = QString::fromLatin1(row.name);
        QAccessibleInterface *control = f.interfaceOf(name);
        QVERIFY2(control, qPrintable(name));
        QVERIFY2(control->parent() == window, qPrintable(name));

        const QString spoken = control->text(QAccessible::Name);
        QVERIFY2(!spoken.isEmpty() && spoken != u"......", qPrintable(name));
        if (const SignTable::Row *sign = SignTable::find(name))
            QCOMPARE(spoken, SignTable::displayName(*sign));

        const bool isHitArea = qobject_cast<HitAreaItem *>(f.control(name)) != nullptr;
        // A label of the martyria chart may show a sign that is pressed elsewhere on it.
        const bool inert = isHitArea && row.handler == Layout::Handler::None;
        const QAccessible::Role role = row.kind == Kind::CheckBox ? QAccessible::CheckBox
            : inert                                               ? QAccessible::StaticText
                                                                  : QAccessible::Button;
        QCOMPARE(control->role(), role);
        if (isHitArea)
            QCOMPARE(bool(control->state().focusable), !inert);
        if (!inert) {
            const QString key = screenOf(row) + u'/' + spoken;
            QVERIFY2(!named.contains(key),
                qPrintable(name + " is named like " + named.value(key) + ": " + spoken));
            named.insert(key, name);
        }
        ++checked;
    }
    QVERIFY(checked > 100);
}

// Hidden with its panel or screen, a control says so and offers nothing to do; shown, it
// offers its press.
void TestKeypadAccessibility::hiddenControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("panel"); // shown to bring it up
    QTest::addColumn<QString>("covering"); // hidden to bring it up

    QTest::newRow("e12, a sign of the descent alternate") << "e12"
                                                          << "PanelKatavasi2"
                                                          << "PanelKatavasi1";
    QTest::newRow("b7, a sign of the ascent alternate") << "b7"
                                                        << "Panelanavasi2"
                                                        << "Panelanavasi1";
    QTest::newRow("x1, a tempo mark of the alternate") << "x1"
                                                       << "PanelxronikiAgogi2"
                                                       << "PanelxronikiAgogi1";
    QTest::newRow("ark1, a sign of the martyria chart") << "ark1"
                                                        << "Panel2"
                                                        << "Panel1";
    QTest::newRow("moveL, an arrow of the move pad") << "moveL"
                                                     << "Panel4"
                                                     << "Panel1";
    QTest::newRow("Button1, the martyria chart's back button") << "Button1"
                                                               << "Panel2"
                                                               << "Panel1";
}

void TestKeypadAccessibility::hiddenControls()
{
    QFETCH(QString, control);
    QFETCH(QString, panel);
    QFETCH(QString, covering);

    AccessibleScene f;
    QAccessibleInterface *iface = f.interfaceOf(control);
    QVERIFY(iface);
    QVERIFY(iface->state().invisible);
    QCOMPARE(iface->actionInterface()->actionNames(), QStringList());
    QCOMPARE(
        iface->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
        QStringList());

    f.built.swap(panel, covering);
    QVERIFY(!iface->state().invisible);
    QVERIFY(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
}

// The press runs later, once the caller has its answer: a press may put up a modal message,
// and the assistive technology that asked would wait on it. A press that finds its control
// gone by then does nothing.
void TestKeypadAccessibility::pressAction_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("shown"); // panels shown, and the first hidden, before
    QTest::addColumn<bool>("hiddenBeforeItsTurn");
    QTest::addColumn<int>("clicks");

    QTest::newRow("a sign") << "a6" << QStringList {} << false << 1;
    QTest::newRow("a toggle drawn as a button")
        << "enallagianavasi" << QStringList {} << false << 1;
    QTest::newRow("the check box") << "CheckBox1" << QStringList {} << false << 1;
    QTest::newRow("a sign of the martyria chart")
        << "ark9" << QStringList {"Panel2", "Panel1"} << false << 1;
    QTest::newRow("an inert label of the martyria chart")
        << "mh1" << QStringList {"Panel2", "Panel1"} << false << 0;
    QTest::newRow("a sign of a hidden alternate") << "e12" << QStringList {} << false << 0;
    QTest::newRow("a sign hidden before its turn") << "a6" << QStringList {} << true << 0;
}

void TestKeypadAccessibility::pressAction()
{
    QFETCH(QString, control);
    QFETCH(QStringList, shown);
    QFETCH(bool, hiddenBeforeItsTurn);
    QFETCH(int, clicks);

    AccessibleScene f;
    if (!shown.isEmpty())
        f.built.swap(shown.at(0), shown.at(1));
    const auto clicked = clickSpy(f.control(control));
    QAccessibleActionInterface *actions = f.interfaceOf(control)->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()),
        clicks > 0 || hiddenBeforeItsTurn);

    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked->count(), 0);
    if (hiddenBeforeItsTurn)
        f.built.item(control)->hide();

    // A sign pressed afterwards on the same screen shows when this press has had its turn.
    const QString marker = shown.isEmpty() ? QStringLiteral("n5") : QStringLiteral("ark3");
    const auto markerClicked = clickSpy(f.control(marker));
    f.interfaceOf(marker)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(markerClicked->count(), 1);
    QTRY_COMPARE(clicked->count(), clicks);
}

void TestKeypadAccessibility::keyboardAreaHasTheFocus()
{
    AccessibleScene f;
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&f.view);
    QAccessibleInterface *a6 = f.interfaceOf(u"a6");
    QVERIFY(!a6->state().focused);
    QCOMPARE(window->focusChild(), nullptr);

    f.view.keyboard = qobject_cast<HitAreaItem *>(f.control(u"a6"));
    QVERIFY(a6->state().focused);
    QVERIFY(!f.interfaceOf(u"a7")->state().focused);
    QCOMPARE(window->focusChild(), a6);
}

void TestKeypadAccessibility::togglesSayWhichPanelIsUp_data()
{
    QTest::addColumn<QString>("toggle");

    for (const PressRules::TogglePair &pair : PressRules::togglePairs())
        QTest::newRow(pair.toggle) << QString::fromLatin1(pair.toggle);
}

void TestKeypadAccessibility::togglesSayWhichPanelIsUp()
{
    QFETCH(QString, toggle);

    AccessibleScene f;
    const PressRules::TogglePair *pair = PressRules::togglePair(Layout::find(toggle)->handler);
    QAccessibleInterface *iface = f.interfaceOf(toggle);
    QVERIFY(iface->state().checkable);
    QVERIFY(!iface->state().checked);
    QVERIFY(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::toggleAction()));

    f.built.swap(QString::fromLatin1(pair->alternate), QString::fromLatin1(pair->primary));
    QVERIFY(iface->state().checked);
}

QTEST_MAIN(TestKeypadAccessibility)
#include "tst_keypadaccessibility.moc"
