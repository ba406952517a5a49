// SPDX-License-Identifier: GPL-3.0-or-later

#include "keypadsession.h"

#include "commandchannel.h"
#include "messages.h"
#include "pressrulerunner.h"
#include "pressrules.h"
#include "presssurface.h"

#include <QScopedValueRollback>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <utility>

namespace {

using Layout::Handler;
using HandlerMethod = void (KeypadSession::*)(const QString &);

// Every press handler of the layout, by the name a reader of the design looks for.
const std::pair<Handler, HandlerMethod> handlerMethods[] = {
    {Handler::c3Click, &KeypadSession::c3Click},
    {Handler::ft8Click, &KeypadSession::ft8Click},
    {Handler::m1Click, &KeypadSession::m1Click},
    {Handler::o1Click, &KeypadSession::o1Click},
    {Handler::o5Click, &KeypadSession::o5Click},
    {Handler::ark1Click, &KeypadSession::ark1Click},
    {Handler::enallagixronikiagogiClick, &KeypadSession::enallagixronikiagogiClick},
    {Handler::enallagiIsonClick, &KeypadSession::enallagiIsonClick},
    {Handler::enallagiMartyriesClick, &KeypadSession::enallagiMartyriesClick},
    {Handler::CornerButton1Click, &KeypadSession::CornerButton1Click},
    {Handler::enallagifthoresClick, &KeypadSession::enallagifthoresClick},
    {Handler::enallagikatavasiClick, &KeypadSession::enallagikatavasiClick},
    {Handler::enallagianavasiClick, &KeypadSession::enallagianavasiClick},
    {Handler::rythmiseisshowClick, &KeypadSession::rythmiseisshowClick},
    {Handler::martyriesshowClick, &KeypadSession::martyriesshowClick},
    {Handler::diaforashowClick, &KeypadSession::diaforashowClick},
    {Handler::Button1Click, &KeypadSession::Button1Click},
    {Handler::offClick, &KeypadSession::offClick},
    {Handler::move_clientClick, &KeypadSession::move_clientClick},
    {Handler::Button3Click, &KeypadSession::Button3Click},
    {Handler::moveLClick, &KeypadSession::moveLClick},
    {Handler::moveRClick, &KeypadSession::moveRClick},
    {Handler::ConnectDisconnectClick, &KeypadSession::ConnectDisconnectClick},
    {Handler::con_SpeedButtonClick, &KeypadSession::con_SpeedButtonClick},
};

// The order sets the screen numbers: the panel at index i is screen i + 1, so Panel1 is screen 1
// and Panel5 is screen 5.
const QString screenNames[] = {
    QStringLiteral("Panel1"),
    QStringLiteral("Panel2"),
    QStringLiteral("Panel3"),
    QStringLiteral("Panel4"),
    QStringLiteral("Panel5"),
};

} // namespace

// Where each row lies: the panels above it, whose flags change, and whether it or a
// container that is not a panel is hidden by the layout for good. Worked out once, so that
// a press looks up no more than the panels' flags.
const QHash<QString, KeypadSession::ControlPlace> &KeypadSession::controlPlaces()
{
    // A function-local static, so the table is built on the first call only and shared by every
    // session after that.
    static const QHash<QString, ControlPlace> places = [] {
        QHash<QString, ControlPlace> byName;
        for (const Layout::Row &control : Layout::rows()) {
            ControlPlace place {&control, {}, false};
            // Walks from the control up its parent chain by name, the control itself included.
            // Each panel met is listed, and any other row laid out hidden marks the control. A
            // panel's own visible flag is not counted, since it changes at run time. Example: a
            // button in a hidden group on Panel2 gets panels {Panel2} and laidOutHidden true.
            for (const Layout::Row *row = &control; row;
                 row = row->parent ? Layout::find(QString::fromLatin1(row->parent)) : nullptr) {
                if (row->kind == Layout::Kind::Panel)
                    place.panels << QString::fromLatin1(row->name);
                else if (!row->visible)
                    place.laidOutHidden = true;
            }
            // If two rows share a name, the later one replaces the earlier in the table.
            byName.insert(QString::fromLatin1(control.name), place);
        }
        return byName;
    }();
    return places;
}

