#include "platform/qt_serial_line.h"
#include "platform/qt_timer.h"
#include "protocol/orlex_driver.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/poll_rig.h"
#include "tests/support/simulator_process.h"
#include "tests/support/test_util.h"

#include <gtest/gtest.h>

namespace {

constexpr int kCom = 7;

// The polling engine with the Orlex driver on a real serial line to the simulator, as the main
// window runs them.
// The settings come first: the serial line reads its port mapping from them.
struct WithSettings
{
    MemorySettingsStore settings;
};

class OrlexPollingTest : public ::testing::Test, protected WithSettings, protected PollRig<QtSerialLine, QtTimer>
{
protected:
    OrlexPollingTest()
        : PollRig(settings)
        , sim({QStringLiteral("--data"), fixturePath(QStringLiteral("orlex_controller.dat")),
              QStringLiteral("--address"), QStringLiteral("0"), QStringLiteral("--page-code"),
              QStringLiteral("F1=4321")})
        , driver(engine, settings)
    {
        engine.setDriver(kProtocolOrlex, &driver);
        options.opt_Protocol = kProtocolOrlex;
        settings.setValue(QStringLiteral("PageWriteCodes"), QStringLiteral("F1"), QStringLiteral("4321"));
    }

    void SetUp() override
    {
        ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
        sim.mapPort(settings, kCom);
        ASSERT_TRUE(comm.setPortNumber(kCom));
    }

    LocationRecord& add(int index, int locationKind, const QString& address, int storageType, int representation)
    {
        LocationRecord& r = place(index, QStringLiteral("L") + QString::number(index));
        r.Specification = locationKind;
        r.Address = address;
        r.StorageType = storageType;
        r.Representation = representation;
        return r;
    }

    bool shows(int index, const QString& text, int timeoutMs = 3000)
    {
        return waitUntil([&] { return view.valueText(index) == text; }, timeoutMs);
    }

    SimulatorProcess sim;
    OrlexDriver driver;
};

} // namespace

TEST_F(OrlexPollingTest, PollsClassAndMemoryLocationsAndReadsAWriteBack)
{
    add(1, 1, QStringLiteral("0001"), 3, 1);
    add(2, 1, QStringLiteral("0002"), 1, 0).SelectByte = 1;
    add(3, 1, QStringLiteral("0010"), 4, 0).Class = 3;
    add(4, 0, QStringLiteral("F1A0"), 3, 1);
    add(5, 0, QStringLiteral("F200"), 1, 0);
    add(6, 1, QStringLiteral("0099"), 3, 1);
    add(7, 1, QStringLiteral("0001"), 3, 1).ScanControl = 1;

    engine.Start();
    ASSERT_TRUE(engine.CommActive) << prompts.lastMessage().text.toStdString();
    view.clearValueLog(); // Start empties every box
    EXPECT_TRUE(shows(1, QStringLiteral("1234")));
    EXPECT_TRUE(shows(2, QStringLiteral("255")));
    EXPECT_TRUE(shows(3, QStringLiteral("-32768")));
    EXPECT_TRUE(shows(4, QStringLiteral("1234")));
    EXPECT_TRUE(shows(5, QStringLiteral("5")));
    EXPECT_TRUE(shows(6, QStringLiteral("can not read")));
    // A few more cycles: the scanning-disabled location is never asked for.
    EXPECT_TRUE(waitUntil([&] { return view.valueLog().count(QStringLiteral("1=1234")) >= 4; }));
    for (const QString& entry : view.valueLog()) {
        EXPECT_FALSE(entry.startsWith(QStringLiteral("7="))) << entry.toStdString();
    }

    // The value write of a memory word, as the screen makes it: two frames, then a read-back.
    tick.stop();
    msgTimeout.stop();
    engine.message_received = false;
    view.clearValueLog();
    driver.writeValue(4, QStringLiteral("5678"));
    tick.setEnabled(true);
    watchdog.setEnabled(true);
    EXPECT_TRUE(shows(4, QStringLiteral("5678")));
    EXPECT_TRUE(view.valueLog().contains(QStringLiteral("4=-")));
    EXPECT_TRUE(prompts.boxes().isEmpty());

    engine.Stop();
    EXPECT_FALSE(comm.isOpen());
}
