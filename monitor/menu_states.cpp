/*
 * Turns a moment and the applied protocol into the list of menu entries to set, each with its
 * enabled state. The caller applies that list to the window's menus.
 */
#include "monitor/menu_states.h"

#include "model/options.h"

const QList<QString>& portToolMenus()
{
    static const QList<QString> menus{QStringLiteral("M_Graphics"), QStringLiteral("mnuLoadParameters"),
        QStringLiteral("M_ControlPanel"), QStringLiteral("M_errgen"), QStringLiteral("mnuCfgCheck"),
        QStringLiteral("mnuSniffer"), QStringLiteral("mnuScanSlaves")};
    return menus;
}

QList<MenuState> menuStates(MenuMoment moment, int protocol)
{
    // Every protocol other than Modbus counts as a bus that the port tools can talk on.
    const bool bus = protocol != kProtocolModbus;
    const QString options = QStringLiteral("M_options");
    QList<MenuState> states;
    switch (moment) {
    case MenuMoment::FormInitialised:
        // Only these four follow the protocol here; the other port tools keep their state
        // until communication stops.
        states.append({options, true});
        for (const char* name : {"M_Graphics", "mnuLoadParameters", "M_ControlPanel", "M_errgen"}) {
            states.append({QString::fromLatin1(name), bus});
        }
        break;
    case MenuMoment::OptionsApplied:
        states.append({QStringLiteral("M_Tools"), bus});
        break;
    case MenuMoment::CommunicationStarted:
        // While polling runs, the Options entry and all seven port tools are disabled, whatever
        // the protocol.
        states.append({options, false});
        for (const QString& name : portToolMenus()) {
            states.append({name, false});
        }
        break;
    case MenuMoment::CommunicationStopped:
        states.append({options, true});
        // On stop, the port tools come back only under a bus protocol.
        for (const QString& name : portToolMenus()) {
            states.append({name, bus});
        }
        break;
    }
    return states;
}
