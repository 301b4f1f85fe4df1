/*
 * Exercises QtSerialLine on a pseudo-terminal whose device the fixture maps to COM3 in an
 * in-memory settings store before each test builds a line. Tests open by COM number, write bytes
 * the far side reads unchanged, wait for input through waitUntil and count signals with
 * QSignalSpy. They then check the receive threshold, flushing, occupancy between two lines and
 * against other programs, hang-up handling and the lock file the line leaves for others. Free
 * tests cover the COM-to-device mapping and SerialLock's naming and living-holder rules.
 */
#include "platform/conversions.h"
#include "platform/qt_serial_line.h"
#include "platform/serial_lock.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/pty_pair.h"
#include "tests/support/test_util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The number of a process that has ended (and was reaped).
qint64 endedProcess()
{
    QProcess done;
    done.start(QStringLiteral("true"), {});
    done.waitForFinished();
    // Falls back to a fixed number when no positive process number is reported for the finished
    // process.
    return done.processId() > 0 ? done.processId() : 999999;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ASSERT in a void helper returns only from the helper, so the calling test goes on after a
    // failed open with the failure recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The process number as a serial lock file holds it: ten characters, right-aligned, a line end.
QByteArray lockText(qint64 pid)
{
    // For process 1234 this gives six spaces, "1234" and a newline: eleven bytes.
    return QByteArray::number(pid).rightJustified(10, ' ') + '\n';
}

} // namespace

class QtSerialLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a terminal.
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
    // All seven bytes arrive exactly as sent, the CR and LF included, so the line translates no
    // line ends.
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
    // Ten bytes stay under the threshold of 16; the wait's result is not checked, the counts below
    // are.
    waitUntil([&] { return line.bytesAvailable() >= 10; }, 1000);
    EXPECT_EQ(line.bytesAvailable(), 10);
    EXPECT_EQ(received.count(), 0);

    // 10 plus 6 reaches 16, so exactly one event is expected.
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
    // 20 bytes already wait when the threshold drops to 16; the event must not be raised inside
    // this call, only later from the event loop.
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
    // The seven buffered bytes are dropped without being read.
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
    // Once the first line lets go, the same second line object opens, so occupancy is checked
    // again on each open.
    EXPECT_EQ(second.open(), OpenResult::Opened);
}

TEST_F(QtSerialLineTest, AMissingDeviceFailsButNotAsOccupied)
{
    // COM9 is mapped to a path that does not exist.
    settings.setValue(QStringLiteral("Ports"), QStringLiteral("COM9"), QStringLiteral("/dev/does-not-exist-varnic"));
    QtSerialLine line(settings);
    line.setPortNumber(9);
    EXPECT_EQ(line.open(), OpenResult::Failed);
    // A device that cannot be opened reports ErrInvalidPortNumber, not ErrPortAlreadyOpen.
    EXPECT_EQ(line.errorNumber(), ErrInvalidPortNumber);
    EXPECT_FALSE(line.isOpen());
}

TEST_F(QtSerialLineTest, ThePortNumberCannotChangeWhileOpen)
{
    QtSerialLine line(settings);
    ASSERT_TRUE(line.setPortNumber(3));
    ASSERT_EQ(line.open(), OpenResult::Opened);
    // A change while open is refused with false and the port stays 3.
    EXPECT_FALSE(line.setPortNumber(4));
    EXPECT_EQ(line.portNumber(), 3);
}

TEST_F(QtSerialLineTest, AHungUpDeviceIsReportedLostOnceAndClosedWithoutAWrite)
{
    // The far side goes away while the program only listens, as when an adapter is pulled from
    // a sniffing tool: the line reports it by itself, closes, and the port cannot open again.
    QtSerialLine line(settings);
    ASSERT_TRUE(line.setPortNumber(3));
    ASSERT_EQ(line.open(), OpenResult::Opened);
    QSignalSpy lost(&line, &SerialLine::lineError);
    // Closing the master end hangs up the terminal the line holds.
    pty.closeMaster();
    ASSERT_TRUE(waitUntil([&] { return !lost.isEmpty(); }, 3000));
    // Handling pending events after the first report lets any second report arrive before the
    // count of exactly one is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(lost.size(), 1);
    // The first argument of the first signal carries the LineError.
    EXPECT_EQ(lost.constFirst().constFirst().value<LineError>(), LineError::DeviceLost);
    EXPECT_FALSE(line.isOpen());
    // Once lost, the port no longer opens and gives the same error as a missing device.
    EXPECT_EQ(line.open(), OpenResult::Failed);
    EXPECT_EQ(line.errorNumber(), ErrInvalidPortNumber);
}

