/*
 * Tests PollEngine, which runs the polling cycle over a serial line. Start opens the port, clears
 * old values, updates the status panels and starts a 20 ms tick. Each tick has the protocol driver
 * send the next location's request, but only once the previous reply has come in, and the driver's
 * handling of the reply updates that location's value. The watchdog reopens the port when a reply
 * is missing. Open failures, log or spreadsheet start failures, message time-outs, lost devices
 * and failed reopens end in one box and a stop. The fixture hands fakes to the engine through one
 * dependency struct, and the fake driver writes "R" plus the location number. The last test runs
 * the engine against a real line through a pseudo-terminal pair.
 */
#include "model/location_table.h"
#include "model/options.h"
#include "platform/conversions.h"
#include "platform/qt_serial_line.h"
#include "protocol/poll_engine.h"
#include "tests/support/fake_comm_log.h"
#include "tests/support/fake_driver.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/fake_serial_line.h"
#include "tests/support/fake_timer.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/pty_pair.h"
#include "tests/support/recording_monitor_view.h"

#include <gtest/gtest.h>

class PollEngineTest : public ::testing::Test
{
protected:
    // The engine holds the fixture's fakes, so it is declared after them, and the driver is built
    // from the engine, so it comes last.
    PollEngineTest()
        : engine({comm, tick, watchdog, msgTimeout, table, options, view, prompts, log})
        , driver(engine)
    {
        // The same fake driver is registered under indexes 0, 1 and 2, so the protocol a test
        // picks in the options finds a driver.
        for (int p = 0; p < 3; ++p) {
            engine.setDriver(p, &driver);
        }
        // Port 3 is the number the error messages are expected to show.
        comm.setPortNumber(3);
    }

    // Locations 1 to count are shown in the view, and MaxId and LocationCount both become count.
    // With no locations, Start does not open the port.
    void addLocations(int count)
    {
        for (int i = 1; i <= count; ++i) {
            view.showLocation(i, QStringLiteral("Loc") + QString::number(i));
        }
        table.MaxId = static_cast<int16_t>(count);
        table.LocationCount = static_cast<int16_t>(count);
    }

    // A stop has to leave every timer off, the port closed, panel 4 reading "Communication
    // Stopped" and the running flag false.
    void expectStopped()
    {
        EXPECT_FALSE(engine.CommActive);
        EXPECT_FALSE(comm.isOpen());
        EXPECT_FALSE(tick.isActive());
        EXPECT_FALSE(watchdog.isActive());
        EXPECT_FALSE(msgTimeout.isActive());
        EXPECT_EQ(view.panelText(4), QStringLiteral("Communication Stopped"));
        EXPECT_EQ(view.communicationRunning(), false);
    }

    FakeSerialLine comm;
    FakeTimer tick;
    FakeTimer watchdog;
    FakeTimer msgTimeout;
    LocationTable table;
    Options options;
    RecordingMonitorView view;
    FakePrompts prompts;
    FakeCommLog log;
    PollEngine engine;
    FakeDriver driver;
};

