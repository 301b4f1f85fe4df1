#pragma once

#include "model/location_table.h"
#include "model/options.h"
#include "monitor/frm_main.h"
#include "monitor/main_dialogs.h"

#include <functional>
#include <memory>

class Clock;
class CommLog;
class FileDialogs;
class IdDescriptionFile;
class Launcher;
class MainToolbar;
class OptionsApply;
class PollEngine;
class Printing;
class ProjectModel;
class RandomSource;
class SerialLineFactory;
class TimerFactory;
class ToolHost;
struct ToolServices;
class Prompts;
struct ProtocolDrivers;
class ScreenLayout;
class SerialLine;
class SettingsStore;
class SymbolTables;
class Timer;
class ToolWindows;

// The composition root: builds the platform services, the live options and the location table,
// the communication log with its spreadsheet link, the polling engine and the three protocol
// drivers, the models behind the main window, the tool windows and the main window itself, and
// wires them together. Every service can be given by the caller (each one left out is the real
// one, made here), and so can the main window's own class: the tests build the whole program
// with fakes this way. main() builds an Application, shows the window and runs the event loop.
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
        // The main port and the timers of the polling cycle.
        SerialLine* comm = nullptr;
        Timer* commTimer = nullptr;
        Timer* noResponse = nullptr;
        Timer* msgTimeout = nullptr;
        Timer* replyWait = nullptr; // the Modbus driver's reply wait
        Timer* displayRate = nullptr; // shows the main window's last texts when polling pauses
        CommLog* log = nullptr;
        Options* options = nullptr;
        LocationTable* table = nullptr;
        // What the tool windows are built on: their serial lines, timers and random numbers.
        SerialLineFactory* lines = nullptr;
        TimerFactory* timers = nullptr;
        RandomSource* random = nullptr;
        ToolWindows* tools = nullptr;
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
    PollEngine& engine() { return *m_engine; }
    ProtocolDrivers& drivers() { return *m_drivers; }
    CommLog& log() { return m_log; }
    Options& options() { return m_options; }
    LocationTable& table() { return m_table; }
    MainDialogs& dialogs() { return m_dialogs; }
    ToolServices& toolServices() { return *m_toolServices; }

private:
    // The real communication log, with its spreadsheet link.
    CommLog& makeLog();

    // The real services, made only for those the caller did not give.
    struct OwnServices;
    std::unique_ptr<OwnServices> m_own;

    SettingsStore& m_settings;
    Prompts& m_prompts;
    FileDialogs& m_fileDialogs;
    Launcher& m_launcher;
    Printing& m_printing;
    Clock& m_clock;
    SerialLine& m_comm;
    Timer& m_commTimer;
    Timer& m_noResponse;
    Timer& m_msgTimeout;
    Timer& m_replyWait;
    Timer& m_displayRate;
    Options& m_options;
    LocationTable& m_table;
    CommLog& m_log;
    SerialLineFactory& m_lines;
    TimerFactory& m_timers;
    RandomSource& m_random;
    MainDialogs m_dialogs;

    // The models are built on the window's views, after the window; they go after it.
    std::unique_ptr<PollEngine> m_engine;
    std::unique_ptr<SymbolTables> m_symbols;
    std::unique_ptr<IdDescriptionFile> m_idFile;
    std::unique_ptr<OptionsApply> m_optionsApply;
    std::unique_ptr<ProjectModel> m_project;
    std::unique_ptr<ScreenLayout> m_layout;
    std::unique_ptr<MainToolbar> m_toolbar;
    // The drivers use the engine: they go before it.
    std::unique_ptr<ProtocolDrivers> m_drivers;
    // The tools' front door, over the models; the tool windows are built on it.
    std::unique_ptr<ToolHost> m_toolHost;
    std::unique_ptr<ToolServices> m_toolServices;
    ToolWindows* m_tools = nullptr;
    std::unique_ptr<frm_Main> m_window;
};
