/*
 * Tests the customer control panel window against fake services: its tabs, buttons, group boxes,
 * check boxes and text boxes, the frames it writes to a fake serial line, and how it shows the
 * replies fed back. WindowRig builds each panel in a temporary directory that holds an error file,
 * stores a reset confirmation setting, and opens the panel for one slave. Its helpers find
 * controls by object name, read the last frame written, and feed replies or echoed
 * acknowledgements into the line. Tests drive the panel by clicks, tab changes and focus moves,
 * then compare the written frames, the window title and the state of the controls.
 */
#include "model/setting_keys.h"
#include "service/frm_cont_panel.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/test_util.h"
#include "tests/support/tool_services_fakes.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The control panel window on fake services, shown offscreen.
struct WindowRig
{
    // The default slave "0" is the one whose tabs keep their normal text colour; the second test
    // shows any other slave turning them red.
    explicit WindowRig(const QString& slave = QStringLiteral("0"))
    {
        EXPECT_TRUE(dir.isValid());
        // The error file sits beside the ID definition path set below. The markup in its
        // description lets later tests check that descriptions are shown as literal text, not
        // rendered.
        writeLines(dir, QStringLiteral("panel.erc"), {QStringLiteral("42 Flame lost <b>during</b> operation")});
        fakes.options.txt_OrlexIDDef = dir.filePath(QStringLiteral("panel.ids"));
        // The reset-error command sends this value as its data, as the heat demand test checks
        // with "00AB1A2B".
        SettingKeys::ResetConfirmation.write(fakes.settings, QStringLiteral("1A2B"));
        open(slave);
    }

    // Replaces any earlier panel. The old one is destroyed when the unique_ptr takes the new one,
    // so a test can reopen the panel for another slave on the same fakes.
    void open(const QString& slave)
    {
        panel = std::make_unique<frm_ContPanel>(services, slave);
        panel->show();
    }

    // Records a failure naming the missing control. Callers dereference the result, so a missing
    // control then also crashes the test, after the name has been reported.
    template <typename T> T* control(const QString& name) const
    {
        T* found = panel->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    template <typename T> T* control(const char* name) const { return control<T>(QString::fromLatin1(name)); }
    QString box(const QString& name) const { return control<QLineEdit>(name)->text(); }
    QString box(const char* name) const { return box(QString::fromLatin1(name)); }
    void click(const char* button) const { control<QPushButton>(button)->click(); }
    // The fake line made most recently by the services. It is dereferenced, so a line must exist.
    FakeSerialLine& line() const { return *fakes.lines.lastLine(); }
    // The data ID and data of the last frame sent: "00010000".
    QByteArray lastSent() const { return line().lastWritten().mid(3, 8); }
    // The body is the slave digit "0" followed by the four-digit data ID and the four-digit data,
    // so this helper only builds replies for slave 0.
    void reply(uint8_t type, const char* idAndData) const
    {
        line().feed(orlexTestFrame(type, QByteArray("0") + idAndData));
    }
    // Echoes the last written frame back: byte 1 is its type, and bytes 2 to 10 are the slave
    // digit, data ID and data. A type with bit 7 set keeps only its low three bits under 0x90, so
    // 0x81 becomes 0x91. Any other type gets 0x10 ORed in, so 0x01 becomes 0x11.
    void acknowledgeLast() const
    {
        const QByteArray sent = line().lastWritten();
        const auto type = static_cast<uint8_t>(sent[1]);
        line().feed(orlexTestFrame(
            static_cast<uint8_t>((type & 0x80) != 0 ? 0x90 | (type & 0x07) : 0x10 | type), sent.mid(2, 9)));
    }
    // The check marks of an array of eight bit boxes, box 0 first: "10000001".
    QString bits(const char* array) const
    {
        QString marks;
        for (int i = 0; i < 8; ++i) {
            // Box i is named "array(i)", so bits("chk_StatusH") reads chk_StatusH(0) through
            // chk_StatusH(7), least significant bit first.
            marks += control<QCheckBox>(QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(i))->isChecked() ? u'1'
                                                                                                                : u'0';
        }
        return marks;
    }

    QTemporaryDir dir;
    ToolServicesFakes fakes;
    ToolServices services = fakes.services();
    std::unique_ptr<frm_ContPanel> panel;
};

// Renders a rich-text tooltip through QTextDocument so it can be compared without markup. Escaped
// tags come back as literal characters.
QString plainTextOf(const QString& toolTip)
{
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

} // namespace

TEST(FrmContPanelTest, ShowsItsFiveTabsAndEveryControl)
{
    WindowRig rig;
    EXPECT_EQ(rig.panel->windowTitle(), QStringLiteral("Customer Control Panel"));
    auto* tabs = rig.control<QTabWidget>("SSTab1");
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i) {
        captions << tabs->tabText(i);
    }
    // Captions are compared exactly, spelling and trailing spaces included.
    EXPECT_EQ(
        captions, QStringList({"Status and Controll", "Configuration", "Sensors", "Error and History", "Statistics"}));
    auto* continuous = rig.control<QCheckBox>("chkContinuousUpdate");
    EXPECT_EQ(continuous->text(), QStringLiteral("Continuous update"));
    // The continuous update box lies outside the tab widget, so it stays reachable whatever tab is
    // shown.
    EXPECT_FALSE(tabs->isAncestorOf(continuous));

