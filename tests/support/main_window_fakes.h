#pragma once

#include "model/options.h"
#include "monitor/frm_main.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_comm_log.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/fake_serial_line.h"
#include "tests/support/fake_timer.h"
#include "tests/support/memory_settings_store.h"

// The services of the main window as fakes, for tests and benchmarks that build frm_Main:
// frm_Main window(fakes.services()).
struct MainWindowFakes
{
    MemorySettingsStore settings;
    FakePrompts prompts;
    FakeFileDialogs dialogs;
    FakeClock clock;
    FakeSerialLine comm;
    FakeTimer tick;
    FakeTimer watchdog;
    FakeTimer msgTimeout;
    Options options;
    FakeCommLog log;

    frm_Main::Services services()
    {
        return {settings, prompts, dialogs, clock, comm, tick, watchdog, msgTimeout, options, log};
    }
};
