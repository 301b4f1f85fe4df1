#include "platform/qt_serial_line.h"
#include "platform/qt_timer.h"
#include "protocol/varnic_driver.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/poll_rig.h"
#include "tests/support/pty_pair.h"
#include "tests/support/test_util.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <ctime>

namespace {

constexpr int kCom = 12;

QByteArray byteReply(const char* data)
{
    return QByteArray("\x04\x05") + "0100" + data + "00" + '\x03';
}

} // namespace

// The adapter is pulled while polling runs over the real serial path: polling stops with one
// box, the port is closed, and the program neither crashes nor spins.
TEST(VanishedPortTest, PullingTheLineStopsPollingWithOneMessage)
{
    PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    MemorySettingsStore settings;
    pty.mapPort(settings, kCom);
    PollRig<QtSerialLine, QtTimer> rig(settings);
    ASSERT_TRUE(rig.comm.setPortNumber(kCom));
    VarnicDriver driver(rig.engine);
    rig.engine.setDriver(kProtocolVarnic, &driver);
    rig.options.opt_Protocol = kProtocolVarnic;
    rig.options.sld_MsgTimeout = 1;
    LocationRecord& r = rig.place(1, QStringLiteral("Temp"));
    r.Specification = 0;
    r.Address = QStringLiteral("0100");
    r.StorageType = 1;
    r.Representation = 1;

    rig.engine.Start();
    ASSERT_TRUE(rig.engine.CommActive);
    ASSERT_EQ(pty.readFromProgram(9).size(), 9);
    ASSERT_TRUE(pty.writeToProgram(byteReply("2A")));
    ASSERT_TRUE(waitUntil([&] { return rig.view.valueText(1) == QStringLiteral("2A"); }));

    pty.closeMaster();
    ASSERT_TRUE(waitUntil([&] { return !rig.prompts.boxes().isEmpty(); }, 5000));
    EXPECT_FALSE(rig.engine.CommActive);
    EXPECT_FALSE(rig.comm.isOpen());
    // Nothing more happens: no second box, and the event loop idles rather than spins.
    const std::clock_t cpuBefore = std::clock();
    QElapsedTimer wall;
    wall.start();
    QEventLoop idle;
    QTimer::singleShot(700, &idle, &QEventLoop::quit);
    idle.exec();
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    EXPECT_LT(cpuMs, 0.5 * static_cast<double>(wall.elapsed()));
    ASSERT_EQ(rig.prompts.boxes().size(), 1);
    EXPECT_EQ(rig.prompts.lastMessage().text,
        QStringLiteral("Communication port 12 is no longer available.\r\nCommunication is stopped."));
    EXPECT_EQ(rig.view.panelText(4), QStringLiteral("Communication Stopped"));
    // What was read before the line went stays on the screen.
    EXPECT_EQ(rig.view.valueText(1), QStringLiteral("2A"));

    // Starting again while the line is still gone is refused with a box of its own.
    rig.prompts.clear();
    rig.engine.Start();
    EXPECT_FALSE(rig.engine.CommActive);
    ASSERT_EQ(rig.prompts.boxes().size(), 1);
    EXPECT_EQ(rig.prompts.lastMessage().text.toStdString(),
        "Internal System Error # 8002 occured, please contact distributor. Communication is stopped");
}