    const std::vector<std::pair<const char*, const char*>> buttons{{"cmdUpdateStatus", "Update"},
        {"cmdResetError", "Reset Error"}, {"cmdHeadDemand", "Heat Demand"}, {"cmdUpdateConfig", "Update"},
        {"cmdUpdateSensors", "Update"}, {"cmdUpdateError", "Update"}, {"cmdUpdateStatistics", "Update"}};
    for (const auto& [button, caption] : buttons) {
        EXPECT_EQ(rig.control<QPushButton>(button)->text(), QString::fromLatin1(caption)) << button;
    }
    const std::vector<std::pair<const char*, const char*>> frames{{"Frame1", "Status"}, {"Frame2", "Flame Current"},
        {"Lbl23", "Software Version"}, {"Frame11", "Acknowledge"}, {"Frame6", "Configuration"},
        {"Frame5", "Safety parameters"}, {"Frame3", "Sensors"}, {"Frame8", "Error Codes"}, {"Frame9", "Error History"},
        {"Frame10", "Burner History"}};
    for (const auto& [frame, caption] : frames) {
        EXPECT_EQ(rig.control<QGroupBox>(frame)->title(), QString::fromLatin1(caption)) << frame;
    }
    const std::vector<std::pair<const char*, const char*>> checks{{"chk_StatusH(0)", "CH Mode"},
        {"chk_StatusH(3)", "Flame "}, {"chk_StatusL(7)", "Frost"},
        {"chk_configH(0)", "0=Remaining Safety Time / 1=Fixed Stab"}, {"chk_configH(7)", "Free"},
        {"chk_configL(5)", "0=Continuous HL sensing/        1=HL Sensing only during burner on"},
        {"chk_configL(4)", "Exhaust Tempeature Protection"}, {"chk_HeatDemand", "Heat Demand Accepted"},
        {"chk_Reset", "Reset Acknowledge"}};
    for (const auto& [check, caption] : checks) {
        EXPECT_EQ(rig.control<QCheckBox>(check)->text(), QString::fromLatin1(caption)) << check;
    }