TEST_F(PollEngineTest, StartWithoutLocationsOnlySetsTheWatchdogInterval)
{
    options.sld_MsgTimeout = 7;
    engine.Start();
    // sld_MsgTimeout is in seconds, so 7 becomes a 7000 ms watchdog interval even though polling
    // does not start.
    EXPECT_EQ(watchdog.interval(), 7000);
    EXPECT_FALSE(engine.CommActive);
    EXPECT_EQ(comm.openCount(), 0);
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(PollEngineTest, StartOpensThePortShowsRunningAndPollsOneRequestPerTick)
{
    addLocations(2);
    view.setValueText(1, QStringLiteral("old"));
    engine.Start();
    ASSERT_TRUE(engine.CommActive);
    EXPECT_TRUE(comm.isOpen());
    EXPECT_TRUE(tick.isActive());
    EXPECT_EQ(tick.interval(), 20);
    // Start clears the value left over from an earlier run.
    EXPECT_EQ(view.valueText(1), QString());
    EXPECT_EQ(view.panelText(6), QStringLiteral("Local Connection Active"));
    EXPECT_EQ(view.panelText(4), QStringLiteral("Communication Running"));
    EXPECT_EQ(view.communicationRunning(), true);

    tick.fire();
    EXPECT_EQ(comm.written(), QList<QByteArray>{"R1"});
    EXPECT_TRUE(watchdog.isActive());
    // No reply yet: further ticks send nothing.
    tick.fire();
    tick.fire();
    EXPECT_EQ(comm.written().size(), 1);

    comm.feed("v1");
    EXPECT_EQ(view.valueText(1), QStringLiteral("v1"));
    tick.fire();
    // The reply to R1 lets the next tick move on to location 2.
    EXPECT_EQ(comm.lastWritten(), QByteArray("R2"));
}

TEST_F(PollEngineTest, StopTellsTheWindowUnderEveryProtocol)
{
    for (int protocol : {kProtocolVarnic, kProtocolOrlex, kProtocolModbus}) {
        SCOPED_TRACE(protocol);
        options.opt_Protocol = protocol;
        // addLocations sets the same single location each round, so every protocol starts from the
        // same table.
        addLocations(1);
        engine.Start();
        engine.Stop();
        expectStopped();
        EXPECT_EQ(view.panelText(6), QStringLiteral("No Connection Active"));
        EXPECT_EQ(view.communicationRunning(), false);
    }
}

TEST_F(PollEngineTest, StopWhileIdleStillShowsStoppedAndDisablesTheWatchdog)
{
    // The watchdog is running before the stop, so the test can show that Stop turns it off even
    // while idle.
    watchdog.start(3000);
    engine.Stop();
    expectStopped();
    EXPECT_EQ(engine.DDERowCounter, 2);
}

TEST_F(PollEngineTest, AnOccupiedPortShowsItsNumberAndStops)
{
    addLocations(1);
    // An Occupied result makes Start show the occupied message with port 3, and no other box.
    comm.failNextOpens(OpenResult::Occupied, ErrPortAlreadyOpen);
    engine.Start();
    ASSERT_EQ(prompts.messages().size(), 1);
    const ShownBox box = prompts.lastMessage();
    EXPECT_EQ(box.text, QStringLiteral("Communication port 3 occupied.\r\nStop communication and try again."));
    EXPECT_EQ(box.title, QStringLiteral("Communication Error"));
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    expectStopped();
}

TEST_F(PollEngineTest, AnotherOpenFailureShowsTheInternalSystemError)
{
    addLocations(1);
    // Any other open failure shows the internal error box with its code in the text.
    comm.failNextOpens(OpenResult::Failed, ErrInvalidPortNumber);
    engine.Start();
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.lastMessage().text,
        QStringLiteral("Internal System Error # 8002 occured, please contact distributor. Communication is stopped"));
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Internal System Error"));
    expectStopped();
}

TEST_F(PollEngineTest, LoggingStartResultsDecideHowStartEnds)
{
    addLocations(1);
    // With this setting, the result of starting the communication log decides the outcome.
    options.chk_GeneralLogging = {1, 0};

    // A cancelled log start stops without any box.
    log.scriptStart(CommLog::StartResult::Cancelled);
    engine.Start();
    EXPECT_TRUE(prompts.boxes().isEmpty());
    expectStopped();
    EXPECT_EQ(view.panelText(6), QStringLiteral("No Connection Active"));

    log.scriptStart(CommLog::StartResult::Failed, ErrPathNotFound);
    engine.Start();
    EXPECT_EQ(prompts.lastMessage().text,
        QStringLiteral("Internal System Error # 76 occured, please contact distributor. Communication is stopped"));
    expectStopped();

    // An opened log lets polling run, and Stop closes the log as its last call.
    log.scriptStart(CommLog::StartResult::Opened);
    engine.Start();
    EXPECT_TRUE(engine.CommActive);
    engine.Stop();
    EXPECT_EQ(log.calls().last(), QStringLiteral("close"));
}

