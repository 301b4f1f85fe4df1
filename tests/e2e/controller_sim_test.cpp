/*
 * Tests the controller simulator by exchanging raw frames with it over a real serial line. The
 * cases cover class reads, unknown IDs, memory reads and writes gated by page codes, frames for
 * other addresses, corrupt frames and leading noise, and range-checked parameter writes. Start-up
 * refusals of bad options and bad data lines are also tested. Each fixture starts a
 * SimulatorProcess with its own options and maps kCom to it in in-memory settings. SetUp then
 * opens the line, and every exchange clears the line before sending and waits for a 16-byte reply.
 */
#include "platform/qt_serial_line.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/simulator_process.h"
#include "tests/support/test_util.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kCom = 9;

// The frames below carry CRCs worked out by hand (CRC-16/XMODEM over the 10 bytes from the
// type byte on), so the simulator is checked against the bus, not against itself.
class ControllerSimTest : public ::testing::Test
{
protected:
    // The simulator answers at bus addresses 0 and 1, with a single page code.
    ControllerSimTest()
        : sim({QStringLiteral("--data"), fixturePath(QStringLiteral("orlex_controller.dat")),
              QStringLiteral("--address"), QStringLiteral("0"), QStringLiteral("--address"), QStringLiteral("1"),
              QStringLiteral("--page-code"), QStringLiteral("F1=4321")})
        , line(settings)
    {}

    void SetUp() override
    {
        ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
        sim.mapPort(settings, kCom);
        ASSERT_TRUE(line.setPortNumber(kCom));
        ASSERT_EQ(line.open(), OpenResult::Opened);
    }

    // Sends a request and collects what comes back within `waitMs`.
    QByteArray exchange(const QByteArray& request, int expected = 16, int waitMs = 2000)
    {
        // Drops stale bytes so only this request's answer is returned.
        line.readAll();
        line.write(request);
        // Whatever has arrived when the wait ends is returned, possibly fewer bytes than
        // `expected`, so a silent simulator yields an empty array.
        waitUntil([&] { return line.bytesAvailable() >= expected; }, waitMs);
        return line.readAll();
    }

    MemorySettingsStore settings;
    SimulatorProcess sim;
    QtSerialLine line;
};

} // namespace

TEST_F(ControllerSimTest, AnswersClassReadsAndUnknownIds)
{
    EXPECT_EQ(exchange(QByteArray("\r\x01"
                                  "000010000D7AF\n")),
        QByteArray("\r\x11"
                   "000011234"
                   "4E3A\n"));
    // An ID that the data file lacks is answered with type 0x61, echoing the request's characters.
    EXPECT_EQ(exchange(QByteArray("\r\x01"
                                  "000990000"
                                  "9D60\n")),
        QByteArray("\r\x61"
                   "000990000"
                   "D677\n"));
}

// A read, a write under the page code, and the same read again show that the write took effect.
TEST_F(ControllerSimTest, ReadsAndWritesMemoryThroughPageCodes)
{
    EXPECT_EQ(exchange(QByteArray("\r\x07"
                                  "1FFABF1A0C06C\n")),
        QByteArray("\r\x17"
                   "1FFAB1234"
                   "304D\n"));
    EXPECT_EQ(exchange(QByteArray("\r\x87"
                                  "14321A056"
                                  "5C5A\n")),
        QByteArray("\r\x97"
                   "14321A056"
                   "C8CC\n"));
    EXPECT_EQ(exchange(QByteArray("\r\x07"
                                  "1FFABF1A0C06C\n")),
        QByteArray("\r\x17"
                   "1FFAB1256"
                   "BAA9\n"));
    // A code no page has is an unknown data ID.
    EXPECT_EQ(exchange(QByteArray("\r\x87"
                                  "19999A056"
                                  "38FF\n")),
        QByteArray("\r\x67"
                   "19999A056"
                   "97DC\n"));
}

TEST_F(ControllerSimTest, IgnoresOtherAddressesAndFlagsCorruptFrames)
{
    // No reply is expected for this frame's address, so the wait is cut to 300 ms and the result
    // must be empty.
    EXPECT_EQ(exchange(QByteArray("\r\x01"
                                  "500010000"
                                  "A063\n"),
                  16, 300),
        QByteArray());
    // The same frame as the first test's read with its last CRC character changed; the reply is a
    // full frame of type 0x21.
    const QByteArray corrupt = exchange(QByteArray("\r\x01"
                                                   "000010000D7AE\n"));
    ASSERT_EQ(corrupt.size(), 16);
    EXPECT_EQ(static_cast<uint8_t>(corrupt.at(1)), 0x21);
    // Noise before a frame does not stop the frame from being answered.
    EXPECT_EQ(exchange(QByteArray("xx\n\r\x01"
                                  "000010000D7AF\n")),
        QByteArray("\r\x11"
                   "000011234"
                   "4E3A\n"));
}