// The session as the press rules see it: its panels, its check box, and the send routine for
// the control that was pressed.
class KeypadSession::Surface : public PressSurface
{
public:
    // Holds references to the session and the sender's name, so a Surface must not outlive the
    // call that builds it; runPressRule and togglePair keep it on their stack for a single run.
    Surface(KeypadSession &session, const QString &sender)
        : m_session(session)
        , m_sender(sender)
    { }

    // Sends the name of the control that was pressed, through the same path as any other sign,
    // with its outcome handling.
    void send() override { m_session.kataxorisi(m_sender); }
    bool isShown(const char *panel) const override
    {
        return m_session.isShown(QString::fromLatin1(panel));
    }
    void show(const char *panel) override { m_session.setShown(QString::fromLatin1(panel), true); }
    void hide(const char *panel) override { m_session.setShown(QString::fromLatin1(panel), false); }
    // Goes through setChecked, so checkedChanged is emitted only if the box was checked.
    void uncheckCheckBox() override { m_session.setChecked(false); }

private:
    KeypadSession &m_session;
    const QString &m_sender;
};

KeypadSession::KeypadSession(QObject *parent)
    : KeypadSession(Options {}, parent)
{ }

KeypadSession::KeypadSession(const Options &options, QObject *parent)
    : QObject(parent)
    , m_channel(new CommandChannel(this, options.replyWaitMs, options.connectTimeoutMs))
{
    // Every panel starts with its laid-out visible flag. setShown changes only names entered here,
    // so a name that is not a panel is ignored.
    for (const Layout::Row &row : Layout::rows()) {
        if (row.kind == Layout::Kind::Panel)
            m_shown.insert(QString::fromLatin1(row.name), row.visible);
    }
    controlPlaces(); // worked out at start rather than at the first press
    connect(m_channel, &CommandChannel::connected, this, &KeypadSession::IdTCPClient1Connected);
    connect(
        m_channel, &CommandChannel::disconnected, this, &KeypadSession::IdTCPClient1Disconnected);
    // Without discovery options no Discovery exists: start() then succeeds at once, and
    // resumeSearch emits searchWanted instead.
    if (!options.discovery)
        return;
    m_discovery = new Discovery(m_channel, *options.discovery, this);
    connect(m_discovery->timer(), &QTimer::timeout, this, &KeypadSession::Timer1Timer);
    connect(m_discovery, &Discovery::datagramReceived, this, &KeypadSession::IdUDPServer1UDPRead);
    // An announced server is only stored and passed on; connecting is left to a later call.
    connect(m_discovery, &Discovery::serverAnnounced, this,
        [this](const QString &host, const QString &port) {
            setAddress(host, port);
            emit addressChanged(host, port);
        });
    connect(m_discovery, &Discovery::serverNotFound, this,
        [this] { showMessage(Messages::notFound()); });
    connect(
        m_discovery, &Discovery::networkFailed, this, [this] { showMessage(Messages::network()); });
}

KeypadSession::~KeypadSession() = default;

bool KeypadSession::start()
{
    // Fails only when discovery exists and will not start; its error text is kept for the caller.
    if (!m_discovery || m_discovery->start())
        return true;
    m_error = m_discovery->errorString();
    return false;
}

bool KeypadSession::canPress(QStringView control) const
{
    return pressable(control.toString()) != nullptr;
}

const Layout::Row *KeypadSession::pressable(const QString &control) const
{
    // Unknown names and controls not on the shown panels give null.
    const auto found = controlPlaces().constFind(control);
    if (found == controlPlaces().cend() || !isOnShownPanels(*found))
        return nullptr;
    const Layout::Row *row = found->row;
    // A check box counts as pressable even with no handler: its press then only flips the box, as
    // dispatch finds no method for Handler::None.
    const bool bound = row->handler != Handler::None || row->kind == Layout::Kind::CheckBox;
    return bound ? row : nullptr;
}

