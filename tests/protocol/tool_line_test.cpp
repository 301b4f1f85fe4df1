/*
 * Checks how a tool's serial line is made and set up from the options and the settings store. The
 * port number comes from ComPortNumber, or from the stored Commport, and the baud rate comes from
 * the stored Baudrate index. A line also gets fixed framing and a receive threshold. makeToolLine
 * builds a closed line through a factory, and setUpToolLine applies the same rules to an existing
 * line, but only while it is closed. The fake factory records the lines it made. The pty fixture
 * maps COM 4 to a pseudo-terminal, so a real line can open, exchange an Orlex frame, time out, and
 * clash with another user of the same port.
 */
#include "model/options.h"
#include "model/stored_options.h"
#include "platform/conversions.h"
#include "platform/qt_serial_line.h"
#include "platform/qt_serial_line_factory.h"
#include "platform/qt_timer_factory.h"
#include "protocol/orlex_exchange.h"
#include "protocol/tool_line.h"
#include "tests/support/fake_serial_line_factory.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/pty_pair.h"
#include "tests/support/test_util.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Writes the index as text under Communication/Baudrate, the key the tool reads, so each case can
// store odd text.
void storeBaudIndex(MemorySettingsStore& settings, const QString& text)
{
    settings.setValue(QStringLiteral("Communication"), QStringLiteral("Baudrate"), text);
}

} // namespace

TEST(ToolLineTest, ThePortIsTheRoundedLeadingNumberOfComPortNumber)
{
    struct Case
    {
        const char* text;
        int port;
    };
    // The number is read from the front of the text and rounded as the rows show: 5.5 gives 6 but
    // 4.5 gives 4. "&H2" reads as hexadecimal 2, and trailing text such as " (USB)" is ignored.
    // Text with no leading number gives 0, and so does "1e10".
    const Case cases[] = {
        {"3", 3},
        {" 5.5", 6},
        {"4.5", 4},
        {"abc", 0},
        {"&H2", 2},
        {"", 0},
        {"12 (USB)", 12},
        {"1e10", 0},
    };
    MemorySettingsStore settings;
    FakeSerialLineFactory factory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Options options;
        options.ComPortNumber = QString::fromLatin1(c.text);
        EXPECT_EQ(toolPortNumber(options), c.port);
        // The line from makeToolLine must carry the same port as toolPortNumber, so both read the
        // option by the same rule.
        EXPECT_EQ(makeToolLine(factory, options, settings)->portNumber(), c.port);
    }
}

TEST(ToolLineTest, TheBaudRateFollowsTheStoredIndexWithoutTheMainWindowsDefault)
{
    struct Case
    {
        std::optional<const char*> stored; // nothing: the key is missing
        int baud;
    };
    // Index 0 gives 1200, 2 gives 4800, 3 gives 9600, 4 gives 19200 and 5 gives 38400. An index
    // out of range (7 or -1), non-numeric or empty text, and a missing key all give 1200. "2.5"
    // stays at index 2 but "3.5" goes to 4, rounding the same way as the port.
    const Case cases[] = {
        {std::nullopt, 1200},
        {"0", 1200},
        {"3", 9600},
        {"5", 38400},
        {"7", 1200},
        {"-1", 1200},
        {"x", 1200},
        {"", 1200},
        {" 2", 4800},
        {"2.5", 4800},
        {"3.5", 19200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(missing)"));
        MemorySettingsStore settings;
        if (c.stored) {
            storeBaudIndex(settings, QString::fromLatin1(*c.stored));
        }
        // An empty ToolLineSetup is passed, so only the stored index decides the rate.
        EXPECT_EQ(toolLineSettings(settings, {}).baudRate, c.baud);
    }
}

TEST(ToolLineTest, TheLineIsMadeClosedWithTheToolsSettingsAndThreshold)
{
    MemorySettingsStore settings;
    storeBaudIndex(settings, QStringLiteral("4"));
    Options options;
    options.ComPortNumber = QStringLiteral("2");
    // The main window's own choices must not leak into a tool's line.
    options.opt_parity = 2;
    options.opt_stop = 1;
    FakeSerialLineFactory factory;

    const std::unique_ptr<SerialLine> plain = makeToolLine(factory, options, settings);
    EXPECT_FALSE(plain->isOpen());
    // Stored index 4 gives 19200. N, 8 and 1 are the tool's own framing.
    EXPECT_EQ(plain->lineSettings(), (LineSettings{19200, 'N', 8, 1}));
    // With no setup given, the threshold is one Orlex frame length.
    EXPECT_EQ(plain->receiveThreshold(), kOrlexFrameLength);

    // A setup of {'E', 7, 2, 1} replaces parity, data bits and stop bits and sets the threshold to
    // 1. The baud rate still comes from the store.
    const std::unique_ptr<SerialLine> own = makeToolLine(factory, options, settings, {'E', 7, 2, 1});
    EXPECT_EQ(own->lineSettings(), (LineSettings{19200, 'E', 7, 2}));
    EXPECT_EQ(own->receiveThreshold(), 1);
    // toolLineSettings gives the same settings without making a line.
    EXPECT_EQ(toolLineSettings(settings, {'E', 7, 2, 1}), own->lineSettings());

    // The factory made exactly these two lines, in call order, and makeToolLine never opened the
    // first one.
    ASSERT_EQ(factory.madeCount(), 2);
    EXPECT_EQ(factory.line(0), plain.get());
    EXPECT_EQ(factory.line(1), own.get());
    EXPECT_EQ(factory.line(0)->openCount(), 0);
}

// The real line on a pseudo-terminal mapped to COM 4.
class ToolLinePtyTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp skips the test body, so no test runs without a pseudo-terminal.
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        // Port 4 is mapped in the same settings store the line factory is built on, which lets
        // opening COM 4 reach the pty.
        pty.mapPort(settings, 4);
        options.ComPortNumber = QStringLiteral("4");
        storeBaudIndex(settings, QStringLiteral("3"));
    }

    MemorySettingsStore settings;
    PtyPair pty;
    Options options;
    // Members are built in declaration order, and the factory is given settings, so settings must
    // stay declared above it.
    QtSerialLineFactory lines{settings};
    QtTimerFactory timers;
};