TEST(ControllerSimStartTest, RefusesBadOptionsWithAMessage)
{
    // The option has a page but no code after it, and start-up fails with a message naming the
    // option.
    SimulatorProcess sim({QStringLiteral("--page-code"), QStringLiteral("F2")});
    EXPECT_FALSE(sim.start());
    EXPECT_NE(sim.errorText().indexOf(QStringLiteral("--page-code")), -1) << sim.errorText().toStdString();
}

namespace {

// A controller of parameters: class-5 items, one with a range, and an EEPROM page with a
// write code (tests/support/fixtures/parameter_target.dat).
class ControllerSimParameterTest : public ::testing::Test
{
protected:
    // Page 80 is given the write code 4D2A.
    ControllerSimParameterTest()
        : sim({QStringLiteral("--data"), fixturePath(QStringLiteral("parameter_target.dat")),
              QStringLiteral("--page-code"), QStringLiteral("80=4D2A")})
        , line(settings)
    {}

    void SetUp() override
    {
        ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
        sim.mapPort(settings, kCom);
        ASSERT_TRUE(line.setPortNumber(kCom));
        ASSERT_EQ(line.open(), OpenResult::Opened);
    }

    // Sends the frame of `type` and `text` and returns the reply's frame.
    QByteArray ask(uint8_t type, const char* text)
    {
        line.readAll();
        line.write(orlexTestFrame(type, text));
        waitUntil([&] { return line.bytesAvailable() >= 16; }, 2000);
        return line.readAll();
    }

    MemorySettingsStore settings;
    SimulatorProcess sim;
    QtSerialLine line;
};

} // namespace

TEST_F(ControllerSimParameterTest, RefusesAWriteOutOfRangeAndKeepsTheValue)
{
    // The rejected write gets type 0x45, and the read that follows still returns the old value.
    EXPECT_EQ(ask(0x85, "001240011"), orlexTestFrame(0x45, "001240011"));
    EXPECT_EQ(ask(0x05, "001240000"), orlexTestFrame(0x15, "001240009"));
    EXPECT_EQ(ask(0x85, "001240010"), orlexTestFrame(0x95, "001240010"));
    EXPECT_EQ(ask(0x05, "001240000"), orlexTestFrame(0x15, "001240010"));
    // An item without a range takes any word; an unknown one is refused.
    EXPECT_EQ(ask(0x85, "00125FFFB"), orlexTestFrame(0x95, "00125FFFB"));
    // Both writes and reads of an unknown ID get type 0x65.
    EXPECT_EQ(ask(0x85, "001990001"), orlexTestFrame(0x65, "001990001"));
    EXPECT_EQ(ask(0x05, "001990000"), orlexTestFrame(0x65, "001990000"));
}

TEST_F(ControllerSimParameterTest, WritesEepromBytesUnderThePageCode)
{
    // The write framed with code 4D2A is acknowledged, and the following EEPROM read returns the
    // written byte.
    EXPECT_EQ(ask(0x87, "04D2A1199"), orlexTestFrame(0x97, "04D2A1199"));
    EXPECT_EQ(ask(0x07, "0FFAB8011"), orlexTestFrame(0x17, "0FFAB0099"));
    // Another page's code is no code of page 80.
    EXPECT_EQ(ask(0x87, "043211199"), orlexTestFrame(0x67, "043211199"));
}

TEST(ControllerSimStartTest, RefusesABadLimitLineNamingIt)
{
    QTemporaryDir dir;
    // The data file's first line is accepted, and its second, a limit line, is the one rejected.
    const QString data = writeLines(
        dir, QStringLiteral("bad.dat"), {QStringLiteral("0001, 5, 0000"), QStringLiteral("limit 0001, 5, 9")});
    SimulatorProcess sim({QStringLiteral("--data"), data});
    EXPECT_FALSE(sim.start());
    EXPECT_NE(sim.errorText().indexOf(QStringLiteral("bad.dat line 2")), -1) << sim.errorText().toStdString();
}