    QStringList boxes{"txt_FlameCurrentuA", "txt_FlameCurrentADC", "txt_FlameAD10bit", "txt_OSNumber",
        "txt_softwareversionROMLUP", "txt_LUPCRC", "txt_softwareversionROMHUP", "txt_HUPCRC",
        "txt_softwareversion_EEPROM", "txt_Error", "txt_ErrorDescription", "txt_BurnerSwitchings", "txt_Lockouts",
        "txt_BurnerSwitchingsDHW", "txt_DHWM3", "txt_HoursCHPump", "txt_HoursBurnerOn", "txt_HoursBurnerOnDHW",
        "txt_HoursKerru3On", "txt_HoursDHWPump"};
    for (int i = 0; i < 8; ++i) {
        boxes << QStringLiteral("txtSafety(%1)").arg(i) << QStringLiteral("txt_ErrBufCode(%1)").arg(i)
              << QStringLiteral("txt_ErrBuffTime(%1)").arg(i);
    }
    for (int i = 1; i <= 7; ++i) {
        boxes << QStringLiteral("txt_sensor%1_8bit").arg(i) << QStringLiteral("txt_sensor%1_temp").arg(i)
              << QStringLiteral("txt_sensor%1_16bit").arg(i);
    }
    for (const QString& name : boxes) {
        auto* edit = rig.control<QLineEdit>(name);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->text().isEmpty()) << name.toStdString();
    }

    QStringList labels;
    // Labels have no object names worth checking, so every label's text is collected. Each
    // expected caption only has to appear at least once.
    for (const QLabel* label : rig.panel->findChildren<QLabel*>()) {
        labels << label->text();
    }
    for (const char* label : {"µA", "8-bit AD", "10-bit AD", "OS number", "ROM LuP/Custom version", "CRC",
             "ROM HuP/Platform version", "EEPROM version", "Prepurge time (s)", "APS Off Time (s)", "Sensor 7",
             "8 bit AD", "Converted value", "Converted value x 10", "Error Code", "Description", "error number",
             "time (h)", "7", "Number of Burner Switchings", "Domestic hot water used (m3)", "Total Hours Kerru-3 On",
             "Total hours DHW pump"}) {
        EXPECT_TRUE(labels.contains(QString::fromUtf8(label))) << label;
    }
    EXPECT_EQ(rig.control<QLineEdit>("txt_FlameCurrentuA")->toolTip(), QStringLiteral("Flame Current uA"));
    EXPECT_EQ(rig.control<QLineEdit>("txt_FlameCurrentADC")->toolTip(), QStringLiteral("Flame Current ADC's"));
    EXPECT_EQ(rig.control<QLineEdit>("txt_sensor3_temp")->toolTip(), QStringLiteral("Temperature"));
    EXPECT_EQ(rig.control<QLineEdit>("txt_ErrBuffTime(4)")->toolTip(), QStringLiteral("See total hours Kerru-3 on"));
    EXPECT_EQ(tabs->toolTip(), QStringLiteral("Slave 0"));
    // An invalid colour means slave 0 leaves the tab text colour unset.
    EXPECT_FALSE(tabs->tabBar()->tabTextColor(0).isValid());

    // Nothing is sent before the first trigger.
    EXPECT_FALSE(rig.line().isOpen());
    EXPECT_TRUE(rig.line().written().isEmpty());
}

TEST(FrmContPanelTest, AnotherSlaveShowsRedTabsAndSaysSoInTheTooltip)
{
    WindowRig rig(QStringLiteral("3"));
    auto* tabs = rig.control<QTabWidget>("SSTab1");
    for (int i = 0; i < tabs->count(); ++i) {
        EXPECT_EQ(tabs->tabBar()->tabTextColor(i), QColor(255, 0, 0)) << i;
    }
    EXPECT_EQ(tabs->toolTip(), QStringLiteral("N.B.  Reading slave 3"));
    rig.click("cmdUpdateStatus");
    // The slave digit "3" is the first body character, written before the data ID 0001.
    EXPECT_EQ(rig.line().lastWritten(),
        QByteArray("\r\x01"
                   "300010000FAEB\n"));
    // The title gives the slave and the data ID being read, in decimal.
    EXPECT_EQ(rig.panel->windowTitle(), QStringLiteral("Slave 3, Reading ID 1"));
}

TEST(FrmContPanelTest, EachUpdateButtonAndTabReadsItsTab)
{
    // Index i holds tab i's update button and the data ID and data of the first frame that button
    // sends.
    const std::vector<std::pair<const char*, QByteArray>> buttons{{"cmdUpdateStatus", "00010000"},
        {"cmdUpdateConfig", "00540000"}, {"cmdUpdateSensors", "00F10000"}, {"cmdUpdateError", "00320000"},
        {"cmdUpdateStatistics", "039B0000"}};
    for (int tab = 0; tab < 5; ++tab) {
        SCOPED_TRACE(tab);
        const auto& [button, first] = buttons[static_cast<size_t>(tab)];
        WindowRig byButton;
        byButton.click(button);
        EXPECT_EQ(byButton.lastSent(), first);

        WindowRig byTab;
        auto* tabs = byTab.control<QTabWidget>("SSTab1");
        // Tab 0 is already current when the rig opens, so setting it again would change nothing.
        // For tab 0 the loop first moves to tab 4 and back, then acknowledges the tab 4 frame,
        // after which the tab 0 read is the last one written.
        tabs->setCurrentIndex(tab == 0 ? 4 : tab);
        if (tab == 0) {
            tabs->setCurrentIndex(0);
            byTab.acknowledgeLast();
        }
        EXPECT_EQ(byTab.lastSent(), first);
    }
}

