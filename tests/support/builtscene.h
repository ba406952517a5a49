// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "keypadscene.h"
#include "picturecache.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QTemporaryDir>

// The keypad's scene built from the layout tables, without a window: screens and panels at
// their design scale, so that scene coordinates are the main screen's design units. Pictures
// are drawn into a folder of the test's own.
struct BuiltScene
{
    BuiltScene()
    {
        error = keypad.build([](Layout::Kind) -> QObject * { return nullptr; });
    }

    QGraphicsItem *item(QStringView name) const { return keypad.item(name); }

    // Shows one panel and hides another, as a toggle does through the session.
    void swap(QStringView shown, QStringView hidden) const
    {
        item(shown)->show();
        item(hidden)->hide();
    }

    QTemporaryDir folder;
    PictureCache pictures {folder.filePath(QStringLiteral("pictures"))};
    QGraphicsScene scene;
    KeypadScene keypad {&scene, &pictures};
    QString error;
};
