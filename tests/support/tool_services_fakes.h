#pragma once

#include "model/location_table.h"
#include "model/options.h"
#include "monitor/main_dialogs.h"
#include "monitor/tool_services.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_printing.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/fake_random_source.h"
#include "tests/support/fake_serial_line_factory.h"
#include "tests/support/fake_timer_factory.h"
#include "tests/support/fake_tool_host.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/recording_monitor_view.h"

// The tools' services as fakes, for the tests of a tool window or engine without the main
// window: build the tool on fakes.services(). A test that needs a real port gives its own line
// factory, one that runs in real time its own timer factory and clock, one that needs real
// random numbers its own random source.
struct ToolServicesFakes
{
    MemorySettingsStore settings;
    FakePrompts prompts;
    FakeFileDialogs fileDialogs;
    MainDialogs dialogs;
    FakeClock clock;
    FakePrinting printing;
    FakeRandomSource random;
    Options options;
    LocationTable locations;
    RecordingMonitorView screen;
    FakeToolHost host;
    FakeSerialLineFactory lines;
    FakeTimerFactory timers;

    ToolServices services(SerialLineFactory* lineFactory = nullptr, TimerFactory* timerFactory = nullptr,
        Clock* realClock = nullptr, RandomSource* realRandom = nullptr)
    {
        return {settings, prompts, fileDialogs, dialogs, realClock != nullptr ? *realClock : clock, printing,
            realRandom != nullptr ? *realRandom : random, options, locations, screen, host,
            lineFactory != nullptr ? *lineFactory : lines, timerFactory != nullptr ? *timerFactory : timers};
    }
};
