#pragma once

#include "app/application.h"
#include "model/location_table.h"
#include "model/options.h"
#include "monitor/frm_main.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_comm_log.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_launcher.h"
#include "tests/support/fake_printing.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/fake_serial_line.h"
#include "tests/support/fake_timer.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/recording_tool_windows.h"

#include <memory>
#include <utility>

// The whole program as the composition root builds it, for tests: the Application and its
// main window of class W. Used like a pointer to the window.
template <typename W> class MainWindowHandle
{
public:
    MainWindowHandle() = default;
    explicit MainWindowHandle(std::unique_ptr<Application> app)
        : m_app(std::move(app))
    {}

    W* get() const { return m_app ? &static_cast<W&>(m_app->window()) : nullptr; }
    W* operator->() const { return get(); }
    W& operator*() const { return *get(); }
    explicit operator bool() const { return m_app != nullptr; }
    // Ends the program: the window goes, then everything it showed.
    void reset() { m_app.reset(); }
    Application& app() const { return *m_app; }

private:
    std::unique_ptr<Application> m_app;
};

// Builds the program on `services` with a main window of class W (which takes frm_Main's
// constructor).
template <typename W = frm_Main> MainWindowHandle<W> makeMainWindow(Application::Services services)
{
    services.makeWindow = [](const frm_Main::Services& s) { return std::make_unique<W>(s); };
    return MainWindowHandle<W>(std::make_unique<Application>(services));
}

// Every service of the program as a fake, for tests and benchmarks that build the main
// window: makeMainWindow(fakes.services()). The location table is the program's own, so each
// window built starts with an empty one.
struct MainWindowFakes
{
    MemorySettingsStore settings;
    FakePrompts prompts;
    FakeFileDialogs dialogs;
    FakeClock clock;
    FakeLauncher launcher;
    FakePrinting printing;
    FakeSerialLine comm;
    FakeTimer tick;
    FakeTimer watchdog;
    FakeTimer msgTimeout;
    FakeTimer replyWait;
    FakeTimer displayRate;
    Options options;
    FakeCommLog log;
    RecordingToolWindows toolWindows;

    Application::Services services()
    {
        Application::Services s;
        s.settings = &settings;
        s.prompts = &prompts;
        s.fileDialogs = &dialogs;
        s.clock = &clock;
        s.launcher = &launcher;
        s.printing = &printing;
        s.comm = &comm;
        s.commTimer = &tick;
        s.noResponse = &watchdog;
        s.msgTimeout = &msgTimeout;
        s.replyWait = &replyWait;
        s.displayRate = &displayRate;
        s.options = &options;
        s.log = &log;
        s.tools = &toolWindows;
        return s;
    }
};
