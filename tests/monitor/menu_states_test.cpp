/*
 * Tests the table of menu enable states that menuStates returns for each moment of the window's
 * life and each protocol. The helper statesOf turns the returned list into a map by menu name and
 * reports any name listed twice. A case can then compare a whole map, or look up one entry with a
 * default chosen so that a missing entry fails the check.
 */
#include "model/options.h"
#include "monitor/menu_states.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// The states as a map by name, so a case names only what it checks.
QMap<QString, bool> statesOf(MenuMoment moment, int protocol)
{
    QMap<QString, bool> states;
    // A duplicate is only reported; the later entry's value replaces the earlier one in the map.
    for (const MenuState& s : menuStates(moment, protocol)) {
        EXPECT_FALSE(states.contains(s.name)) << s.name.toStdString() << " twice";
        states.insert(s.name, s.enabled);
    }
    return states;
}

} // namespace

TEST(MenuStatesTest, CommunicationLocksOptionsAndPortToolsAndStopFreesThemByProtocol)
{
    for (const int protocol : {kProtocolVarnic, kProtocolOrlex, kProtocolModbus}) {
        SCOPED_TRACE(protocol);
        const QMap<QString, bool> started = statesOf(MenuMoment::CommunicationStarted, protocol);
        const QMap<QString, bool> stopped = statesOf(MenuMoment::CommunicationStopped, protocol);
        // The default is the opposite of the expected value, so a missing M_options entry fails
        // instead of passing by accident.
        EXPECT_EQ(started.value(QStringLiteral("M_options"), true), false);
        EXPECT_EQ(stopped.value(QStringLiteral("M_options"), false), true);
        // Exactly seven menus count as port tools.
        ASSERT_EQ(portToolMenus().size(), 7);
        for (const QString& tool : portToolMenus()) {
            EXPECT_EQ(started.value(tool, true), false) << tool.toStdString();
            // Stopping re-enables the port tools only for protocols other than Modbus; the default
            // again is the opposite of the expected value.
            EXPECT_EQ(stopped.value(tool, !(protocol != kProtocolModbus)), protocol != kProtocolModbus)
                << tool.toStdString();
        }
        // The tools that use no port of their own are never touched by communication.
        for (const char* free : {"mnuWPConversion", "mnuGenParaFile", "M_EE_DOWN", "M_EEPROM"}) {
            // These menus must not appear in either list at all, not merely keep a particular
            // value.
            EXPECT_FALSE(started.contains(QString::fromLatin1(free))) << free;
            EXPECT_FALSE(stopped.contains(QString::fromLatin1(free))) << free;
        }
    }
}

TEST(MenuStatesTest, TheToolsMenuFollowsTheAppliedProtocolAndInitialisingEnablesFourTools)
{
    const struct
    {
        int protocol;
        bool tools;
    } cases[] = {{kProtocolVarnic, true}, {kProtocolOrlex, true}, {kProtocolModbus, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protocol);
        // Applying options touches only M_Tools.
        EXPECT_EQ(statesOf(MenuMoment::OptionsApplied, c.protocol),
            (QMap<QString, bool>{{QStringLiteral("M_Tools"), c.tools}}));
        // Initialising the form always enables M_options and sets four more menus by protocol.
        EXPECT_EQ(statesOf(MenuMoment::FormInitialised, c.protocol),
            (QMap<QString, bool>{{QStringLiteral("M_options"), true}, {QStringLiteral("M_Graphics"), c.tools},
                {QStringLiteral("mnuLoadParameters"), c.tools}, {QStringLiteral("M_ControlPanel"), c.tools},
                {QStringLiteral("M_errgen"), c.tools}}));
    }
}
