#pragma once

#include <QList>
#include <QString>

// The moments at which the main window's Options entry and its Tools menu change state.
enum class MenuMoment
{
    FormInitialised, // the window's state without a screen
    OptionsApplied,
    CommunicationStarted,
    CommunicationStopped,
};

// A menu entry (or a whole menu) by its name and the state it takes.
struct MenuState
{
    QString name;
    bool enabled = true;
    bool operator==(const MenuState&) const = default;
};

// The tools that talk on a serial port of their own; they are refused while polling runs, and
// under Modbus (whose bus they cannot talk on) they stay disabled.
const QList<QString>& portToolMenus();

// Every enabling rule of the Options entry and the Tools menu in one place: the entries that
// change at `moment` under protocol `protocol`, with their new state. Communication disables
// the Options entry and the port tools while it runs; the Tools menu as a whole follows the
// applied protocol.
QList<MenuState> menuStates(MenuMoment moment, int protocol);
