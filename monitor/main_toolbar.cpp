/*
 * Holds the texts of the six toolbar buttons and carries out their clicks. Adding a location or a
 * text label goes to the screen layout, and an addition the layout refuses beeps. Starting or
 * stopping communication and toggling the project window go to the host. Refresh reloads the
 * memory map and then rebuilds the screen from its file.
 */
#include "monitor/main_toolbar.h"

#include "model/monitor_view.h"
#include "model/options.h"
#include "monitor/screen_file.h"
#include "monitor/screen_layout.h"
#include "platform/prompts.h"

const std::array<ToolbarButton, 6>& toolbarButtons()
{
    static const std::array<ToolbarButton, 6> buttons{{
        {kButtonAddLocation, QStringLiteral("Add Location"), QStringLiteral("Adds a memory location"),
            QStringLiteral("Adds a memory location to the current sheet.")},
        {kButtonStart, QStringLiteral("Start Communication"), QStringLiteral("Starts Communication"),
            QStringLiteral("Starts the communication with the microcontroller")},
        {kButtonStop, QStringLiteral("Stop Communication"), QStringLiteral("Stops Communication"),
            QStringLiteral("Stops the communication with the microcontroller")},
        {kButtonAddText, QStringLiteral("Add Text"), QString(), QStringLiteral("Adds text info on the screen.")},
        {kButtonProjectWindow, QStringLiteral("Project Window"), QString(), QStringLiteral("Hide/Show project window")},
        {kButtonRefreshScreen, QStringLiteral("Refresh Screen"), QString(),
            QStringLiteral("Reloads the Map file and also the screen")},
    }};
    return buttons;
}

MainToolbar::MainToolbar(
    ScreenLayout& layout, const Options& options, Prompts& prompts, MonitorView& view, MainToolbarHost& host)
    : m_layout(layout)
    , m_options(options)
    , m_prompts(prompts)
    , m_view(view)
    , m_host(host)
{}

void MainToolbar::Toolbar1_ButtonClick(int index)
{
    // An index outside 1 to 6 does nothing.
    switch (index) {
    case kButtonAddLocation:
        AddLocation();
        break;
    case kButtonStart:
        m_host.startCommunication();
        break;
    case kButtonStop:
        m_host.stopCommunication();
        break;
    case kButtonAddText:
        AddText();
        break;
    case kButtonProjectWindow:
        m_host.mnuViewProjectWindow_Click();
        break;
    case kButtonRefreshScreen:
        RefreshScreen();
        break;
    default:
        break;
    }
}

void MainToolbar::AddLocation()
{
    if (!m_layout.addLocation()) {
        m_prompts.beep();
        return;
    }
    // Status panel 2 shows the new count of locations.
    m_view.setPanelText(2, QStringLiteral("Locations : ") + QString::number(m_layout.locationCount()));
}

void MainToolbar::AddText()
{
    if (!m_layout.addText()) {
        m_prompts.beep();
    }
}

void MainToolbar::RefreshScreen()
{
    // The map is reloaded before the screen check, so it happens even when no screen file is open.
    // The project's own memory map wins over the map file named in the options.
    m_host.LoadClass7(m_host.projectMemoryMap().value_or(m_options.txt_MapFile));
    const QString file = m_host.currentScreenFile();
    // An unsaved screen has no file to rebuild from.
    if (file.isEmpty()) {
        m_prompts.message(kSaveFirstMessage, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    // A Yes whose save fails or is cancelled keeps the changed screen: rebuilding it from the
    // file would lose the changes.
    if (!offerToSaveChangedScreen(m_prompts, m_host.screenChanged(), [this] { return m_host.saveScreen(); })) {
        return;
    }
    // Reached only when the save offer let the action go on; the screen is then rebuilt from its
    // file.
    m_host.OpenVarnicFileBuildScreen(file);
}