TEST_F(ToolLinePtyTest, AnOrlexExchangeOverTheToolLineGetsThePeersReply)
{
    const std::unique_ptr<SerialLine> line = makeToolLine(lines, options, settings);
    ASSERT_EQ(line->open(), OpenResult::Opened);
    EXPECT_EQ(line->lineSettings().baudRate, 9600);
    const std::unique_ptr<Timer> timeout = timers.makeTimer();
    OrlexExchange exchange(*line, *timeout);
    QSignalSpy replied(&exchange, &OrlexExchange::replied);

    // The peer reads exactly one frame length, then answers with a reply frame whose data is 0x2A.
    // The exchange waits up to 5000 ms.
    const QByteArray request = OrlexFrame{0x07, '1', MemoryReadId, 0x01, 0x20}.toBytes();
    const OrlexFrame answer{0x17, '1', MemoryReadId, 0x00, 0x2A};
    ASSERT_TRUE(exchange.send(request, 5000));
    EXPECT_EQ(pty.readFromProgram(kOrlexFrameLength), request);
    ASSERT_TRUE(pty.writeToProgram(answer.toBytes()));
    // The reply arrives asynchronously, so the test waits until the replied signal has been seen.
    ASSERT_TRUE(waitUntil([&] { return replied.count() > 0; }, 5000));

    // The replied signal carries the raw bytes first and the parsed frame, if any, second.
    EXPECT_EQ(replied.at(0).at(0).toByteArray(), answer.toBytes());
    const auto fields = replied.at(0).at(1).value<std::optional<OrlexFrame>>();
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->TypeByte, 0x17);
    EXPECT_EQ(fields->dataId, MemoryReadId);
    EXPECT_EQ(fields->data(), 0x2A);
    // After a reply the exchange is free for the next send.
    EXPECT_FALSE(exchange.busy());
}

TEST_F(ToolLinePtyTest, WithoutAReplyTheToolsTimerEndsTheExchange)
{
    const std::unique_ptr<SerialLine> line = makeToolLine(lines, options, settings);
    ASSERT_EQ(line->open(), OpenResult::Opened);
    const std::unique_ptr<Timer> timeout = timers.makeTimer();
    OrlexExchange exchange(*line, *timeout);
    QSignalSpy timedOut(&exchange, &OrlexExchange::timedOut);

    // The timeout is 50 ms and nothing is written to the pty, so only the timer can end the
    // exchange.
    ASSERT_TRUE(exchange.send(OrlexFrame{0x07, '1', MemoryReadId, 0x01, 0x20}.toBytes(), 50));
    ASSERT_TRUE(waitUntil([&] { return timedOut.count() > 0; }));
    EXPECT_FALSE(exchange.busy());
}

