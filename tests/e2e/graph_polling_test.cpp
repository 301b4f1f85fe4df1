/*
 * Checks the graph data path against the controller simulator running on a pty. The fixture starts
 * the simulator with the graph fixture data and maps its pty to COM 11 in an in-memory settings
 * store. It then opens a QtSerialLine there and trades single frames to check the status word, the
 * test-mode command, and the range and movement of the changing items. A separate test checks that
 * a bad data file stops the simulator with an error naming the line. The end-to-end test runs
 * GraphPoller on the real serial line factory, Qt timers and the system clock, waits for samples,
 * and checks values, timestamps, status bits and the test command.
 */
#include "graph/graph_poller.h"
#include "graph/graphic.h"
#include "platform/clock.h"
#include "platform/qt_serial_line.h"
#include "platform/qt_serial_line_factory.h"
#include "platform/qt_timer_factory.h"
#include "tests/support/recording_graph_poller_view.h"
#include "tests/support/simulator_process.h"
#include "tests/support/test_util.h"
#include "tests/support/tool_services_fakes.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The COM number the simulator's pty is mapped to; the serial line finds the pty only through this
// mapping in the settings store.
constexpr int kCom = 11;

// The simulator's graph items: changing values, the status word and the test-mode command.
class GraphSimulatorTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so `settings` exists before `line` takes a reference
    // to it.
    GraphSimulatorTest()
        : sim({QStringLiteral("--data"), fixturePath(QStringLiteral("graph_controller.dat"))})
        , line(settings)
    {}

    void SetUp() override
    {
        // SetUp keeps the order start, map, set port, open; the port number is chosen only after
        // the mapping is written, and any failed ASSERT ends the test before frames are sent.
        ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
        sim.mapPort(settings, kCom);
        ASSERT_TRUE(line.setPortNumber(kCom));
        ASSERT_EQ(line.open(), OpenResult::Opened);
    }

    // Clears stale input first so the reply is not mixed with bytes left by an earlier exchange,
    // then waits for a whole frame. The wait result is ignored: on timeout the short input is
    // returned and fails the caller's comparison.
    QByteArray exchange(const QByteArray& request)
    {
        line.readAll();
        line.write(request);
        waitUntil([&] { return line.bytesAvailable() >= kOrlexFrameLength; });
        return line.readAll();
    }
    // The data word of a read of class 4, `dataId`.
    int read(uint16_t dataId)
    {
        // Returns -1 when the reply does not parse or is not a read acknowledge, so a failed read
        // shows up as an out-of-range value in the range checks.
        const auto reply = OrlexFrame::fromBytes(exchange(OrlexFrame{0x04, '0', dataId, 0, 0}.toBytes()));
        return reply && reply->kind() == kKindReadAck ? reply->data() : -1;
    }

    MemorySettingsStore settings;
    SimulatorProcess sim;
    QtSerialLine line;
};

} // namespace

// The status request is sent three times, around two command frames; the first and last replies
// are equal, so the second command puts the status word back where it started.
TEST_F(GraphSimulatorTest, TheTestModeCommandIsAcknowledgedAndShowsInTheStatusWord)
{
    // Frames with CRCs worked out by hand.
    const QByteArray statusRequest("\r\x01"
                                   "000010000D7AF\n");
    EXPECT_EQ(exchange(statusRequest),
        QByteArray("\r\x11"
                   "000010301"
                   "0A48\n"));
    EXPECT_EQ(exchange(QByteArray("\r\x81"
                                  "0000EFF64427D\n")),
        QByteArray("\r\x91"
                   "0000EFF64D6EB\n"));
    EXPECT_EQ(exchange(statusRequest),
        QByteArray("\r\x11"
                   "000010701D688\n"));
    EXPECT_EQ(exchange(QByteArray("\r\x81"
                                  "0000E0000A71B\n")),
        QByteArray("\r\x91"
                   "0000E0000338D\n"));
    EXPECT_EQ(exchange(statusRequest),
        QByteArray("\r\x11"
                   "000010301"
                   "0A48\n"));
}

TEST_F(GraphSimulatorTest, RampsAndSinesChangeWithinTheirRange)
{
    QSet<int> sensor;
    QSet<int> fan;
    QSet<int> water;
    // Six rounds of reads spaced by waitUntil with a predicate that is never true, which simply
    // waits its whole timeout of 150 ms.
    for (int n = 0; n < 6; ++n) {
        sensor.insert(read(0x00F1));
        fan.insert(read(0x11DC));
        water.insert(read(0x1110));
        waitUntil([] { return false; }, 150);
    }
    // The counts of distinct values show the items change; a failed read adds -1, which the fan's
    // 0 to FF range check below catches.
    EXPECT_GE(sensor.size(), 3);
    EXPECT_GE(fan.size(), 3);
    EXPECT_GE(water.size(), 2);
    for (const int v : sensor) {
        EXPECT_TRUE(v >= 0x0A00 && v <= 0x3C00) << v;
    }
    for (const int v : fan) {
        EXPECT_TRUE(v >= 0 && v <= 0xFF) << v;
    }
    for (const int v : water) {
        EXPECT_TRUE(v >= 0x0F00 && v <= 0x1900) << v;
    }
    // A write makes the item keep the written value.
    const auto ack = OrlexFrame::fromBytes(exchange(OrlexFrame{0x84, '0', 0x11DC, 0x00, 0x42}.toBytes()));
    ASSERT_TRUE(ack.has_value());
    EXPECT_EQ(ack->kind(), kKindWriteAck);
    // Waits past a change of the item before reading back, so an item still moving would not show
    // the written value.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(read(0x11DC), 0x42);
}

