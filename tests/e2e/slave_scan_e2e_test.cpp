/*
 * Runs the slave scan window against a simulator that answers at addresses 3 and A, over a real
 * serial line, with timers that fire ten times sooner than asked. The first test waits for one
 * round over addresses 0 to 15. It expects "-" with empty fields on every address but the two
 * found ones, and type and version texts on those two. It also checks that closing the window
 * closes its line. The second test drives the simulator directly with hand-built frames to show
 * that each address keeps its own items.
 */
#include "platform/qt_serial_line.h"
#include "platform/qt_serial_line_factory.h"
#include "platform/qt_timer.h"
#include "platform/timer_factory.h"
#include "service/frm_scan_slaves.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/simulator_process.h"
#include "tests/support/test_util.h"
#include "tests/support/tool_services_fakes.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

constexpr int kCom = 11;

// Real timers that run ten times faster than asked, so a round over a bus of mostly empty
// addresses (2.5 s each) takes seconds. They report the interval they were given.
class FastTimer : public Timer
{
public:
    // The inner timer's timeout is passed on as this timer's own signal, so users connect to the
    // FastTimer.
    FastTimer() { connect(&m_timer, &Timer::timeout, this, &Timer::timeout); }
    void start(int milliseconds) override
    {
        m_interval = milliseconds;
        // A 2500 ms start runs for 250 ms, while interval() still reports 2500. Integer division
        // turns anything under 10 ms into 0.
        m_timer.start(milliseconds / 10);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    int interval() const override { return m_interval; }
    void setInterval(int milliseconds) override
    {
        m_interval = milliseconds;
        m_timer.setInterval(milliseconds / 10);
    }

private:
    QtTimer m_timer;
    int m_interval = 0;
};

class FastTimerFactory : public TimerFactory
{
public:
    std::unique_ptr<Timer> makeTimer() override { return std::make_unique<FastTimer>(); }
};

class SlaveScanE2eTest : public ::testing::Test
{
protected:
    // Two --address arguments make the simulator answer at two addresses, 3 and A, which is row
    // 10.
    SlaveScanE2eTest()
        : sim({QStringLiteral("--data"), fixturePath(QStringLiteral("scan_bus.dat")), QStringLiteral("--address"),
              QStringLiteral("3"), QStringLiteral("--address"), QStringLiteral("A")})
        , lines(fakes.settings)
    {
        // This is the port number that SetUp maps to the simulator.
        fakes.options.ComPortNumber = QString::number(kCom);
    }

    void SetUp() override
    {
        ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
        sim.mapPort(fakes.settings, kCom);
    }

    ToolServices services()
    {
        return {fakes.settings, fakes.prompts, fakes.fileDialogs, fakes.dialogs, fakes.clock, fakes.printing,
            fakes.random, fakes.options, fakes.locations, fakes.screen, fakes.host, lines, timers};
    }

    ToolServicesFakes fakes;
    SimulatorProcess sim;
    QtSerialLineFactory lines;
    FastTimerFactory timers;
};

// Gives the four text fields of one address row: type, two versions and EEPROM.
QStringList row(const frm_ScanSlaves& window, int address)
{
    const auto i = static_cast<size_t>(address);
    return {window.txtType[i]->text(), window.txtLuP[i]->text(), window.txtHuP[i]->text(), window.txtEEPROM[i]->text()};
}

} // namespace

TEST_F(SlaveScanE2eTest, FindsTheSimulatorsControllersAndMarksTheOtherAddresses)
{
    ToolServices s = services();
    frm_ScanSlaves window(s);
    window.show();

    const QStringList absent{QStringLiteral("-"), QString(), QString(), QString()};
    const auto roundDone = [&] {
        for (int address = 0; address < 16; ++address) {
            if (address != 3 && address != 10 && row(window, address) != absent) {
                return false;
            }
        }
        // A found row counts as done once its EEPROM field no longer holds a single space.
        return row(window, 3).constLast() != QStringLiteral(" ") && row(window, 10).constLast() != QStringLiteral(" ");
    };
    ASSERT_TRUE(waitUntil(roundDone, 20000))
        << row(window, 3).join(u'|').toStdString() << " / " << row(window, 10).join(u'|').toStdString();
    EXPECT_EQ(row(window, 3), (QStringList{"Q5101AM1234", "1.05", "2.23", "3.00"}));
    EXPECT_EQ(row(window, 10), (QStringList{"Q5105BD65535", "1.05", "2.23", "3.00"}));
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());

    window.close();
    EXPECT_FALSE(window.scan().line().isOpen());
}

TEST_F(SlaveScanE2eTest, AnAddressOfItsOwnKeepsItsWrittenItems)
{
    QtSerialLine line(fakes.settings);
    ASSERT_TRUE(line.setPortNumber(kCom));
    ASSERT_EQ(line.open(), OpenResult::Opened);
    // Stale bytes are dropped before each request. The wait's result is ignored, so a timeout
    // returns whatever has arrived, possibly nothing.
    const auto exchange = [&](uint8_t type, const QByteArray& text, int waitMs = 2000) {
        line.readAll();
        line.write(orlexTestFrame(type, text));
        waitUntil([&] { return line.bytesAvailable() >= 16; }, waitMs);
        return line.readAll();
    };
    // The text is an address character, a four-digit hex ID and four hex data digits. A write of
    // 0102 at address A is echoed back.
    EXPECT_EQ(exchange(0x81, "A14D90102"), orlexTestFrame(0x91, "A14D90102"));
    // Reading A back gives the 0102 just written.
    EXPECT_EQ(exchange(0x01, "A14D90000"), orlexTestFrame(0x11, "A14D90102"));
    // Address 3 still gives its own value for the same ID, so the write to A did not reach it.
    EXPECT_EQ(exchange(0x01, "314D90000"), orlexTestFrame(0x11, "314D904D2"));
    EXPECT_EQ(exchange(0x01, "5003D0000", 300), QByteArray()) << "no controller at address 5";
}
