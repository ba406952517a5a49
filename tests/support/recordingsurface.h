// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pairpanels.h"
#include "presssurface.h"

#include <QMap>
#include <QStringList>

// The main screen as far as a press rule can see it. The log holds what a user would notice
// in order: each send with the pairs as they stood at that moment (a failure message is up
// then), and each uncheck of the box.
class RecordingSurface : public PressSurface
{
public:
    // A state string: '1' shows a pair's primary, '2' its alternate.
    RecordingSurface(const QString &start, bool checked)
        : checked(checked)
    {
        Q_ASSERT(start.size() == int(std::size(pairPanels)));
        for (qsizetype i = 0; i < start.size(); ++i) {
            shown[QLatin1String(pairPanels[i][0])] = start[i] == u'1';
            shown[QLatin1String(pairPanels[i][1])] = start[i] == u'2';
        }
    }

    QString state() const
    {
        return pairState([this](const char *panel) { return shown.value(QLatin1String(panel)); });
    }

    void send() override { log << QStringLiteral("send ") + state(); }
    bool isShown(const char *panel) const override
    {
        const auto it = shown.constFind(QLatin1String(panel));
        if (it == shown.cend()) {
            strangers << QLatin1String(panel);
            return false;
        }
        return *it;
    }
    void show(const char *panel) override { set(panel, true); }
    void hide(const char *panel) override { set(panel, false); }
    void uncheckCheckBox() override
    {
        checked = false;
        log << QStringLiteral("uncheck");
    }

    QMap<QString, bool> shown;
    bool checked;
    QStringList log;
    // Panels a step named that are not on the main screen's pairs.
    mutable QStringList strangers;

private:
    void set(const char *panel, bool visible)
    {
        const QString name = QLatin1String(panel);
        if (!shown.contains(name))
            strangers << name;
        else
            shown[name] = visible;
    }
};