bool KeypadSession::press(QStringView control)
{
    // A press that comes while a message box is open, from whatever input, would run inside
    // that box and stack another on it.
    if (m_busy > 0)
        return false;
    const QString name = control.toString();
    const Layout::Row *row = pressable(name);
    if (!row)
        return false;
    // Raised for the whole press and put back on leaving, so a press made from inside a handler or
    // its message box is turned away above.
    const QScopedValueRollback busy(m_busy, m_busy + 1);
    // Discovery's replies wait until the handler and its boxes are done.
    std::optional<Discovery::Hold> hold;
    // Built in place only when discovery exists, and released when the optional goes out of scope
    // at the end of the press.
    if (m_discovery)
        hold.emplace(*m_discovery);
    // A check box changes with the tap that raises its press.
    if (row->kind == Layout::Kind::CheckBox)
        setChecked(!m_checked);
    dispatch(row->handler, name);
    return true;
}

void KeypadSession::dispatch(Handler handler, const QString &sender)
{
    // A linear search over the table; a handler with no entry, such as None, runs nothing.
    const auto found = std::find_if(std::begin(handlerMethods), std::end(handlerMethods),
        [handler](const auto &entry) { return entry.first == handler; });
    if (found != std::end(handlerMethods))
        (this->*found->second)(sender);
}

int KeypadSession::screen() const
{
    // The first shown screen in table order wins. Example: Panel1 hidden and Panel4 shown gives 4.
    // None shown gives 0.
    for (int i = 0; i < int(std::size(screenNames)); ++i) {
        if (m_shown.value(screenNames[i]))
            return i + 1;
    }
    return 0;
}

bool KeypadSession::isShown(QStringView panel) const
{
    // An unknown panel name counts as hidden.
    return m_shown.value(panel.toString(), false);
}

bool KeypadSession::isOnShownPanels(const ControlPlace &place) const
{
    // A control with no panels above it depends only on laidOutHidden.
    return !place.laidOutHidden
        && std::all_of(place.panels.cbegin(), place.panels.cend(),
            [this](const QString &panel) { return m_shown.value(panel); });
}

std::optional<bool> KeypadSession::alternateShown(QStringView toggle) const
{
    const Layout::Row *row = Layout::find(toggle);
    // Empty when the name is unknown or its handler has no toggle pair; otherwise, whether the
    // pair's alternate panel is shown.
    const PressRules::TogglePair *pair = row ? PressRules::togglePair(row->handler) : nullptr;
    if (!pair)
        return std::nullopt;
    return isShown(QString::fromLatin1(pair->alternate));
}

void KeypadSession::setAddress(const QString &host, const QString &portText)
{
    // Only stored: the port stays text, and nothing connects until connectToServer or a connect
    // press.
    m_host = host;
    m_port = portText;
}

bool KeypadSession::isConnected() const
{
    return m_channel->isConnected();
}

bool KeypadSession::connectToServer()
{
    // The connect result itself is dropped; the answer is whether the channel is connected
    // afterwards.
    m_channel->connectTo(m_host, m_port);
    return m_channel->isConnected();
}

void KeypadSession::setShown(const QString &panel, bool shown)
{
    const auto found = m_shown.find(panel);
    // Unknown panels and unchanged flags emit nothing.
    if (found == m_shown.end() || *found == shown)
        return;
    *found = shown;
    emit panelShownChanged(panel, shown);
    // screenChanged goes out only when a screen panel is shown, never when one is hidden, and it
    // reports screen(), which reads the flags as they are at that moment.
    if (shown
        && std::find(std::begin(screenNames), std::end(screenNames), panel)
            != std::end(screenNames))
        emit screenChanged(screen());
}

void KeypadSession::setChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    emit checkedChanged(checked);
}

