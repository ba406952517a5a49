// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "accessiblekeypad.h"
#include "builtscene.h"
#include "hitareaitem.h"
#include "keypadaccessibility.h"
#include "layout.h"
#include "pressrules.h"

#include <QAccessible>
#include <QGraphicsView>

// The keypad's scene in a view that answers what the accessible interfaces ask, from the
// scene alone: the controls shown, in reading order, and the pairs by their panels.
class AccessibleView : public QGraphicsView, public AccessibleKeypad
{
public:
    explicit AccessibleView(BuiltScene &built)
        : QGraphicsView(&built.scene)
        , m_built(built)
    { }

    QList<QObject *> accessibleChildren() const override
    {
        QList<QObject *> children;
        for (QGraphicsItem *control : m_built.keypad.shownControls())
            children << KeypadScene::controlObject(control);
        return children;
    }
    HitAreaItem *keyboardArea() const override { return keyboard; }
    QRect globalRect(const QGraphicsItem *item) const override
    {
        const QRect inView = mapFromScene(item->sceneBoundingRect()).boundingRect();
        return inView.translated(viewport()->mapToGlobal(QPoint(0, 0)));
    }
    std::optional<bool> alternateShown(QStringView toggle) const override
    {
        const Layout::Row *row = Layout::find(toggle);
        const PressRules::TogglePair *pair = row ? PressRules::togglePair(row->handler) : nullptr;
        if (!pair)
            return std::nullopt;
        return m_built.item(QString::fromLatin1(pair->alternate))->isVisible();
    }

    HitAreaItem *keyboard = nullptr;

private:
    BuiltScene &m_built;
};

// The scene and its view, with the keypad's interfaces standing for every control.
struct AccessibleScene
{
    AccessibleScene()
    {
        view.resize(1024, 720);
        view.show();
        // As the window does once it is built: interfaces the toolkit made while the buttons
        // were not yet in the scene would stand for them for good.
        KeypadAccessibility::claim(&view);
        for (QGraphicsItem *control : built.keypad.controls())
            KeypadAccessibility::claim(KeypadScene::controlObject(control));
    }

    QObject *control(QStringView name) const { return built.keypad.component(name); }
    QAccessibleInterface *interfaceOf(QStringView name) const
    {
        return QAccessible::queryAccessibleInterface(control(name));
    }

    BuiltScene built;
    AccessibleView view {built};
};
