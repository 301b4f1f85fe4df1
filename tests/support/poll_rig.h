#pragma once

#include "model/location_table.h"
#include "model/options.h"
#include "protocol/poll_engine.h"
#include "tests/support/fake_comm_log.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/recording_monitor_view.h"

#include <algorithm>
#include <utility>

// The polling engine with everything it is given, for driver tests: the line and timer types
// are fakes in table tests and the real QtSerialLine and QtTimer in end-to-end tests and
// benchmarks. The view, prompts and log are the recording fakes.
template <typename LineT, typename TimerT> struct PollRig
{
    template <typename... LineArgs>
    explicit PollRig(LineArgs&&... lineArgs)
        : comm(std::forward<LineArgs>(lineArgs)...)
        , engine({comm, tick, watchdog, msgTimeout, table, options, view, prompts, log})
    {}

    // Puts a location on the screen: its boxes shown, MaxId and LocationCount raised.
    LocationRecord& place(int index, const QString& name)
    {
        view.showLocation(index, name);
        table.MaxId = std::max<int16_t>(table.MaxId, static_cast<int16_t>(index));
        ++table.LocationCount;
        LocationRecord& r = table[index];
        r.Alias = name;
        return r;
    }

    LineT comm;
    TimerT tick;
    TimerT watchdog;
    TimerT msgTimeout;
    LocationTable table;
    Options options;
    RecordingMonitorView view;
    FakePrompts prompts;
    FakeCommLog log;
    PollEngine engine;
};