void KeypadSession::showMessage(const QString &text)
{
    // Counted as busy for as long as a view holds the message open.
    const QScopedValueRollback busy(m_busy, m_busy + 1);
    emit message(text);
}

void KeypadSession::resumeSearch()
{
    if (m_discovery)
        m_discovery->resume();
    else
        emit searchWanted();
}

// The keypad.

bool KeypadSession::runPressRule(Handler rule, const QString &sender)
{
    Surface surface(*this, sender);
    return PressRuleRunner(surface).run(rule);
}

void KeypadSession::togglePair(Handler toggle)
{
    // Kept in a local because Surface holds a reference to it. Every handler passed here must have
    // a toggle pair, since the result is dereferenced unchecked.
    const QString none;
    Surface surface(*this, none);
    PressRuleRunner(surface).swap(*PressRules::togglePair(toggle));
}

void KeypadSession::c3Click(const QString &Sender)
{
    runPressRule(Handler::c3Click, Sender);
}

void KeypadSession::ft8Click(const QString &Sender)
{
    runPressRule(Handler::ft8Click, Sender);
}

void KeypadSession::m1Click(const QString &Sender)
{
    runPressRule(Handler::m1Click, Sender);
}

void KeypadSession::o1Click(const QString &Sender)
{
    runPressRule(Handler::o1Click, Sender);
}

void KeypadSession::o5Click(const QString &Sender)
{
    runPressRule(Handler::o5Click, Sender);
}

void KeypadSession::ark1Click(const QString &Sender)
{
    runPressRule(Handler::ark1Click, Sender);
}

void KeypadSession::enallagixronikiagogiClick(const QString &)
{
    togglePair(Handler::enallagixronikiagogiClick);
}

void KeypadSession::enallagiIsonClick(const QString &)
{
    togglePair(Handler::enallagiIsonClick);
}

void KeypadSession::enallagiMartyriesClick(const QString &)
{
    togglePair(Handler::enallagiMartyriesClick);
}

void KeypadSession::CornerButton1Click(const QString &)
{
    togglePair(Handler::CornerButton1Click);
}

void KeypadSession::enallagifthoresClick(const QString &)
{
    togglePair(Handler::enallagifthoresClick);
}

void KeypadSession::enallagikatavasiClick(const QString &)
{
    togglePair(Handler::enallagikatavasiClick);
}

void KeypadSession::enallagianavasiClick(const QString &)
{
    togglePair(Handler::enallagianavasiClick);
}

// Navigation.

void KeypadSession::rythmiseisshowClick(const QString &)
{
    // Panel1 is hidden first. If it were still shown, screen() at the emit below would report 1
    // rather than 5.
    setShown(QStringLiteral("Panel1"), false);
    setShown(QStringLiteral("Panel5"), true);
}

void KeypadSession::martyriesshowClick(const QString &)
{
    setShown(QStringLiteral("Panel1"), false);
    setShown(QStringLiteral("Panel2"), true);
}

void KeypadSession::diaforashowClick(const QString &)
{
    setShown(QStringLiteral("Panel1"), false);
    setShown(QStringLiteral("Panel3"), true);
}

void KeypadSession::Button1Click(const QString &)
{
    // Panel1 is shown first, so screenChanged(1) is emitted once and the hides after it emit only
    // panelShownChanged. Panel4 is left as it is.
    setShown(QStringLiteral("Panel1"), true);
    setShown(QStringLiteral("Panel2"), false);
    setShown(QStringLiteral("Panel3"), false);
    setShown(QStringLiteral("Panel5"), false);
}

void KeypadSession::offClick(const QString &)
{
    emit closeRequested();
}

// The move pad.

void KeypadSession::move_clientClick(const QString &Sender)
{
    setShown(QStringLiteral("Panel1"), false);
    setShown(QStringLiteral("Panel4"), true);
    // The screen switches to Panel4 before the sign goes out, and it stays switched whatever the
    // outcome.
    kataxorisi(Sender);
}