TEST_F(PollEngineTest, ASpreadsheetThatDoesNotStartStopsWithTheProgramError)
{
    addLocations(1);
    // With this setting, the spreadsheet start decides instead, and its failure gives the program
    // error.
    options.chk_GeneralLogging = {0, 1};
    log.scriptSpreadsheet(false);
    engine.Start();
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(
        prompts.lastMessage().text, QStringLiteral("Error in starting Excel Application, remove all DDE enables !"));
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Program Error"));
    expectStopped();
}

TEST_F(PollEngineTest, TheWatchdogReopensThePortAndMovesOn)
{
    addLocations(3);
    engine.Start();
    tick.fire(); // R1 goes unanswered
    ASSERT_TRUE(watchdog.isActive());
    // The missing reply is treated as received and no write is pending, so the next tick moves on
    // to R2 instead of repeating R1.
    watchdog.fire();
    EXPECT_EQ(comm.closeCount(), 1);
    EXPECT_EQ(comm.openCount(), 2);
    EXPECT_TRUE(comm.isOpen());
    EXPECT_TRUE(engine.message_received);
    EXPECT_FALSE(engine.write_message);
    // The watchdog is armed again after the reopen.
    EXPECT_TRUE(watchdog.isActive());
    tick.fire();
    EXPECT_EQ(comm.lastWritten(), QByteArray("R2"));
}

TEST_F(PollEngineTest, AFailedReopenStopsWithOneMessage)
{
    addLocations(1);
    engine.Start();
    tick.fire();
    comm.failNextOpens(OpenResult::Failed, ErrInvalidPortNumber);
    // The reopen fails, which gives one box and a full stop, and leaves the watchdog off.
    watchdog.fire();
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.lastMessage().text,
        QStringLiteral("Communication port 3 is no longer available.\r\nCommunication is stopped."));
    expectStopped();
    EXPECT_FALSE(watchdog.fire());
}

TEST_F(PollEngineTest, AMessageTimeoutShowsOneBoxAndStopsOnce)
{
    options.opt_Protocol = kProtocolVarnic;
    addLocations(1);
    engine.Start();
    tick.fire();
    msgTimeout.start(3000);
    msgTimeout.fire();
    // Both timers are off after the stop, so neither a second time-out nor the watchdog can raise
    // another box.
    EXPECT_FALSE(msgTimeout.fire());
    EXPECT_FALSE(watchdog.fire());
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.lastMessage().text, QStringLiteral("Slave is not responding"));
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Message Timeout"));
    expectStopped();
    EXPECT_EQ(view.panelText(6), QStringLiteral("No Connection Active"));
}

TEST_F(PollEngineTest, LineErrorsAreShownOrFlushedSilently)
{
    addLocations(1);
    engine.Start();
    const std::pair<LineError, const char*> errors[] = {{LineError::Framing, "Framing Error"},
        {LineError::DataLost, "Data Lost"}, {LineError::ReceiveOverflow, "Receive Buffer Overflow"},
        {LineError::TransmitOverflow, "Transmit Buffer Overflow"}};
    for (const auto& [error, text] : errors) {
        comm.raiseLineError(error);
        EXPECT_EQ(prompts.lastMessage().text, QString::fromLatin1(text));
        // Each line error asks a Yes/No question in its own words, and polling stays active.
        EXPECT_EQ(prompts.lastMessage().buttons, MsgButtons::YesNo);
        EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Communication Error"));
    }
    EXPECT_TRUE(engine.CommActive);

    prompts.clear();
    // With comm errors disabled, the line is flushed once instead of asking.
    options.chk_DisableCommErrors = 1;
    const int flushes = comm.flushCount();
    comm.raiseLineError(LineError::Framing);
    EXPECT_TRUE(prompts.boxes().isEmpty());
    EXPECT_EQ(comm.flushCount(), flushes + 1);
}