TEST_F(ToolLinePtyTest, AToolOnAPortThatIsAlreadyOpenIsToldItIsOccupied)
{
    const std::unique_ptr<SerialLine> first = makeToolLine(lines, options, settings);
    const std::unique_ptr<SerialLine> second = makeToolLine(lines, options, settings);
    ASSERT_EQ(first->open(), OpenResult::Opened);
    // A second line on an open port is reported as Occupied rather than Failed, with
    // ErrPortAlreadyOpen.
    EXPECT_EQ(second->open(), OpenResult::Occupied);
    EXPECT_EQ(second->errorNumber(), ErrPortAlreadyOpen);
    first->close();

    // The main window's port holds the same registry.
    QtSerialLine mainPort(settings);
    // mainPort is a separate QtSerialLine on the same settings store, so the occupancy check also
    // covers lines not made through the tool factory.
    mainPort.setPortNumber(4);
    ASSERT_EQ(mainPort.open(), OpenResult::Opened);
    EXPECT_EQ(second->open(), OpenResult::Occupied);
    EXPECT_EQ(second->errorNumber(), ErrPortAlreadyOpen);
    mainPort.close();
    // Once the other users have closed, the same line opens, so an Occupied result leaves it
    // usable.
    EXPECT_EQ(second->open(), OpenResult::Opened);
}

TEST_F(ToolLinePtyTest, APortNumberThatIsNoNumberFailsAsAnInvalidPort)
{
    // Each of these texts gives port number 0, as in the table above. Opening port 0 fails as an
    // invalid port rather than as occupied.
    for (const char* text : {"abc", "0", "1e10"}) {
        SCOPED_TRACE(text);
        options.ComPortNumber = QString::fromLatin1(text);
        const std::unique_ptr<SerialLine> line = makeToolLine(lines, options, settings);
        EXPECT_EQ(line->open(), OpenResult::Failed);
        EXPECT_EQ(line->errorNumber(), ErrInvalidPortNumber);
        EXPECT_EQ(line->errorText(), QStringLiteral("Invalid port number"));
    }
}

TEST(ToolLineTest, ALineIsSetUpAgainFromTheOptionsAsTheyAreNowButNotWhileOpen)
{
    MemorySettingsStore settings;
    Options options;
    options.ComPortNumber = QStringLiteral("2");
    FakeSerialLineFactory factory;
    const std::unique_ptr<SerialLine> line = makeToolLine(factory, options, settings);
    // The threshold is changed by hand, so the check below shows that setUpToolLine resets it.
    line->setReceiveThreshold(1);

    options.ComPortNumber = QStringLiteral("7");
    storeBaudIndex(settings, QStringLiteral("5"));
    // setUpToolLine reads the options and the store at call time. Port 7 and index 5 (38400) take
    // effect, and the threshold goes back to a frame length.
    ASSERT_TRUE(setUpToolLine(*line, options, settings, {}));
    EXPECT_EQ(line->portNumber(), 7);
    EXPECT_EQ(line->lineSettings(), (LineSettings{38400, 'N', 8, 1}));
    EXPECT_EQ(line->receiveThreshold(), kOrlexFrameLength);

    ASSERT_EQ(line->open(), OpenResult::Opened);
    options.ComPortNumber = QStringLiteral("8");
    // On an open line it returns false and changes nothing: the port and rate stay as set before.
    EXPECT_FALSE(setUpToolLine(*line, options, settings, {}));
    EXPECT_EQ(line->portNumber(), 7);
    EXPECT_EQ(line->lineSettings().baudRate, 38400);
}

TEST(ToolLineTest, AToolMayTakeItsPortFromTheStoreInstead)
{
    struct Case
    {
        std::optional<const char*> stored; // nothing: the key is missing
        int port;
    };
    // With storedPortNumber set, the port comes from Communication/Commport under the same number
    // rules. " 2.5" gives 2, "&HA" gives 10, and a missing key or non-numeric text gives 0.
    const Case cases[] = {
        {std::nullopt, 0},
        {"5", 5},
        {" 2.5", 2},
        {"x", 0},
        {"&HA", 10},
    };
    Options options;
    options.ComPortNumber = QStringLiteral("3");
    ToolLineSetup fromStore;
    fromStore.storedPortNumber = true;
    FakeSerialLineFactory factory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(missing)"));
        MemorySettingsStore settings;
        if (c.stored) {
            settings.setValue(
                QStringLiteral("Communication"), QStringLiteral("Commport"), QString::fromLatin1(*c.stored));
        }
        EXPECT_EQ(toolStoredPortNumber(settings), c.port);
        EXPECT_EQ(makeToolLine(factory, options, settings, fromStore)->portNumber(), c.port);
        // Without that flag, ComPortNumber's 3 is used whatever the store holds.
        EXPECT_EQ(makeToolLine(factory, options, settings)->portNumber(), 3);
    }
}
