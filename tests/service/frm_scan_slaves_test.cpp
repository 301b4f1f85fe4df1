/*
 * Tests the slave scan window: sixteen rows, one per bus address 0 to F, each with read-only boxes
 * for the OS number and three versions and a details button. It checks the scan that starts when
 * the window shows, which asks on the configured port and fills a row as answers come. Missed
 * answers are simulated by firing the fake timer. The last test checks that the details button
 * closes the scan, releasing its port, before the main window opens the control panel for that
 * slave.
 */
#include "platform/conversions.h"
#include "service/frm_scan_slaves.h"
#include "tests/service/scripted_tool_windows.h"
#include "tests/support/main_window_fakes.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/tool_services_fakes.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Copies bytes 2 to 6 of the question, the slave digit and data ID, and appends the data as four
// hex digits, so an answer always matches whatever was asked last.
QByteArray answer(uint8_t type, const QByteArray& question, uint16_t data)
{
    return orlexTestFrame(type, question.mid(2, 5) + hexField(data, 4).toLatin1());
}

QColor base(const QWidget* box)
{
    return box->palette().color(QPalette::Base);
}

class FrmScanSlavesTest : public ::testing::Test
{
protected:
    // The scan must open its line on port 4.
    FrmScanSlavesTest() { fakes.options.ComPortNumber = QStringLiteral("4"); }

    ToolServicesFakes fakes;
    ToolServices services = fakes.services();
};

} // namespace

TEST_F(FrmScanSlavesTest, HasARowPerBusAddress)
{
    frm_ScanSlaves window(services);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Scan slaves"));
    for (int row = 0; row < 16; ++row) {
        SCOPED_TRACE(row);
        // The row's hex digit is used both as the address text and in the button tooltip.
        const QString digit = hexText(row);
        auto* address = window.findChild<QLineEdit*>(QStringLiteral("txtAddress(%1)").arg(row));
        ASSERT_NE(address, nullptr);
        EXPECT_EQ(address->text(), digit);
        EXPECT_EQ(address->toolTip(), QStringLiteral("Slave Address"));
        EXPECT_TRUE(address->isReadOnly());
        const struct
        {
            const char* name;
            const char* tooltip;
        } boxes[] = {{"txtType", "OS number"}, {"txtLuP", "Version number LuP processor"},
            {"txtHuP", "Version number HuP processor"}, {"txtEEPROM", "Version number EEPROM"}};
        for (const auto& b : boxes) {
            auto* box =
                window.findChild<QLineEdit*>(QStringLiteral("%1(%2)").arg(QString::fromLatin1(b.name)).arg(row));
            ASSERT_NE(box, nullptr) << b.name;
            EXPECT_EQ(box->text(), QStringLiteral(" "));
            EXPECT_EQ(box->toolTip(), QString::fromLatin1(b.tooltip));
            EXPECT_TRUE(box->isReadOnly());
        }
        auto* button = window.findChild<QPushButton*>(QStringLiteral("cmdControlPanel(%1)").arg(row));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QStringLiteral("details"));
        EXPECT_EQ(button->toolTip(), QStringLiteral("Control Panel Slave ") + digit);
    }
    // Nothing is asked before the window shows.
    EXPECT_TRUE(fakes.lines.line(0)->written().isEmpty());
}