TEST(SerialLineTest, UnmappedComNumbersUseTheStandardDevices)
{
    MemorySettingsStore settings;
    // Without a Ports entry COM n names /dev/ttyS(n-1): COM1 gives ttyS0, COM16 gives ttyS15.
    EXPECT_EQ(devicePathForPort(settings, 1), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(devicePathForPort(settings, 16), QStringLiteral("/dev/ttyS15"));
    // A Ports entry for the COM key takes precedence over the standard name.
    settings.setValue(QStringLiteral("Ports"), QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(devicePathForPort(settings, 2), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(lineSettingsText({19200, 'E', 8, 1}), QStringLiteral("19200,E,8,1"));
}

TEST(SerialLockTest, NamesTheLockFileAsOtherSerialProgramsDo)
{
    // The lock name is LCK.. followed by the device's name; for a device in a subfolder the slash
    // becomes an underscore and the bare last name is listed second.
    EXPECT_EQ(SerialLock::lockNames(QStringLiteral("/dev/ttyUSB0")), QStringList{QStringLiteral("LCK..ttyUSB0")});
    EXPECT_EQ(SerialLock::lockNames(QStringLiteral("/dev/pts/3")),
        (QStringList{QStringLiteral("LCK..pts_3"), QStringLiteral("LCK..3")}));
    EXPECT_EQ(SerialLock::defaultFolders(), (QStringList{QStringLiteral("/var/lock"), QStringLiteral("/run/lock")}));
}

TEST(SerialLockTest, ALockOfALivingProcessIsHonouredAndNoOtherLock)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The parent process is alive while the test runs and is not this program.
    const qint64 living = getppid();
    const qint64 ended = endedProcess();
    // Only a decimal process number of another living process, padded or not, with further lines
    // or not, in the file named for the device, is expected to count as a holder; ended, textless,
    // binary, zero and own numbers and another device's file do not.
    const struct
    {
        const char* name;
        const char* file;
        QByteArray text;
        bool occupied;
    } cases[] = {
        {"a living process, padded as UUCP programs write it", "LCK..ttyUSB0", lockText(living), true},
        {"a living process, as the Qt serial port writes it", "LCK..ttyUSB0",
            QByteArray::number(living) + "\nminicom\nhost\n", true},
        {"a living process without a line end", "LCK..ttyUSB0", QByteArray::number(living), true},
        {"a process that has ended", "LCK..ttyUSB0", lockText(ended), false},
        {"no process number", "LCK..ttyUSB0", "locked\n", false},
        {"a binary process number", "LCK..ttyUSB0", QByteArray("\x01\x00\x00\x00", 4), false},
        {"process 0", "LCK..ttyUSB0", lockText(0), false},
        {"this program", "LCK..ttyUSB0", lockText(QCoreApplication::applicationPid()), false},
        {"another device", "LCK..ttyUSB1", lockText(living), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.file));
        writeFile(path, c.text);
        const std::optional<qint64> holder =
            SerialLock::livingHolder(QStringLiteral("/dev/ttyUSB0"), {QStringLiteral("/nonexistent"), folder.path()});
        EXPECT_EQ(holder.has_value(), c.occupied);
        if (c.occupied) {
            EXPECT_EQ(*holder, living);
        }
        // Looking never removes or changes a lock.
        EXPECT_EQ(fileBytes(path), c.text);
        // Removing the file keeps each case from seeing the one before.
        QFile::remove(path);
    }
}

// The program beside another program that holds the same terminal: a lock file in the lock
// folder, exclusive mode or a whole-file lock on the device. Each is reported as occupied, also
// to root (whom the kernel lets open an exclusive terminal), and the holder's lock stays.
TEST_F(QtSerialLineTest, APortHeldByAnotherProgramIsOccupied)
{
    // The lock name comes from the resolved device path, with any symbolic link followed.
    const QString device = QFileInfo(pty.terminalPath()).canonicalFilePath();
    // This descriptor plays the other program; it stays open through every case and is closed at
    // the end.
    const int holder = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    const QString lockFile = QStringLiteral("/run/lock/") + SerialLock::lockNames(device).first();

    const struct
    {
        const char* name;
        std::function<bool()> take;
        std::function<void()> release;
    } cases[] = {
        {"a lock file with a living process",
            [&] {
                // A case that cannot be set up here reports false and is skipped.
                if (!QFileInfo(QStringLiteral("/run/lock")).isWritable()) {
                    return false;
                }
                writeFile(lockFile, lockText(getppid()));
                return true;
            },
            [&] {
                EXPECT_EQ(fileBytes(lockFile), lockText(getppid())); // not removed, not replaced
                QFile::remove(lockFile);
            }},
        {"exclusive mode", [&] { return ::ioctl(holder, TIOCEXCL) == 0; }, [&] { ::ioctl(holder, TIOCNXCL); }},
        {"a whole-file lock", [&] { return ::flock(holder, LOCK_EX | LOCK_NB) == 0; },
            [&] { ::flock(holder, LOCK_UN); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.take()) {
            std::fprintf(stderr, "skipped: the port cannot be held this way here\n");
            continue;
        }
        // A fresh line for each case, so nothing from a previous case carries over.
        QtSerialLine line(settings);
        line.setPortNumber(3);
        EXPECT_EQ(line.open(), OpenResult::Occupied);
        EXPECT_EQ(line.errorNumber(), ErrPortAlreadyOpen);
        EXPECT_FALSE(line.isOpen());
        c.release();
        // After the release the same line opens, so the hold is looked for again on each open.
        EXPECT_EQ(line.open(), OpenResult::Opened);
    }
    ::close(holder);
}

// While the program holds a port, other serial programs see its lock: a lock file in the lock
// folder holding the program's number in ASCII on its first line.
TEST_F(QtSerialLineTest, AnOpenPortIsLockedForOtherPrograms)
{
    // The test looks for the lock file in /run/lock, so it is skipped where that folder cannot be
    // written.
    if (!QFileInfo(QStringLiteral("/run/lock")).isWritable()) {
        GTEST_SKIP() << "the lock folder is not writable here";
    }
    const QString device = QFileInfo(pty.terminalPath()).canonicalFilePath();
    const QString lockFile = QStringLiteral("/run/lock/") + SerialLock::lockNames(device).first();
    QtSerialLine line(settings);
    line.setPortNumber(3);
    ASSERT_EQ(line.open(), OpenResult::Opened);
    EXPECT_EQ(
        fileBytes(lockFile).split('\n').first().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
    line.close();
    // Closing removes the lock file.
    EXPECT_FALSE(QFile::exists(lockFile));
}
