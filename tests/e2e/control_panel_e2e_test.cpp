/*
 * Checks the controller simulator's answers to the control panel's items over a real serial line,
 * then drives the whole program against it. The program is an Application on in-memory settings
 * and fake prompts, file dialogs, launcher and printing. Its Tools action opens the Customer
 * Control Panel modally, so the work on the panel is queued with a zero timer before the action is
 * triggered. That work then runs inside the panel's own loop and fills a PanelReadings. The
 * assertions read the PanelReadings only after trigger() has returned.
 */
#include "app/application.h"
#include "model/setting_keys.h"
#include "monitor/frm_main.h"
#include "platform/qt_serial_line.h"
#include "protocol/shared_helpers.h"
#include "service/frm_cont_panel.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_launcher.h"
#include "tests/support/fake_printing.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/simulator_process.h"
#include "tests/support/test_util.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The COM number that mapPort ties to the simulator in the settings; every line in this file is
// opened by this number.
constexpr int kCom = 9;
// The simulator and the program's settings get the same confirmation word, so Reset Error can
// succeed only when both sides agree.
const QString kWord = QStringLiteral("1A2B");

QStringList simulatorArguments()
{
    return {QStringLiteral("--data"), fixturePath(QStringLiteral("control_panel.dat")),
        QStringLiteral("--reset-confirmation"), kWord};
}

// The simulator's answers to the control panel's own items: the error history by entry, the
// Reset Error write checked against the confirmation word, and Heat Demand.
class ControlPanelSimTest : public ::testing::Test
{
protected:
    // Only the objects are built here; the simulator is started and the line opened in SetUp.
    ControlPanelSimTest()
        : sim(simulatorArguments())
        , line(settings)
    {}

    void SetUp() override
    {
        ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
        // The line is opened only after the port is mapped into the same settings object the line
        // was built on.
        sim.mapPort(settings, kCom);
        ASSERT_TRUE(line.setPortNumber(kCom));
        ASSERT_EQ(line.open(), OpenResult::Opened);
    }

    // Sends the request (type byte, then slave, ID and data) and returns the reply's type byte
    // and its ID and data characters.
    QByteArray ask(uint8_t type, const char* request)
    {
        // Clears leftovers from an earlier exchange, so the 16 bytes waited for belong to this
        // request.
        line.readAll();
        line.write(orlexTestFrame(type, request));
        // The wait's result is not checked; a short or missing reply is caught by the size test
        // below.
        waitUntil([&] { return line.bytesAvailable() >= 16; });
        const QByteArray reply = line.readAll();
        // The reply must be exactly 16 bytes and equal the frame that orlexTestFrame builds from
        // the reply's own type byte and nine characters. Any other difference therefore turns into
        // a "bad reply" text that the EXPECT shows.
        if (reply.size() != 16 || reply != orlexTestFrame(static_cast<uint8_t>(reply[1]), reply.mid(2, 9))) {
            return "bad reply: " + reply;
        }
        // The type byte goes out in hex without padding; for example, type 0x16 with 0036B002A
        // gives "16 0036B002A".
        return QByteArray::number(static_cast<uint8_t>(reply[1]), 16) + ' ' + reply.mid(2, 9);
    }

    MemorySettingsStore settings;
    SimulatorProcess sim;
    QtSerialLine line;
};

} // namespace

TEST_F(ControlPanelSimTest, AnswersTheErrorHistoryByEntry)
{
    EXPECT_EQ(ask(0x06, "0036B0500"), QByteArray("16 0036B002A"));
    EXPECT_EQ(ask(0x06, "003940000"), QByteArray("16 0039404D2"));
    // An entry the data file does not list is out of range.
    EXPECT_EQ(ask(0x06, "0036B0800"), QByteArray("46 0036B0800"));
}

// A write whose data differs from kWord is answered with type 0x43, and the value read afterwards
// is unchanged. Only the write carrying kWord gets 0x93, and the next read returns 0000.
TEST_F(ControlPanelSimTest, ResetsOnlyWithTheConfirmationWord)
{
    EXPECT_EQ(ask(0x01, "000320000"), QByteArray("11 000320C00"));
    EXPECT_EQ(ask(0x83, "000AB1A2C"), QByteArray("43 000AB1A2C"));
    EXPECT_EQ(ask(0x01, "000320000"), QByteArray("11 000320C00"));
    EXPECT_EQ(ask(0x83, "000AB1A2B"), QByteArray("93 000AB1A2B"));
    EXPECT_EQ(ask(0x01, "000320000"), QByteArray("11 000320000"));
}