TEST_F(FrmScanSlavesTest, ShowsWhatTheScanFindsAsItGoes)
{
    frm_ScanSlaves window(services);
    window.show();
    FakeSerialLine& line = *fakes.lines.line(0);
    // Showing the window writes exactly one question.
    ASSERT_EQ(line.written().size(), 1);
    EXPECT_EQ(line.portNumber(), 4);
    line.feed(answer(0x11, line.lastWritten(), 0x0102));
    EXPECT_EQ(window.txtType[0]->text(), QStringLiteral("Q5104A"));
    // Yellow marks the box being filled. After the next two answers the type box is white again
    // and the HuP box turns yellow.
    EXPECT_EQ(base(window.txtType[0]), QColor(255, 255, 0)) << "question 1 fills the Type box";
    line.feed(answer(0x11, line.lastWritten(), 0x0010));
    line.feed(answer(0x12, line.lastWritten(), 0x0105));
    EXPECT_EQ(window.txtType[0]->text(), QStringLiteral("Q5104A16"));
    EXPECT_EQ(window.txtLuP[0]->text(), QStringLiteral("1.05"));
    EXPECT_EQ(base(window.txtType[0]), QColor(255, 255, 255));
    EXPECT_EQ(base(window.txtHuP[0]), QColor(255, 255, 0));

    // Two misses: the row shows the address as gone.
    fakes.timers.timer(0)->fire();
    // Each fire counts as one missed answer. After this second one the scan has moved on to row 1,
    // whose type box turns yellow.
    fakes.timers.timer(0)->fire();
    EXPECT_EQ(window.txtType[0]->text(), QStringLiteral("-"));
    EXPECT_EQ(window.txtLuP[0]->text(), QString());
    EXPECT_EQ(base(window.txtType[1]), QColor(255, 255, 0));
}

TEST_F(FrmScanSlavesTest, ClosingTheWindowReleasesThePort)
{
    auto window = std::make_unique<frm_ScanSlaves>(services);
    window->show();
    FakeSerialLine& line = *fakes.lines.line(0);
    ASSERT_TRUE(line.isOpen());
    // Closing stops the timer and closes the line. chosenSlave stays empty because no details
    // button was pressed, and destroying the window destroys its line and timer.
    window->close();
    EXPECT_FALSE(line.isOpen());
    EXPECT_FALSE(fakes.timers.timer(0)->isActive());
    EXPECT_EQ(window->chosenSlave(), std::nullopt);
    window.reset();
    EXPECT_EQ(fakes.lines.line(0), nullptr);
    EXPECT_EQ(fakes.timers.timer(0), nullptr);
}

TEST_F(FrmScanSlavesTest, TheDetailsButtonOpensTheControlPanelOfItsSlaveAfterTheScanHasClosed)
{
    // A real main window is wired to scripted tool windows, so the control panel request from the
    // menu entry is recorded and not opened.
    MainWindowFakes mainFakes;
    ScriptedToolWindows tools(services);
    Application::Services appServices = mainFakes.services();
    appServices.tools = &tools;
    MainWindowHandle<frm_Main> main = makeMainWindow(appServices);

    bool scanGoneWhenPanelOpened = false;
    tools.script = [&](QDialog& dialog) {
        auto& scan = dynamic_cast<frm_ScanSlaves&>(dialog);
        FakeSerialLine& line = *fakes.lines.lastLine();
        // After five timer fires, the next answer fills row 5.
        for (int i = 0; i < 5; ++i) {
            fakes.timers.lastTimer()->fire();
        }
        line.feed(answer(0x11, line.lastWritten(), 0x0201));
        ASSERT_EQ(scan.txtType[5]->text(), QStringLiteral("Q5101AM"));
        scan.cmdControlPanel[5]->click();
        EXPECT_FALSE(scan.isVisible());
        EXPECT_FALSE(line.isOpen());
        EXPECT_FALSE(fakes.timers.lastTimer()->isActive());
    };
    // Checked when the panel opens: the scan's QPointer must already be null and its line gone.
    tools.whenControlPanelOpens = [&] {
        scanGoneWhenPanelOpened = tools.shown.constLast().isNull() && fakes.lines.lastLine() == nullptr;
    };

    QAction* entry = main->findChild<QAction*>(QStringLiteral("mnuScanSlaves"));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    // The request carries slave 5, and the main window keeps it as SlaveAddress.
    EXPECT_EQ(tools.calls, QStringList{QStringLiteral("showControlPanel SlaveAddress=5")});
    EXPECT_EQ(main->SlaveAddress, QStringLiteral("5"));
    EXPECT_TRUE(scanGoneWhenPanelOpened);

    // Closed with its close box, the scan opens nothing after it.
    tools.calls.clear();
    // Closing the scan with its close box must request nothing.
    tools.script = [](QDialog& dialog) { dialog.close(); };
    entry->trigger();
    EXPECT_TRUE(tools.calls.isEmpty());
}