// Only the second line is at fault; the error text must name that line and mention the period.
TEST(GraphSimulatorStartTest, ABadWaveLineStopsTheSimulatorNamingTheLine)
{
    QTemporaryDir dir;
    const QString data = writeLines(
        dir, QStringLiteral("bad.dat"), {QStringLiteral("status 0301"), QStringLiteral("ramp 00F1, 4, 0A00, 3C00, 0")});
    SimulatorProcess sim({QStringLiteral("--data"), data});
    EXPECT_FALSE(sim.start());
    EXPECT_NE(sim.errorText().indexOf(QStringLiteral("line 2")), -1) << sim.errorText().toStdString();
    EXPECT_NE(sim.errorText().indexOf(QStringLiteral("period")), -1) << sim.errorText().toStdString();
}

// The graph poller on the real serial line, real timers and the system clock, against the
// simulator on a pty.
TEST(GraphPollingEndToEndTest, ThePollerStoresTheSimulatorsChangingValuesAndTheStatusWord)
{
    // The port mapping and baud index go into fakes.settings, the store that QtSerialLineFactory
    // is given.
    SimulatorProcess sim({QStringLiteral("--data"), fixturePath(QStringLiteral("graph_controller.dat"))});
    ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
    ToolServicesFakes fakes;
    sim.mapPort(fakes.settings, kCom);
    fakes.options.ComPortNumber = QString::number(kCom);
    fakes.settings.setValue(QStringLiteral("Communication"), QStringLiteral("Baudrate"), QStringLiteral("3"));
    QtSerialLineFactory lines(fakes.settings);
    QtTimerFactory timers;
    SystemClock clock;
    ToolServices services = fakes.services(&lines, &timers, &clock);

    Graphic store;
    store.SetDefaultAttributes();
    // Each shown item gets ShowLine and a sample buffer before the poller starts, so the poller
    // has somewhere to store its samples.
    const int shown[] = {0, 21, 30}; // Sensor 1, Fan speed, Water pres
    for (const int item : shown) {
        store.GraphAttributes[static_cast<size_t>(item)].ShowLine = true;
        store.EnsureChannelBuffer(item);
    }
    RecordingGraphPollerView view;
    GraphPoller poller(services, store, view);
    poller.InitCom();
    // Without an open Orlex communication the wait below would only time out, so the test stops
    // here instead.
    ASSERT_TRUE(poller.OrlexCommunication());

    // Channel 100 is the status word channel; all four channels need at least four samples before
    // the checks run.
    const auto enough = [&] {
        for (const int ch : {0, 21, 30, 100}) {
            if (store.GraphChannelSamples[static_cast<size_t>(ch)].count() < 4) {
                return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(waitUntil(enough, 15000));
    // No message boxes, a hidden label and zero retries show that every exchange succeeded on its
    // first try.
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());
    EXPECT_FALSE(view.labelVisible);
    EXPECT_EQ(poller.RetryCount(), 0);

    // One sample a second per channel, each within the simulator's range, and changing.
    const struct
    {
        int item;
        float low;
        float high;
    } ranges[] = {{0, 10.0F, 60.0F}, {21, 0.0F, 30.0F * 255}, {30, 1.5F, 2.5F}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.item);
        const GraphChannelBuffer& samples = store.GraphChannelSamples[static_cast<size_t>(r.item)];
        QSet<float> values;
        // Walks from the oldest stored sample up to Graphic::kNewest, requiring strictly rising
        // timestamps.
        for (int idx = samples.oldestIndex(); idx <= Graphic::kNewest; ++idx) {
            const float v = store.GetSampleValue(r.item, idx);
            EXPECT_GE(v, r.low - 0.01F);
            EXPECT_LE(v, r.high + 0.01F);
            values.insert(v);
            if (idx > samples.oldestIndex()) {
                EXPECT_GT(samples.time(idx), samples.time(idx - 1));
            }
        }
        EXPECT_GE(values.size(), 2);
    }
    const GraphChannelBuffer& status = store.GraphChannelSamples[100];
    // The raw newest status word; channels 100, 108 and 102 read single bits of it, taken with
    // kNoGraphTime as the cursor.
    EXPECT_EQ(status.raw(Graphic::kNewest), 0x0301);
    EXPECT_EQ(store.GetValueAtCursor(100, kNoGraphTime), 1.0F); // CH mode
    EXPECT_EQ(store.GetValueAtCursor(108, kNoGraphTime), 1.0F); // Fault
    EXPECT_EQ(store.GetValueAtCursor(102, kNoGraphTime), 0.0F); // TEST mode

    // The test-mode command goes between two requests; the status word then shows test mode.
    poller.requestTestCommand();
    // A 1 in channel 102 shows the command went out and a later status read picked it up.
    ASSERT_TRUE(waitUntil([&] { return store.GetValueAtCursor(102, kNoGraphTime) == 1.0F; }, 5000));
    EXPECT_FALSE(view.labelVisible);
}