TEST_F(PollEngineTest, AVanishedPortStopsPollingWithAMessage)
{
    addLocations(1);
    engine.Start();
    comm.close();
    // The port has already closed when the device-lost error comes, and the engine stops with a
    // single message.
    comm.raiseLineError(LineError::DeviceLost);
    EXPECT_EQ(prompts.messages().size(), 1);
    expectStopped();
}

TEST_F(PollEngineTest, AFailingReplyHandlerEndsTheExchangeSoPollingGoesOn)
{
    addLocations(2);
    engine.Start();
    tick.fire();
    // The exception from the reply handler must not leave the exchange open, or the next tick
    // would send nothing.
    driver.throwOnReply = true;
    comm.feed("xx");
    EXPECT_TRUE(engine.message_received);
    EXPECT_TRUE(engine.CommActive);
    tick.fire();
    // The exchange ended despite the failure, so the tick sends the request for location 2.
    EXPECT_EQ(comm.lastWritten(), QByteArray("R2"));
}

TEST_F(PollEngineTest, ARequestRoutineThatStopsLeavesTheWatchdogOff)
{
    options.opt_Protocol = kProtocolModbus;
    addLocations(1);
    engine.Start();
    // The driver stops communication from inside its request routine.
    driver.stopOnRequest = true;
    tick.fire();
    expectStopped();
    // A running watchdog would open the port again after the stop.
    EXPECT_FALSE(watchdog.fire());
    EXPECT_EQ(comm.openCount(), 1);
    EXPECT_FALSE(comm.isOpen());
}

TEST(PollEnginePtyTest, APortHeldElsewhereIsReportedAsOccupiedOverARealLine)
{
    PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    MemorySettingsStore settings;
    pty.mapPort(settings, 3);
    QtSerialLine holder(settings);
    holder.setPortNumber(3);
    // The holder opens port 3 first, so the engine's own line over the same pseudo-terminal finds
    // it taken.
    ASSERT_EQ(holder.open(), OpenResult::Opened);

    QtSerialLine comm(settings);
    comm.setPortNumber(3);
    FakeTimer tick, watchdog, msgTimeout;
    LocationTable table;
    table.MaxId = 1;
    table.LocationCount = 1;
    Options options;
    RecordingMonitorView view;
    view.showLocation(1, QStringLiteral("Temp"));
    FakePrompts prompts;
    FakeCommLog log;
    PollEngine engine({comm, tick, watchdog, msgTimeout, table, options, view, prompts, log});
    FakeDriver driver(engine);
    engine.setDriver(kProtocolOrlex, &driver);

    engine.Start();
    EXPECT_EQ(prompts.lastMessage().text,
        QStringLiteral("Communication port 3 occupied.\r\nStop communication and try again."));
    EXPECT_FALSE(engine.CommActive);

    // Once the holder lets go, a second Start opens the port.
    holder.close();
    prompts.clear();
    engine.Start();
    ASSERT_TRUE(engine.CommActive);
    tick.fire();
    // The driver's two-byte request "R1" reaches the far side of the pseudo-terminal.
    EXPECT_EQ(pty.readFromProgram(2), QByteArray("R1"));
    pty.writeToProgram("ok");
    // The reply is handled without another tick, so nothing more is written, and the value text
    // becomes "ok".
    EXPECT_TRUE(pty.readFromProgram(1, 300).isEmpty());
    EXPECT_EQ(view.valueText(1), QStringLiteral("ok"));
    engine.Stop();
    EXPECT_FALSE(comm.isOpen());
    EXPECT_TRUE(prompts.boxes().isEmpty());
}
