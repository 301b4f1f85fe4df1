#include "platform/qt_serial_line.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/simulator_process.h"
#include "tests/support/test_util.h"

#include <gtest/gtest.h>

namespace {

constexpr int kCom = 9;

// The frames below carry CRCs worked out by hand (CRC-16/XMODEM over the 10 bytes from the
// type byte on), so the simulator is checked against the bus, not against itself.
class ControllerSimTest : public ::testing::Test
{
protected:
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
        line.readAll();
        line.write(request);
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
    EXPECT_EQ(exchange(QByteArray("\r\x01"
                                  "000990000"
                                  "9D60\n")),
        QByteArray("\r\x61"
                   "000990000"
                   "D677\n"));
}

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
    EXPECT_EQ(exchange(QByteArray("\r\x01"
                                  "500010000"
                                  "A063\n"),
                  16, 300),
        QByteArray());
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
    SimulatorProcess sim({QStringLiteral("--page-code"), QStringLiteral("F2")});
    EXPECT_FALSE(sim.start());
    EXPECT_NE(sim.errorText().indexOf(QStringLiteral("--page-code")), -1) << sim.errorText().toStdString();
}