void KeypadSession::Button3Click(const QString &)
{
    setShown(QStringLiteral("Panel1"), true);
    setShown(QStringLiteral("Panel4"), false);
    // Sent as a raw line instead of through kataxorisi: a failure shows only the refusal box, with
    // no disconnect, search or flash.
    if (!m_channel->writeRawLine(QStringLiteral("move_client")))
        showMessage(Messages::refusal());
}

void KeypadSession::moveLClick(const QString &Sender)
{
    // The sign sent is a fixed control's name. kataxorisi flashes that name on confirmation, and
    // the line below also flashes the arrow that was pressed.
    kataxorisi(QStringLiteral("SpeedButton25"));
    if (m_channel->lastOutcome() == CommandChannel::Outcome::Confirmed)
        emit flashed(Sender);
}

void KeypadSession::moveRClick(const QString &Sender)
{
    kataxorisi(QStringLiteral("SpeedButton31"));
    if (m_channel->lastOutcome() == CommandChannel::Outcome::Confirmed)
        emit flashed(Sender);
}

// The server link.

void KeypadSession::kataxorisi(const QString &control)
{
    using Outcome = CommandChannel::Outcome;
    const Outcome outcome = m_channel->send(control);
    // An earlier sign's refusal that came while this one waited for its own answer: this sign
    // is told as its answer says, and the refusal after it, as a refusal.
    const bool lateRefusal = m_channel->takeLateRefusal().has_value();
    switch (outcome) {
    case Outcome::Confirmed:
        // A user who is not looking at the server's screen still sees that the sign arrived.
        emit flashed(control);
        // A confirmed sign falls through to the same late-refusal check as an accepted one, after
        // its flash.
        [[fallthrough]];
    case Outcome::Accepted:
        if (lateRefusal)
            refuse();
        break;
    case Outcome::Refused:
        refuse();
        break;
    // Here the search resumes and connectedChanged goes out before the box. For NotConnected
    // below, the box comes first.
    case Outcome::LinkLost:
        // The connection is left as it is: discovery or the button brings the link back.
        resumeSearch();
        emit connectedChanged(false);
        showMessage(Messages::noConnection());
        break;
    case Outcome::NotConnected:
        showMessage(Messages::noConnection());
        resumeSearch();
        emit connectedChanged(false);
        break;
    }
}

void KeypadSession::refuse()
{
    // The box first, then the channel is closed and the search resumes.
    showMessage(Messages::refusal());
    m_channel->disconnectFromServer();
    resumeSearch();
}

void KeypadSession::connectAttempt()
{
    // Only a failed attempt tells the user; any other result is silent.
    if (m_channel->connectTo(m_host, m_port) == CommandChannel::ConnectResult::Failed)
        showMessage(Messages::notFound());
}

void KeypadSession::ConnectDisconnectClick(const QString &)
{
    if (m_channel->isConnected()) {
        m_channel->disconnectFromServer();
    } else {
        // Discovery is stopped before a manual connect. A failed attempt shows a box and does not
        // resume it.
        if (m_discovery)
            m_discovery->stop();
        connectAttempt();
    }
}

void KeypadSession::IdTCPClient1Connected()
{
    emit logLine(Messages::clientConnected());
    emit connectedChanged(true);
}

void KeypadSession::IdTCPClient1Disconnected()
{
    emit logLine(Messages::clientDisconnected());
    emit connectedChanged(false);
    // A dropped link starts the search again, or asks for one when there is no discovery.
    resumeSearch();
}

// Discovery.

void KeypadSession::Timer1Timer()
{
    // Connected only when discovery exists; the check guards direct calls.
    if (m_discovery)
        m_discovery->tick();
}

void KeypadSession::IdUDPServer1UDPRead(const QByteArray &data)
{
    if (m_discovery)
        m_discovery->handleReply(data);
}

void KeypadSession::con_SpeedButtonClick(const QString &)
{
    // Restarts the search from the beginning, rather than resuming it as resumeSearch does.
    if (m_discovery)
        m_discovery->restart();
    else
        emit searchWanted();
}