// FFFF and 0000 are taken and read back; 1234 is answered with type 0x41 instead of 0x91.
TEST_F(ControlPanelSimTest, TakesAHeatDemandOfOnOrOff)
{
    EXPECT_EQ(ask(0x81, "0000EFFFF"), QByteArray("91 0000EFFFF"));
    EXPECT_EQ(ask(0x01, "0000E0000"), QByteArray("11 0000EFFFF"));
    EXPECT_EQ(ask(0x81, "0000E1234"), QByteArray("41 0000E1234"));
    EXPECT_EQ(ask(0x81, "0000E0000"), QByteArray("91 0000E0000"));
}

// A five-character word is rejected at start-up, and the error text names the option.
TEST(ControlPanelSimStartTest, RefusesABadConfirmationWord)
{
    SimulatorProcess sim({QStringLiteral("--reset-confirmation"), QStringLiteral("12345")});
    EXPECT_FALSE(sim.start());
    EXPECT_NE(sim.errorText().indexOf(QStringLiteral("--reset-confirmation")), -1) << sim.errorText().toStdString();
}

namespace {

// What the user saw in the panel, read while it was open.
struct PanelReadings
{
    QString captionAtOpen;
    // Starts true, so a run in which the panel was never seen fails the EXPECT_FALSE on it.
    bool portOpenAtOpen = true;
    QMap<QString, QString> boxes;
    QString statusHigh;
    QString configLow;
    bool heatDemandAccepted = false;
    bool resetAcknowledged = false;
    QString errorAfterReset;
    // Set when no panel is modal or a tab does not settle within 5 s; it is asserted before any
    // other reading.
    QString failure;
};

// The whole program against the simulator: the real tool windows, serial lines and timers.
class ControlPanelE2eTest : public ::testing::Test
{
protected:
    // The settings are written before the Application is built so the program finds the port, the
    // ID file path and the word from the start. panel.erc is copied next to where panel.ids is
    // expected.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("control_panel.erc")), dir.filePath("panel.erc")));
        SettingKeys::Commport.write(settings, QString::number(kCom));
        SettingKeys::OrlexIDDefPath.write(settings, dir.filePath(QStringLiteral("panel.ids")));
        SettingKeys::ResetConfirmation.write(settings, kWord);
        sim = std::make_unique<SimulatorProcess>(simulatorArguments());
        ASSERT_TRUE(sim->start()) << sim->errorText().toStdString();
        sim->mapPort(settings, kCom);

        Application::Services services;
        services.settings = &settings;
        services.prompts = &prompts;
        services.fileDialogs = &dialogs;
        services.launcher = &launcher;
        services.printing = &printing;
        app = std::make_unique<Application>(services);
        app->window().show();
    }

    // The program is destroyed before the simulator, so its windows and lines close while the
    // simulator process still exists.
    void TearDown() override
    {
        app.reset();
        sim.reset();
    }

    QTemporaryDir dir;
    MemorySettingsStore settings;
    FakePrompts prompts;
    FakeFileDialogs dialogs;
    FakeLauncher launcher;
    FakePrinting printing;
    std::unique_ptr<SimulatorProcess> sim;
    std::unique_ptr<Application> app;
};

// One character per box, in vector order, with 1 for a checked box; eight boxes might give
// 01011010.
QString bitsOf(const std::vector<QCheckBox*>& boxes)
{
    QString marks;
    for (const QCheckBox* box : boxes) {
        marks += box->isChecked() ? u'1' : u'0';
    }
    return marks;
}

