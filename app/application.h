#pragma once

#include "app/app_tool_windows.h"
#include "model/location_table.h"
#include "model/options.h"
#include "monitor/frm_main.h"
#include "platform/csv_spreadsheet_link.h"
#include "platform/qt_serial_line.h"
#include "platform/qt_timer.h"
#include "protocol/comm_log_file.h"
#include "protocol/protocol_drivers.h"

#include <functional>
#include <memory>

class Clock;
class FileDialogs;
class Launcher;
class Printing;
class Prompts;
class SettingsStore;

// The composition root: builds the platform services, the communication log with its
// spreadsheet link, the main window and the three protocol drivers, and wires them together.
// The serial line, the timers, the log and the drivers are always the real ones. The services
// that talk to the user, the desktop or the settings file can be given by the caller (each one
// left out is the real one, made here), and so can the main window's own class. main() builds
// an Application, shows the window and runs the event loop.
class Application
{
public:
    struct Services
    {
        SettingsStore* settings = nullptr;
        Prompts* prompts = nullptr;
        FileDialogs* fileDialogs = nullptr;
        Launcher* launcher = nullptr;
        Printing* printing = nullptr;
        Clock* clock = nullptr;
        // Makes the main window from its services; a frm_Main when empty.
        std::function<std::unique_ptr<frm_Main>(const frm_Main::Services&)> makeWindow;
    };

    // With the real services.
    Application();
    explicit Application(const Services& services);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    frm_Main& window() { return *m_window; }
    CommLogFile& log() { return m_log; }

private:
    // The real services, made only for those the caller did not give; they are parented to
    // the window once it exists.
    struct OwnServices;
    std::unique_ptr<OwnServices> m_own;

    SettingsStore& m_settings;
    Prompts& m_prompts;
    FileDialogs& m_fileDialogs;
    Launcher& m_launcher;
    Printing& m_printing;
    Clock& m_clock;

    QtSerialLine m_comm;
    QtTimer m_commTimer;
    QtTimer m_noResponse;
    QtTimer m_msgTimeout;
    Options m_options;
    LocationTable m_table;
    CsvSpreadsheetLink m_spreadsheet;
    AppToolWindows m_tools;
    // The log writes the current screen file's name into its header; the window that knows
    // it is made after the log.
    CommLogFile m_log;
    std::unique_ptr<frm_Main> m_window;
    // The drivers use the window's polling engine: they are made after it and go before it.
    QtTimer m_replyGap;
    std::unique_ptr<ProtocolDrivers> m_drivers;
};
