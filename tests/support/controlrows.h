// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "layout.h"

// Whether a row is a control a person presses: what assistive technology and the keyboard must
// offer, as the tests read it from the layout on their own.
inline bool isControlRow(const Layout::Row &row)
{
    switch (row.kind) {
    case Layout::Kind::SpeedButton:
    case Layout::Kind::CornerButton:
    case Layout::Kind::CheckBox:
    case Layout::Kind::Button:
        return true;
    default:
        return false;
    }
}