// Works the panel as an engineer would, from inside its modal loop, and closes it.
void workThePanel(PanelReadings& seen)
{
    // This runs from the zero timer after the panel's modal loop has begun, so the panel should be
    // the active modal widget.
    auto* panel = qobject_cast<frm_ContPanel*>(QApplication::activeModalWidget());
    if (panel == nullptr) {
        seen.failure = QStringLiteral("no modal control panel");
        return;
    }
    seen.captionAtOpen = panel->windowTitle();
    // Read before any button is pressed; the test expects the panel to open without holding the
    // port.
    seen.portOpenAtOpen = panel->engine().line().isOpen();
    // Waits up to 5 s for the engine to stop waiting, and returns false on a timeout.
    const auto rests = [panel] { return waitUntil([panel] { return !panel->engine().waiting(); }, 5000); };
    // Selects the tab, presses its update button and waits, then copies the text of each named
    // QLineEdit into `seen.boxes`.
    const auto read = [&](int tab, QPushButton* update, const QStringList& boxes) {
        panel->SSTab1->setCurrentIndex(tab);
        update->click();
        if (!rests()) {
            seen.failure = QStringLiteral("tab %1 did not finish").arg(tab);
        }
        for (const QString& name : boxes) {
            seen.boxes.insert(name, panel->findChild<QLineEdit*>(name)->text());
        }
    };
    read(1, panel->cmdUpdateConfig, {"txtSafety(0)", "txtSafety(1)", "txtSafety(5)", "txtSafety(7)"});
    seen.configLow = bitsOf(panel->chk_configL);
    read(
        2, panel->cmdUpdateSensors, {"txt_sensor1_8bit", "txt_sensor1_temp", "txt_sensor1_16bit", "txt_sensor7_16bit"});
    read(3, panel->cmdUpdateError,
        {"txt_Error", "txt_ErrorDescription", "txt_ErrBufCode(5)", "txt_ErrBuffTime(0)", "txt_ErrBuffTime(2)"});
    read(4, panel->cmdUpdateStatistics, {"txt_BurnerSwitchings", "txt_HoursKerru3On", "txt_HoursDHWPump"});
    // The status tab is read last, after tabs 1 to 4.
    read(0, panel->cmdUpdateStatus,
        {"txt_FlameCurrentuA", "txt_FlameAD10bit", "txt_OSNumber", "txt_softwareversionROMLUP", "txt_LUPCRC",
            "txt_softwareversion_EEPROM"});
    seen.statusHigh = bitsOf(panel->chk_StatusH);

    // The waits' results are not checked here; the outcome is judged by the check boxes read
    // afterwards.
    panel->cmdHeadDemand->click();
    rests();
    seen.heatDemandAccepted = panel->chk_HeatDemand->isChecked();
    panel->cmdResetError->click();
    rests();
    seen.resetAcknowledged = panel->chk_Reset->isChecked();
    // Returns to the error tab and waits again before reading the error code left after the reset.
    panel->SSTab1->setCurrentIndex(3);
    rests();
    seen.errorAfterReset = panel->txt_Error->text();
    // Closing the panel ends its modal loop, so trigger() in the test returns.
    panel->close();
}

} // namespace

TEST_F(ControlPanelE2eTest, TheToolsItemOpensThePanelThatReadsAndWritesTheController)
{
    // Clears the prompts so the final check sees only messages shown while the panel worked.
    prompts.clear();
    PanelReadings seen;
    // The panel runs modally as in the program; the engineer's work happens inside its loop.
    QTimer::singleShot(0, &app->window(), [&seen] {
        workThePanel(seen);
        // Closes any modal widget still open, for example when it was not the panel, so trigger()
        // can return instead of blocking.
        if (auto* open = QApplication::activeModalWidget()) {
            open->close();
        }
    });
    app->window().M_ControlPanel->trigger();

    // The other readings mean nothing if the panel was not found or a tab stalled.
    ASSERT_TRUE(seen.failure.isEmpty()) << seen.failure.toStdString();
    EXPECT_EQ(seen.captionAtOpen, QStringLiteral("Customer Control Panel"));
    EXPECT_FALSE(seen.portOpenAtOpen);
    // Expected decimals use the separator that DecimalSeparator gives, so 1.4 matches under any
    // locale.
    const QString sep = DecimalSeparator();
    const QMap<QString, QString> expected{
        {"txtSafety(0)", "3"},
        {"txtSafety(1)", "1" + sep + "4"},
        {"txtSafety(5)", "3"},
        {"txtSafety(7)", "0" + sep + "8"},
        {"txt_sensor1_8bit", "128"},
        {"txt_sensor1_temp", "60"},
        {"txt_sensor1_16bit", "600"},
        {"txt_sensor7_16bit", "12"},
        {"txt_Error", "12"},
        {"txt_ErrorDescription", "Flame lost"},
        {"txt_ErrBufCode(5)", " 42"},
        {"txt_ErrBuffTime(0)", " 1234"},
        {"txt_ErrBuffTime(2)", " 258"},
        {"txt_BurnerSwitchings", " 256"},
        {"txt_HoursKerru3On", " 10000"},
        {"txt_HoursDHWPump", " 400"},
        {"txt_FlameCurrentuA", "10"},
        {"txt_FlameAD10bit", "1024"},
        {"txt_OSNumber", "Q5101AM1234"},
        {"txt_softwareversionROMLUP", " 2.05"},
        {"txt_LUPCRC", "A10F"},
        {"txt_softwareversion_EEPROM", " 1.07"},
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // Each mismatch names its box.
        EXPECT_EQ(seen.boxes.value(it.key()), it.value()) << it.key().toStdString();
    }
    EXPECT_EQ(seen.configLow, QStringLiteral("01011010"));
    EXPECT_EQ(seen.statusHigh, QStringLiteral("10000001"));
    EXPECT_TRUE(seen.heatDemandAccepted);
    EXPECT_TRUE(seen.resetAcknowledged);
    EXPECT_EQ(seen.errorAfterReset, QStringLiteral("0"));
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.lastMessage().text.toStdString();

    // Closing the panel released its port: the COM opens again.
    QtSerialLine probe(settings);
    ASSERT_TRUE(probe.setPortNumber(kCom));
    // Opening succeeds only if the panel released the port when it closed.
    EXPECT_EQ(probe.open(), OpenResult::Opened);
}
