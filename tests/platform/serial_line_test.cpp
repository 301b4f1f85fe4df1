#include "platform/conversions.h"
#include "platform/qt_serial_line.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/pty_pair.h"
#include "tests/support/test_util.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

class QtSerialLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        pty.mapPort(settings, 3);
    }

    MemorySettingsStore settings;
    PtyPair pty;
};

TEST_F(QtSerialLineTest, ComNumberOpensTheDeviceNamedInThePortsSetting)
{
    QtSerialLine line(settings);
    line.setPortNumber(3);
    line.setLineSettings({19200, 'E', 8, 1});
    ASSERT_EQ(line.open(), OpenResult::Opened);
    EXPECT_TRUE(line.isOpen());
    line.write("\rhello\n");
    EXPECT_EQ(pty.readFromProgram(7), QByteArray("\rhello\n"));
}

TEST_F(QtSerialLineTest, RaisesTheReceiveEventOnlyOnceTheThresholdIsReached)
{
    QtSerialLine line(settings);
    line.setPortNumber(3);
    ASSERT_EQ(line.open(), OpenResult::Opened);
    line.setReceiveThreshold(16);
    QSignalSpy received(&line, &SerialLine::dataReceived);

    ASSERT_TRUE(pty.writeToProgram(QByteArray(10, 'a')));
    waitUntil([&] { return line.bytesAvailable() >= 10; }, 1000);
    EXPECT_EQ(line.bytesAvailable(), 10);
    EXPECT_EQ(received.count(), 0);

    ASSERT_TRUE(pty.writeToProgram(QByteArray(6, 'b')));
    ASSERT_TRUE(waitUntil([&] { return received.count() > 0; }));
    EXPECT_EQ(received.count(), 1);
    EXPECT_EQ(line.readAll(), QByteArray(10, 'a') + QByteArray(6, 'b'));
    EXPECT_EQ(line.bytesAvailable(), 0);
}

TEST_F(QtSerialLineTest, InputAlreadyWaitingRaisesTheEventFromTheEventLoopNotInsideTheCall)
{
    QtSerialLine line(settings);
    line.setPortNumber(3);
    ASSERT_EQ(line.open(), OpenResult::Opened);
    QSignalSpy received(&line, &SerialLine::dataReceived);
    ASSERT_TRUE(pty.writeToProgram(QByteArray(20, 'x')));
    ASSERT_TRUE(waitUntil([&] { return line.bytesAvailable() == 20; }));
    line.setReceiveThreshold(16);
    EXPECT_EQ(received.count(), 0);
    ASSERT_TRUE(waitUntil([&] { return received.count() > 0; }));
    EXPECT_EQ(received.count(), 1);
}

TEST_F(QtSerialLineTest, FlushEmptiesTheInput)
{
    QtSerialLine line(settings);
    line.setPortNumber(3);
    ASSERT_EQ(line.open(), OpenResult::Opened);
    ASSERT_TRUE(pty.writeToProgram("garbage"));
    ASSERT_TRUE(waitUntil([&] { return line.bytesAvailable() == 7; }));
    line.flushInput();
    EXPECT_EQ(line.bytesAvailable(), 0);
    EXPECT_EQ(line.readAll(), QByteArray());
}

TEST_F(QtSerialLineTest, ASecondOpenOfTheSamePortFailsAsOccupied)
{
    QtSerialLine first(settings);
    QtSerialLine second(settings);
    first.setPortNumber(3);
    second.setPortNumber(3);
    ASSERT_EQ(first.open(), OpenResult::Opened);
    EXPECT_EQ(second.open(), OpenResult::Occupied);
    EXPECT_EQ(second.errorNumber(), ErrPortAlreadyOpen);
    // The failed line's close must not release the first line's hold on the port.
    second.close();
    EXPECT_EQ(second.open(), OpenResult::Occupied);
    first.close();
    EXPECT_EQ(second.open(), OpenResult::Opened);
}

TEST_F(QtSerialLineTest, AMissingDeviceFailsButNotAsOccupied)
{
    settings.setValue(QStringLiteral("Ports"), QStringLiteral("COM9"), QStringLiteral("/dev/does-not-exist-varnic"));
    QtSerialLine line(settings);
    line.setPortNumber(9);
    EXPECT_EQ(line.open(), OpenResult::Failed);
    EXPECT_EQ(line.errorNumber(), ErrInvalidPortNumber);
    EXPECT_FALSE(line.isOpen());
}

TEST_F(QtSerialLineTest, ThePortNumberCannotChangeWhileOpen)
{
    QtSerialLine line(settings);
    ASSERT_TRUE(line.setPortNumber(3));
    ASSERT_EQ(line.open(), OpenResult::Opened);
    EXPECT_FALSE(line.setPortNumber(4));
    EXPECT_EQ(line.portNumber(), 3);
}

TEST(SerialLineTest, UnmappedComNumbersUseTheStandardDevices)
{
    MemorySettingsStore settings;
    EXPECT_EQ(devicePathForPort(settings, 1), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(devicePathForPort(settings, 16), QStringLiteral("/dev/ttyS15"));
    settings.setValue(QStringLiteral("Ports"), QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(devicePathForPort(settings, 2), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(lineSettingsText({19200, 'E', 8, 1}), QStringLiteral("19200,E,8,1"));
}