TEST(FrmContPanelTest, ContinuousUpdateReadsTheSelectedTabOverAndOver)
{
    WindowRig rig;
    // Selecting tab 1 starts its read. The five acknowledgements answer what it sends before the
    // frames are counted.
    rig.control<QTabWidget>("SSTab1")->setCurrentIndex(1);
    for (int i = 0; i < 5; ++i) {
        rig.acknowledgeLast();
    }
    const int sent = static_cast<int>(rig.line().written().size());
    rig.control<QCheckBox>("chkContinuousUpdate")->click();
    EXPECT_EQ(rig.lastSent(), QByteArray("00540000"));
    for (int i = 0; i < 5; ++i) {
        rig.acknowledgeLast();
    }
    EXPECT_EQ(rig.lastSent(), QByteArray("00540000"));
    // Six frames are written: one when the box is clicked and one after each of the five
    // acknowledgements, and the last is still the configuration read.
    EXPECT_EQ(rig.line().written().size(), sent + 6);
}

TEST(FrmContPanelTest, StatusAndConfigurationBoxesShowTheWordAndSnapBackWhenClicked)
{
    WindowRig rig;
    rig.click("cmdUpdateStatus");
    // Data 0x8103: the high byte 0x81 ticks H boxes 0 and 7, and the low byte 0x03 ticks L boxes 0
    // and 1.
    rig.reply(0x11, "00018103");
    EXPECT_EQ(rig.bits("chk_StatusH"), QStringLiteral("10000001"));
    EXPECT_EQ(rig.bits("chk_StatusL"), QStringLiteral("11000000"));
    // A reply carrying data ID 0054 fills the configuration boxes, although only the status read
    // was requested. 0xA5 gives "10100101" and 0x5A gives "01011010", least significant bit first.
    rig.reply(0x12, "0054A55A");
    EXPECT_EQ(rig.bits("chk_configH"), QStringLiteral("10100101"));
    EXPECT_EQ(rig.bits("chk_configL"), QStringLiteral("01011010"));
    // A click would normally toggle a box. The checks that follow expect every mark unchanged, so
    // these boxes only show the received word.
    for (const char* box :
        {"chk_StatusH(0)", "chk_StatusH(1)", "chk_StatusL(1)", "chk_StatusL(5)", "chk_configH(2)", "chk_configL(0)"}) {
        rig.control<QCheckBox>(box)->click();
    }
    EXPECT_EQ(rig.bits("chk_StatusH"), QStringLiteral("10000001"));
    EXPECT_EQ(rig.bits("chk_StatusL"), QStringLiteral("11000000"));
    EXPECT_EQ(rig.bits("chk_configH"), QStringLiteral("10100101"));
    EXPECT_EQ(rig.bits("chk_configL"), QStringLiteral("01011010"));
}

TEST(FrmContPanelTest, TextsFromTheBusAndTheErrorFileAreShownAsPlainText)
{
    WindowRig rig;
    rig.click("cmdUpdateError");
    // The high byte 0x2A is 42. It is shown in txt_Error, and the line starting with 42 in the
    // error file supplies the description.
    rig.reply(0x11, "00322A00");
    EXPECT_EQ(rig.box("txt_Error"), QStringLiteral("42"));
    EXPECT_EQ(rig.box("txt_ErrorDescription"), QStringLiteral("Flame lost <b>during</b> operation"));
    // Acknowledges frames until the read of data ID 036B with data 0500 is written. The loop never
    // ends if that frame is never sent.
    while (rig.lastSent() != QByteArray("036B0500")) {
        rig.acknowledgeLast();
    }
    // Data 002A, that is 42, fills error buffer entry 5 with a leading space. Its tooltip is rich
    // text, so plainTextOf is used to show the description keeps its tags as literal characters.
    // Entry 4 stays without a tooltip.
    rig.reply(0x16, "036B002A");
    auto* entry = rig.control<QLineEdit>("txt_ErrBufCode(5)");
    EXPECT_EQ(entry->text(), QStringLiteral(" 42"));
    EXPECT_EQ(plainTextOf(entry->toolTip()), QStringLiteral("Flame lost <b>during</b> operation"));
    EXPECT_TRUE(rig.control<QLineEdit>("txt_ErrBufCode(4)")->toolTip().isEmpty());
}

TEST(FrmContPanelTest, HeatDemandFollowsTheAcknowledgeBoxAlsoWhenTickedByHand)
{
    WindowRig rig;
    auto* accepted = rig.control<QCheckBox>("chk_HeatDemand");
    // The box is ticked by hand first. The command then sends data 0000 on type 0x81, and the
    // echoed 0000 clears the box. The next command sends FFFF, and its echo ticks the box again.
    // The data sent is the inverse of the box, and the box follows the acknowledged data.
    accepted->click();
    rig.click("cmdHeadDemand");
    EXPECT_EQ(rig.line().lastWritten(),
        QByteArray("\r\x81"
                   "0000E0000A71B\n"));
    // Data ID 0x0E is 14 in decimal.
    EXPECT_EQ(rig.panel->windowTitle(), QStringLiteral("Slave 0, Reading ID 14"));
    rig.acknowledgeLast();
    EXPECT_FALSE(accepted->isChecked());
    rig.click("cmdHeadDemand");
    EXPECT_EQ(rig.lastSent(), QByteArray("000EFFFF"));
    rig.acknowledgeLast();
    EXPECT_TRUE(accepted->isChecked());

    rig.click("cmdResetError");
    // 1A2B is the ResetConfirmation value the rig stored.
    EXPECT_EQ(rig.lastSent(), QByteArray("00AB1A2B"));
    rig.acknowledgeLast();
    EXPECT_TRUE(rig.control<QCheckBox>("chk_Reset")->isChecked());
}

TEST(FrmContPanelTest, ClosingReleasesThePort)
{
    WindowRig rig;
    // Continuous update opens the line and starts a fake timer. Closing must stop both, and
    // destroying the panel must destroy the line, which leaves lastLine null.
    rig.control<QCheckBox>("chkContinuousUpdate")->click();
    ASSERT_TRUE(rig.line().isOpen());
    FakeTimer& timer = *rig.fakes.timers.lastTimer();
    ASSERT_TRUE(timer.isActive());
    rig.panel->close();
    EXPECT_FALSE(rig.panel->isVisible());
    EXPECT_FALSE(rig.line().isOpen());
    EXPECT_FALSE(timer.isActive());
    rig.panel.reset();
    EXPECT_EQ(rig.fakes.lines.lastLine(), nullptr);
}

TEST(FrmContPanelTest, AnOccupiedPortClosesTheWindow)
{
    WindowRig rig;
    // The next open of the line reports Occupied. The panel closes itself, prompts, and writes
    // nothing.
    rig.line().failNextOpens(OpenResult::Occupied, 8005);
    rig.click("cmdUpdateStatistics");
    EXPECT_FALSE(rig.panel->isVisible());
    EXPECT_EQ(rig.fakes.prompts.lastMessage().text,
        QStringLiteral("Communication port 1 occupied.\r\nStop communication and try again."));
    EXPECT_TRUE(rig.line().written().isEmpty());
}

TEST(FrmContPanelTest, APanelOpenedAgainShowsNothingOfTheLastSlave)
{
    WindowRig rig;
    rig.click("cmdUpdateStatus");
    rig.reply(0x11, "00018103");
    rig.reply(0x11, "003D0201");
    // The OS number box is filled from the reply for data ID 003D. The reopened panel must start
    // with it empty and all status marks clear.
    EXPECT_EQ(rig.box("txt_OSNumber"), QStringLiteral("Q5101AM"));
    rig.panel->close();

    // Opening replaces the closed panel for slave 4 while keeping the same fakes and temporary
    // directory.
    rig.open(QStringLiteral("4"));
    EXPECT_TRUE(rig.box("txt_OSNumber").isEmpty());
    EXPECT_EQ(rig.bits("chk_StatusH"), QStringLiteral("00000000"));
    rig.click("cmdUpdateStatus");
    rig.reply(0x11, "14D904D2");
    EXPECT_EQ(rig.box("txt_OSNumber"), QStringLiteral("1234"));
}

TEST(FrmContPanelTest, FocusLeavingTheTabsForTheCheckBoxReadsTheSelectedTab)
{
    WindowRig rig;
    rig.panel->activateWindow();
    // Focus changes need an active window, so the test waits until the offscreen window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.panel.get()));
    auto* tabs = rig.control<QTabWidget>("SSTab1");
    tabs->tabBar()->setFocus();
    ASSERT_TRUE(tabs->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(rig.line().written().isEmpty());
    // Moving focus from inside the tabs to the continuous update box reads the selected tab, which
    // is the status tab here.
    rig.control<QCheckBox>("chkContinuousUpdate")->setFocus();
    EXPECT_EQ(rig.lastSent(), QByteArray("00010000"));
    // Focus moving inside the tabs, or from the check box elsewhere, reads nothing more.
    rig.acknowledgeLast();
    // Counted after the acknowledgement, so only frames caused by the two focus moves below would
    // change the count.
    const qsizetype sent = rig.line().written().size();
    rig.control<QPushButton>("cmdUpdateStatus")->setFocus();
    rig.control<QPushButton>("cmdResetError")->setFocus();
    EXPECT_EQ(rig.line().written().size(), sent);
}
