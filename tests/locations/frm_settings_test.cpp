/*
 * Tests the memory-location settings dialog through a real main window built on faked services.
 * Each test starts a screen of locations under a chosen protocol. Opening a location by double
 * click marks its boxes yellow and fills the dialog's controls from its LocationRecord. OK
 * validates the entries and writes them back to the record and the screen, while Cancel, Escape
 * and the close box write nothing. The variable list is filled from the ID file or from a loaded
 * map or listing, depending on the Specification radios. These files are written into a temporary
 * directory by the fixture helpers.
 */
#include "locations/frm_settings.h"
#include "model/options.h"
#include "monitor/frm_main.h"
#include "platform/make_control.h"
#include "protocol/poll_engine.h"
#include "tests/support/location_boxes.h"
#include "tests/support/main_window_fakes.h"
#include "tests/support/test_util.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The marks checked on both boxes of a location: yellow while it is open in the dialog, cyan for
// locations in a Modbus register group.
const QColor kYellow(255, 255, 0);
const QColor kCyan(0, 255, 255);

// The application's Base colour, which every unmarked location box is expected to show.
QColor normalColour()
{
    return QApplication::palette().color(QPalette::Base);
}

} // namespace

// The main window with a screen of locations, its location dialog, and the files the dialog's
// variable list comes from.
class FrmSettingsTest : public ::testing::Test, protected MainWindowFakes
{
protected:
    void SetUp() override { start(); }

    // The protocol goes into the settings before the main window is made, so the window reads it
    // when built. Tests needing another protocol reset the window and call start again with it.
    void start(int protocol = kProtocolOrlex, int locations = 12)
    {
        settings.setValue(QStringLiteral("Communication"), QStringLiteral("Protocol"), QString::number(protocol));
        window = makeMainWindow(services());
        // Locations must be added in order from 1; addLocation asserts that each new one gets the
        // next index.
        for (int i = 1; i <= locations; ++i) {
            addLocation(i);
        }
    }

    // Puts location i on the screen as the screen file does, its scan check box shown.
    void addLocation(int i)
    {
        ASSERT_EQ(addLocationBoxes(*window, QStringLiteral("Loc%1").arg(i)), i);
        // Showing the scan check box in the layout, then syncing, puts location i on the screen
        // with its check box visible.
        window->screenLayout().location(i).check.visible = true;
        window->syncLocation(i);
        window->table().LocationCount = static_cast<int16_t>(i);
    }

    // The main window keeps one settings dialog, and every opening reuses it, so control states
    // can carry over from one opening to the next.
    frm_Settings& dlg() { return window->frmSettings(); }
    LocationRecord& record(int i) { return window->table()[i]; }
    // Finds a dialog child by object name; a missing one records a non-fatal failure and yields
    // null.
    template <typename T = QWidget> T* control(const QString& name)
    {
        T* found = dlg().findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QRadioButton* member(const QString& group, int i) { return control<QRadioButton>(indexedName(group, i)); }
    QString text(const QString& box) { return control<QLineEdit>(box)->text(); }
    bool checked(const QString& box) { return control<QCheckBox>(box)->isChecked(); }
    QComboBox* variables() { return control<QComboBox>(QStringLiteral("cmbActualVariable")); }
    // The variable list's item texts in order, for comparing which name source the dialog offers.
    QStringList variableNames()
    {
        QStringList names;
        for (int i = 0; i < variables()->count(); ++i) {
            names.append(variables()->itemText(i));
        }
        return names;
    }
    // Picks a name from the variable list as the user does.
    void choose(const QString& name)
    {
        // setCurrentIndex alone does not emit activated, so the signal is sent by hand to run the
        // dialog's handling of a user's pick.
        const int i = variables()->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        variables()->setCurrentIndex(i);
        emit variables()->activated(i);
    }
    // Typing key by key runs the dialog's edit-text handling, which looks the typed name up
    // instead of choosing a list item.
    void typeVariable(const QString& typed)
    {
        variables()->lineEdit()->clear();
        QTest::keyClicks(variables()->lineEdit(), typed);
    }
    QColor nameColour(int i) const
    {
        // The colour read is the Base role of the box's palette, the one the dialog marks.
        return window->RAM_LOC_TEXT[static_cast<size_t>(i)]->palette().color(QPalette::Base);
    }
    QColor valueColour(int i) const
    {
        return window->RAM_LOC_VAL[static_cast<size_t>(i)]->palette().color(QPalette::Base);
    }
    void expectColour(int i, const QColor& colour) const
    {
        EXPECT_EQ(nameColour(i), colour) << "name box " << i;
        EXPECT_EQ(valueColour(i), colour) << "value box " << i;
    }
    QString panel(int i) const
    {
        // Status bar panels are labels named through indexedName under "Panels".
        return window->StatusBar1->findChild<QLabel*>(indexedName(QStringLiteral("Panels"), i))->text();
    }

    // A map with two data symbols, arr at 0100 and flag at 0108, which sets micro type 0.
    void loadMap()
    {
        window->frmSettings().symbols().LoadClass7(writeLines(dir, QStringLiteral("firmware.map"),
            {QStringLiteral("# __cpu_name = ATmega128"), QStringLiteral("  ENTRY LIST"),
                QStringLiteral("  arr    DATA  00000100 "), QStringLiteral("  flag    DATA  00000108 ")}));
        ASSERT_EQ(window->MicroType, 0);
    }
    void loadIds()
    {
        // The line starting with "*" gives the revision ("Rev 4.1") shown as the Frame9 title.
        // Each other line is name, hex ID, class and L or H. Choosing Heat gives address 002B,
        // class 3 and select byte 1; Flame gives 01A3, class 2 and select byte 0.
        window->frmSettings().idDescription().ReadIDItems(writeLines(dir, QStringLiteral("items.ids"),
            {QStringLiteral("*Rev 4.1"), QStringLiteral("Heat,2B,3,L"), QStringLiteral("Flame,1A3,2,H")}));
        ASSERT_EQ(window->frmSettings().idDescription().IDItemCount(), 2);
    }

    // Holds the map, listing and ID files the helpers write, and is removed with the fixture.
    QTemporaryDir dir;
    MainWindowHandle<frm_Main> window;
};

// At start-up the dialog exists but is hidden. Its class list holds "1" to "6", its function list
// has five entries ending in "0x10", and the bit frame starts disabled.
TEST_F(FrmSettingsTest, LoadsHiddenWithItsListsAndKeepsOneDialog)
{
    frm_Settings& d = dlg();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Settings For Memory Location"));
    EXPECT_EQ(&window->frmSettings(), &d);
    const auto* classes = control<QComboBox>(QStringLiteral("cmbClass"));
    ASSERT_EQ(classes->count(), 6);
    EXPECT_EQ(classes->itemText(0), QStringLiteral("1"));
    EXPECT_EQ(classes->itemText(5), QStringLiteral("6"));
    const auto* functions = control<QComboBox>(QStringLiteral("CmbFunc"));
    ASSERT_EQ(functions->count(), 5);
    EXPECT_EQ(functions->itemText(4), QStringLiteral("0x10"));
    EXPECT_FALSE(control(QStringLiteral("frm_BitAddress"))->isEnabled());
    EXPECT_EQ(control<QGroupBox>(QStringLiteral("Function_code"))->title(), QStringLiteral(" Function Code"));
    EXPECT_EQ(
        control<QLineEdit>(QStringLiteral("txt_Address"))->toolTip(), QStringLiteral("Address and ID in HEX format !"));
}

// Opens location 2 with every field set and checks that each control shows it. Address "00A1" also
// fills the decimal box with 161 (0xA1). Class 0 is not in the list, so no class is selected. The
// function "&H10" appears as "0x10".
TEST_F(FrmSettingsTest, OpeningAMemoryLocationFillsEveryControlFromTheRecord)
{
    LocationRecord& r = record(2);
    r.Specification = 0;
    r.SelectByte = 0;
    r.StorageType = 0;
    r.Representation = 0;
    r.Address = QStringLiteral("00A1");
    r.BitAddress = 3;
    r.Alias = QStringLiteral("Burner");
    r.ActualVariable = QStringLiteral("burnerOn");
    r.LogToFile = 1;
    r.UseDDE = 1;
    r.ExcelColumn = QStringLiteral("4");
    r.Slave = QStringLiteral("3");
    r.ScanControl = 2;
    r.Class = 0;
    r.NumReg = 1;
    r.ModbusFunction = QStringLiteral("&H10");
    window->RAM_LOC_TEXT_DblClick(2);

    EXPECT_TRUE(dlg().isVisible());
    EXPECT_TRUE(dlg().isModal());
    // The double click also records which location the dialog edits; OK and Cancel act on that
    // location.
    EXPECT_EQ(window->table().SelectedLocation, 2);
    EXPECT_TRUE(member(QStringLiteral("optSpecification"), 0)->isChecked());
    EXPECT_EQ(control<QGroupBox>(QStringLiteral("frmAddress"))->title(), QStringLiteral("Address"));
    EXPECT_EQ(control<QGroupBox>(QStringLiteral("Frame9"))->title(), QStringLiteral("Specification"));
    EXPECT_TRUE(member(QStringLiteral("optSelectByte"), 0)->isChecked());
    EXPECT_FALSE(control(QStringLiteral("frmSelectByte"))->isEnabled());
    EXPECT_TRUE(member(QStringLiteral("opt_StorageType"), 0)->isChecked());
    EXPECT_TRUE(control(QStringLiteral("frm_BitAddress"))->isEnabled());
    EXPECT_TRUE(member(QStringLiteral("opt_Representation"), 0)->isChecked());
    EXPECT_EQ(text(QStringLiteral("txt_Address")), QStringLiteral("00A1"));
    EXPECT_EQ(text(QStringLiteral("txt_Address_dec")), QStringLiteral("161"));
    EXPECT_EQ(text(QStringLiteral("txt_BitAddress")), QStringLiteral("3"));
    EXPECT_EQ(text(QStringLiteral("txt_Alias")), QStringLiteral("Burner"));
    EXPECT_EQ(variables()->currentText(), QStringLiteral("burnerOn"));
    EXPECT_TRUE(checked(QStringLiteral("chk_Log")));
    EXPECT_TRUE(checked(QStringLiteral("chk_UseDDE")));
    EXPECT_EQ(text(QStringLiteral("txt_ExcelColumn")), QStringLiteral("4"));
    EXPECT_EQ(text(QStringLiteral("txt_SlaveAddress")), QStringLiteral("3"));
    // Continuous write checks Disable Scanning too.
    EXPECT_TRUE(checked(QStringLiteral("chk_DisableScanning")));
    EXPECT_TRUE(checked(QStringLiteral("chk_contwrite")));
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbClass"))->currentIndex(), -1);
    EXPECT_TRUE(control(QStringLiteral("cmbClass"))->isEnabled());
    EXPECT_EQ(text(QStringLiteral("txt_NumReg")), QStringLiteral("1"));
    EXPECT_FALSE(control(QStringLiteral("txt_NumReg"))->isEnabled());
    EXPECT_EQ(control<QComboBox>(QStringLiteral("CmbFunc"))->currentText(), QStringLiteral("0x10"));
    EXPECT_FALSE(control(QStringLiteral("CmbFunc"))->isEnabled());
    EXPECT_TRUE(control(QStringLiteral("cmd_Ok"))->isEnabled());
    EXPECT_TRUE(control(QStringLiteral("cmdDeleteLocation"))->isEnabled());
    // Only the opened location is marked; location 1 keeps the normal colour.
    expectColour(2, kYellow);
    expectColour(1, normalColour());
}

// Under Modbus both Specification radios are disabled and the ID names fill the list. The class
// list is disabled and the slave box is enabled. A location covered by the previous one's register
// group shows "0x00" with the function list disabled. An uncovered location with a code the list
// lacks also shows "0x00" but can be changed.
TEST_F(FrmSettingsTest, OpeningUnderModbusFollowsTheGroupAndLocksTheSpecification)
{
    window.reset();
    start(kProtocolModbus);
    options.opt_Protocol = kProtocolModbus;
    loadIds();
    const struct
    {
        int index;
        bool covered;
        const char* function;
        const char* shown;
    } cases[] = {{3, true, "&H05", "0x00"}, {4, false, "&H16", "0x00"}, {5, false, "&H04", "0x04"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        LocationRecord& r = record(c.index);
        r.Specification = 1;
        r.SelectByte = 1;
        r.StorageType = 2;
        r.Representation = 3;
        r.Address = QStringLiteral("01A3");
        r.Class = 2;
        r.Slave = QStringLiteral("11");
        r.CoveredByPrevious = c.covered;
        r.ModbusFunction = QString::fromLatin1(c.function);
        window->RAM_LOC_TEXT_DblClick(static_cast<int16_t>(c.index));

        EXPECT_TRUE(member(QStringLiteral("optSpecification"), 1)->isChecked());
        EXPECT_FALSE(member(QStringLiteral("optSpecification"), 0)->isEnabled());
        EXPECT_FALSE(member(QStringLiteral("optSpecification"), 1)->isEnabled());
        EXPECT_EQ(control<QGroupBox>(QStringLiteral("frmAddress"))->title(), QStringLiteral("ID"));
        EXPECT_EQ(control<QGroupBox>(QStringLiteral("Frame9"))->title(), dlg().idDescription().IDRevision());
        EXPECT_FALSE(dlg().idDescription().IDRevision().isEmpty());
        EXPECT_TRUE(member(QStringLiteral("optSelectByte"), 1)->isChecked());
        EXPECT_TRUE(member(QStringLiteral("opt_StorageType"), 2)->isChecked());
        EXPECT_TRUE(member(QStringLiteral("opt_Representation"), 3)->isChecked());
        EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbClass"))->currentText(), QStringLiteral("2"));
        EXPECT_FALSE(control(QStringLiteral("cmbClass"))->isEnabled());
        EXPECT_EQ(text(QStringLiteral("txt_SlaveAddress")), QStringLiteral("11"));
        EXPECT_TRUE(control(QStringLiteral("txt_SlaveAddress"))->isEnabled());
        EXPECT_EQ(control<QComboBox>(QStringLiteral("CmbFunc"))->currentText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(control(QStringLiteral("CmbFunc"))->isEnabled(), !c.covered);
        EXPECT_FALSE(control(QStringLiteral("txt_NumReg"))->isEnabled());
        EXPECT_EQ(variableNames(), (QStringList{"Heat", "Flame"}));
        // Closes the dialog so the next pass opens a fresh location.
        dlg().cmd_Cancel_Click();
    }
}

// While polling runs, OK stays usable but Delete is disabled, and calling its handler directly
// does nothing either. After polling stops, the next opening enables Delete again.
TEST_F(FrmSettingsTest, OpeningWhilePollingLeavesOnlyDeleteDisabled)
{
    window->engine().CommActive = true;
    window->RAM_LOC_TEXT_DblClick(1);
    EXPECT_TRUE(dlg().isVisible());
    EXPECT_TRUE(control(QStringLiteral("cmd_Ok"))->isEnabled());
    EXPECT_FALSE(control(QStringLiteral("cmdDeleteLocation"))->isEnabled());

    // Delete does nothing while polling runs, even when it is pressed.
    dlg().cmdDeleteLocation_Click();
    EXPECT_TRUE(dlg().isVisible());
    EXPECT_FALSE(window->VSNChanged);
    EXPECT_FALSE(window->RAM_LOC_TEXT[1]->isHidden());

    window->engine().CommActive = false;
    dlg().cmd_Cancel_Click();
    window->RAM_LOC_TEXT_DblClick(1);
    EXPECT_TRUE(control(QStringLiteral("cmdDeleteLocation"))->isEnabled());
}

// A real mouse double click on a name box takes the same path as calling RAM_LOC_TEXT_DblClick.
TEST_F(FrmSettingsTest, DoubleClickOnANameBoxOpensItsDialog)
{
    QTest::mouseDClick(window->RAM_LOC_TEXT[7], Qt::LeftButton);
    EXPECT_TRUE(dlg().isVisible());
    EXPECT_EQ(window->table().SelectedLocation, 7);
    expectColour(7, kYellow);
}

// Class 7 comes from a screen file, but the list offers 1 to 6 only. Nothing is selected, and OK
// keeps the stored 7 rather than writing an empty choice.
TEST_F(FrmSettingsTest, OkOnAClassTheListDoesNotOfferKeepsIt)
{
    // Class 7 (controller memory) from a screen file: the list offers 1 to 6 only.
    record(3).Specification = 1;
    record(3).Class = 7;
    window->RAM_LOC_TEXT_DblClick(3);
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbClass"))->currentIndex(), -1);
    dlg().cmd_Ok_Click();
    EXPECT_FALSE(dlg().isVisible());
    EXPECT_EQ(record(3).Class, 7);
}

// A location that is not a map location lists the ID names. Specification 0 swaps in the map's
// names, clears the text, enables all five storage types, moves to storage 1 and select byte 0,
// and disables the byte frame and the class list. Specification 1 goes back to the ID names with
// byte member 1 and without the word type 3.
TEST_F(FrmSettingsTest, SwitchingClassToMemoryOffersTheMapNamesAndEveryStorageType)
{
    loadMap();
    loadIds();
    record(1).ActualVariable = QStringLiteral("Heat");
    window->RAM_LOC_TEXT_DblClick(1); // a class location by default
    EXPECT_EQ(variableNames(), (QStringList{"Heat", "Flame"}));
    EXPECT_EQ(variables()->currentText(), QStringLiteral("Heat"));
    // A new location is a word item: "Both" bytes, "Unsigned Word".
    EXPECT_TRUE(member(QStringLiteral("optSelectByte"), 2)->isChecked());
    EXPECT_TRUE(member(QStringLiteral("opt_StorageType"), 3)->isChecked());

    member(QStringLiteral("optSpecification"), 0)->click();
    EXPECT_EQ(variableNames(), (QStringList{"arr", "flag"}));
    EXPECT_EQ(variables()->currentText(), QString());
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(member(QStringLiteral("opt_StorageType"), i)->isEnabled()) << i;
    }
    EXPECT_TRUE(member(QStringLiteral("opt_StorageType"), 1)->isChecked());
    EXPECT_TRUE(member(QStringLiteral("optSelectByte"), 0)->isChecked());
    EXPECT_FALSE(control(QStringLiteral("frmSelectByte"))->isEnabled());
    EXPECT_FALSE(control(QStringLiteral("cmbClass"))->isEnabled());
    EXPECT_EQ(control<QGroupBox>(QStringLiteral("frmAddress"))->title(), QStringLiteral("Address"));

    // And back: the ID names, Lsb and the byte types only.
    member(QStringLiteral("optSpecification"), 1)->click();
    EXPECT_EQ(variableNames(), (QStringList{"Heat", "Flame"}));
    EXPECT_TRUE(member(QStringLiteral("optSelectByte"), 1)->isChecked());
    EXPECT_FALSE(member(QStringLiteral("opt_StorageType"), 3)->isEnabled());
    EXPECT_EQ(control<QGroupBox>(QStringLiteral("Frame9"))->title(), QStringLiteral("Rev 4.1"));
}

// Choosing an ID item fills address, class, byte selection, storage type and alias from the item,
// and OK stores them all. On another location, the H item Flame selects byte member 0 where the L
// item Heat selected member 1.
TEST_F(FrmSettingsTest, ChoosingADataIdFillsClassByteSelectionAndAlias)
{
    loadIds();
    window->RAM_LOC_TEXT_DblClick(4);
    choose(QStringLiteral("Heat"));
    EXPECT_EQ(text(QStringLiteral("txt_Address")), QStringLiteral("002B"));
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbClass"))->currentText(), QStringLiteral("3"));
    EXPECT_TRUE(member(QStringLiteral("optSelectByte"), 1)->isChecked());
    EXPECT_TRUE(member(QStringLiteral("opt_StorageType"), 1)->isChecked());
    EXPECT_EQ(text(QStringLiteral("txt_Alias")), QStringLiteral("Heat"));

    dlg().cmd_Ok_Click();
    EXPECT_FALSE(dlg().isVisible());
    EXPECT_EQ(record(4).Address, QStringLiteral("002B"));
    EXPECT_EQ(record(4).Class, 3);
    EXPECT_EQ(record(4).SelectByte, 1);
    EXPECT_EQ(record(4).StorageType, 1);
    EXPECT_EQ(record(4).Alias, QStringLiteral("Heat"));
    EXPECT_EQ(record(4).ActualVariable, QStringLiteral("Heat"));

    // Choosing a Msb item on the next opening runs the byte rule again.
    window->RAM_LOC_TEXT_DblClick(5);
    choose(QStringLiteral("Flame"));
    EXPECT_EQ(text(QStringLiteral("txt_Address")), QStringLiteral("01A3"));
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbClass"))->currentText(), QStringLiteral("2"));
    EXPECT_TRUE(member(QStringLiteral("optSelectByte"), 0)->isChecked());
}

// Under Modbus the item's address and byte selection are taken, but the location's own class 5
// stays.
TEST_F(FrmSettingsTest, ChoosingADataIdUnderModbusKeepsTheClass)
{
    window.reset();
    start(kProtocolModbus);
    options.opt_Protocol = kProtocolModbus;
    loadIds();
    record(4).Class = 5;
    window->RAM_LOC_TEXT_DblClick(4);
    choose(QStringLiteral("Heat"));
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbClass"))->currentText(), QStringLiteral("5"));
    EXPECT_EQ(text(QStringLiteral("txt_Address")), QStringLiteral("002B"));
    EXPECT_TRUE(member(QStringLiteral("optSelectByte"), 1)->isChecked());
}

// A typed "name+n" on a map location is looked up with GetOmbryLstByteAddress. With byte storage,
// arr at 0100 plus 2 elements shows F102. An unknown name leaves the address as it was. Word
// storage counts two bytes per element, so the same text gives F104.
TEST_F(FrmSettingsTest, TypedMapNameWithElementCountGivesTheLookUpAddress)
{
    loadMap();
    record(3).Specification = 0;
    record(3).StorageType = 1;
    record(3).Address = QStringLiteral("0042");
    window->RAM_LOC_TEXT_DblClick(3);
    EXPECT_EQ(text(QStringLiteral("txt_Address")), QStringLiteral("0042"));

    typeVariable(QStringLiteral("arr+2"));
    // The typed text matches no list item, so the list index is -1.
    EXPECT_EQ(dlg().variableListIndex(), -1);
    EXPECT_EQ(text(QStringLiteral("txt_Address")), dlg().symbols().GetOmbryLstByteAddress(QStringLiteral("arr+2"), 1));
    EXPECT_EQ(text(QStringLiteral("txt_Address")), QStringLiteral("F102"));

    typeVariable(QStringLiteral("missing+2"));
    EXPECT_EQ(text(QStringLiteral("txt_Address")), QStringLiteral("F102"));

    // A word location counts two bytes per element.
    member(QStringLiteral("opt_StorageType"), 3)->click();
    typeVariable(QStringLiteral("arr+2"));
    EXPECT_EQ(text(QStringLiteral("txt_Address")), QStringLiteral("F104"));
}

// On opening, the stored 0000 is replaced by the address the loaded map gives for "flag", F108,
// and OK keeps that.
TEST_F(FrmSettingsTest, OpeningAMapLocationTakesTheAddressFromTheLoadedMap)
{
    loadMap();
    LocationRecord& r = record(6);
    r.Specification = 0;
    r.StorageType = 1;
    r.Address = QStringLiteral("0000");
    r.ActualVariable = QStringLiteral("flag");
    window->RAM_LOC_TEXT_DblClick(6);
    EXPECT_EQ(text(QStringLiteral("txt_Address")), QStringLiteral("F108"));
    dlg().cmd_Ok_Click();
    EXPECT_EQ(record(6).Address, QStringLiteral("F108"));
}

// A listing with a bit table and a short-data table sets micro type 2. Bit storage lists the bit
// names, and choosing one fills a four-digit address and the bit number. Byte storage lists the
// byte names, and choosing one clears the bit box.
TEST_F(FrmSettingsTest, NecNamesGiveFourDigitAddressesForBitsAndBytes)
{
    window->frmSettings().symbols().LoadClass7(writeLines(dir, QStringLiteral("firmware.lst"),
        {QStringLiteral("#     Target CPU : uPD78F0547"), QStringLiteral("BITS"),
            QStringLiteral("           FLAGS_A                 FE2A 3"), QStringLiteral("SHRTDAT"),
            QStringLiteral("           status                  00A5")}));
    ASSERT_EQ(window->MicroType, 2);
    LocationRecord& r = record(2);
    r.Specification = 0;
    r.StorageType = 0;
    window->RAM_LOC_TEXT_DblClick(2);
    EXPECT_EQ(variableNames(), QStringList{"FLAGS_A"});
    choose(QStringLiteral("FLAGS_A"));
    EXPECT_EQ(text(QStringLiteral("txt_Address")), QStringLiteral("FE2A"));
    EXPECT_EQ(text(QStringLiteral("txt_BitAddress")), QStringLiteral("3"));
    EXPECT_EQ(text(QStringLiteral("txt_Alias")), QStringLiteral("FLAGS_A"));

    // A byte type offers the byte names.
    member(QStringLiteral("opt_StorageType"), 1)->click();
    EXPECT_EQ(variableNames(), QStringList{"status"});
    choose(QStringLiteral("status"));
    EXPECT_EQ(text(QStringLiteral("txt_Address")), QStringLiteral("00A5"));
    EXPECT_EQ(text(QStringLiteral("txt_BitAddress")), QString());
    dlg().cmd_Ok_Click();
    EXPECT_EQ(record(2).Address, QStringLiteral("00A5"));
    EXPECT_EQ(record(2).StorageType, 1);
}

TEST_F(FrmSettingsTest, ABitLocationOnAnAvrMapTakesNoAddressFromAnEarlierNecList)
{
    // The NEC tables stay loaded when an AVR map is loaded after them; the variable list
    // then offers the map's names, which are no rows of the NEC bit table.
    window->frmSettings().symbols().LoadClass7(writeLines(dir, QStringLiteral("firmware.lst"),
        {QStringLiteral("#     Target CPU : uPD78F0547"), QStringLiteral("BITS"),
            QStringLiteral("           FLAGS_A                 FE2A 3"), QStringLiteral("SHRTDAT"),
            QStringLiteral("           status                  00A5")}));
    loadMap();
    // The bit table from the listing is still loaded, with its one row.
    ASSERT_EQ(dlg().symbols().BitSymCount(), 1);
    LocationRecord& r = record(2);
    r.Specification = 0;
    r.StorageType = 0;
    r.Address = QStringLiteral("0120");
    r.BitAddress = 5;
    r.ActualVariable = QStringLiteral("arr");
    window->RAM_LOC_TEXT_DblClick(2);
    EXPECT_EQ(variableNames(), (QStringList{"arr", "flag"}));
    EXPECT_EQ(text(QStringLiteral("txt_Address")), QStringLiteral("0120"));
    EXPECT_EQ(text(QStringLiteral("txt_BitAddress")), QStringLiteral("5"));

    // "arr" is not in the bit table, so choosing it leaves the stored 0120 and bit 5 as they were.
    choose(QStringLiteral("arr"));
    EXPECT_EQ(text(QStringLiteral("txt_Address")), QStringLiteral("0120"));
    EXPECT_EQ(text(QStringLiteral("txt_BitAddress")), QStringLiteral("5"));
    dlg().cmd_Ok_Click();
    EXPECT_EQ(record(2).Address, QStringLiteral("0120"));
    EXPECT_EQ(record(2).BitAddress, 5);
}

TEST_F(FrmSettingsTest, ControlsKeepTheirStateFromOneOpeningToTheNext)
{
    // Three map locations: one bit and two byte locations, the last with seven registers.
    for (int i : {1, 2, 3}) {
        record(i).Specification = 0;
    }
    record(1).StorageType = 0;
    record(2).StorageType = 1;
    record(3).StorageType = 1;
    record(3).NumReg = 7;

    window->RAM_LOC_TEXT_DblClick(1);
    EXPECT_TRUE(control(QStringLiteral("frm_BitAddress"))->isEnabled());
    dlg().cmd_Cancel_Click();

    // The storage type changed: its rule disables the bit frame. The bit box itself is
    // enabled at every opening, but cannot be used inside the disabled frame.
    window->RAM_LOC_TEXT_DblClick(2);
    EXPECT_FALSE(control(QStringLiteral("frm_BitAddress"))->isEnabled());
    // The bit box is enabled within its frame, but the disabled frame disables it in effect.
    EXPECT_TRUE(control(QStringLiteral("txt_BitAddress"))->isEnabledTo(control(QStringLiteral("frm_BitAddress"))));
    EXPECT_FALSE(control(QStringLiteral("txt_BitAddress"))->isEnabled());
    // A click on Bit enables the frame; the next opening of a byte location does not run
    // the storage rule again, and the frame stays as the click left it.
    member(QStringLiteral("opt_StorageType"), 0)->click();
    member(QStringLiteral("opt_StorageType"), 1)->click();
    member(QStringLiteral("opt_StorageType"), 0)->click();
    EXPECT_TRUE(control(QStringLiteral("frm_BitAddress"))->isEnabled());
    dlg().cmd_Cancel_Click();
    EXPECT_EQ(record(2).StorageType, 1); // Cancel wrote nothing

    window->RAM_LOC_TEXT_DblClick(3);
    EXPECT_TRUE(member(QStringLiteral("opt_StorageType"), 1)->isChecked());
    EXPECT_FALSE(control(QStringLiteral("frm_BitAddress"))->isEnabled());
    EXPECT_EQ(text(QStringLiteral("txt_NumReg")), QStringLiteral("7"));
    // The location kind did not change, so its rule did not run: Select Byte stays disabled.
    EXPECT_FALSE(control(QStringLiteral("frmSelectByte"))->isEnabled());
    dlg().cmd_Cancel_Click();

    // The up-down controls keep their own value.
    control<QScrollBar>(QStringLiteral("UpDown1"))->setValue(11);
    // The up-down control writes its value in hex, so 11 shows "B".
    EXPECT_EQ(text(QStringLiteral("txt_SlaveAddress")), QStringLiteral("B"));
    window->RAM_LOC_TEXT_DblClick(2);
    // Reopening fills the box from the record again, while the scroll bar keeps 11. Moving it to
    // 12 therefore changes it and shows "C".
    EXPECT_EQ(text(QStringLiteral("txt_SlaveAddress")), QStringLiteral("0"));
    control<QScrollBar>(QStringLiteral("UpDown1"))->setValue(12);
    EXPECT_EQ(text(QStringLiteral("txt_SlaveAddress")), QStringLiteral("C"));
    // The column box takes its up-down value in decimal.
    control<QScrollBar>(QStringLiteral("ud_Col"))->setValue(5);
    EXPECT_EQ(text(QStringLiteral("txt_ExcelColumn")), QStringLiteral("5"));
}

// Location 3 leaves Continuous Write checked. Opening location 4 with the same mark must still
// check Disable Scanning, so OK stores ScanControl 3.
TEST_F(FrmSettingsTest, ContinuousWriteChecksDisableScanningWhateverTheOpeningBefore)
{
    record(3).ScanControl = 3;
    record(4).ScanControl = 2;
    window->RAM_LOC_TEXT_DblClick(3);
    EXPECT_TRUE(checked(QStringLiteral("chk_contwrite")));
    dlg().cmd_Cancel_Click();

    // Continuous Write was already checked from the opening before: Disable Scanning still
    // follows it, so OK stores the location as written every cycle.
    window->RAM_LOC_TEXT_DblClick(4);
    EXPECT_TRUE(checked(QStringLiteral("chk_contwrite")));
    EXPECT_TRUE(checked(QStringLiteral("chk_DisableScanning")));
    dlg().cmd_Ok_Click();
    EXPECT_EQ(record(4).ScanControl, 3);
}

// OK writes the record and updates the screen. The value box tooltip joins the address, the bit
// after a dot, the storage and representation names, and " [DDE]" when DDE is on. The alias loses
// its surrounding spaces and its quotes, while the variable name keeps its quote as the name box
// tooltip. The opened location's mark is cleared, and the screen is marked changed with a "*" in
// the title.
TEST_F(FrmSettingsTest, OkShowsTheLocationOnTheScreen)
{
    LocationRecord& r = record(2);
    r.Specification = 0;
    r.StorageType = 0;
    r.Representation = 0;
    r.Address = QStringLiteral("00A1");
    r.BitAddress = 3;
    r.UseDDE = 1;
    r.ExcelColumn = QStringLiteral("2");
    window->RAM_LOC_TEXT_DblClick(2);
    control<QLineEdit>(QStringLiteral("txt_Alias"))->setText(QStringLiteral(" \"Burner\" "));
    dlg().setVariableText(QStringLiteral("burner\"On"));
    control<QCheckBox>(QStringLiteral("chk_DisableScanning"))->setChecked(true);
    dlg().cmd_Ok_Click();

    EXPECT_FALSE(dlg().isVisible());
    EXPECT_EQ(window->RAM_LOC_VAL[2]->toolTip(), QStringLiteral("00A1.3):BitDecimal [DDE]"));
    EXPECT_EQ(window->RAM_LOC_TEXT[2]->text(), QStringLiteral("Burner"));
    EXPECT_EQ(window->RAM_LOC_TEXT[2]->toolTip(), QStringLiteral("burner\"On"));
    EXPECT_TRUE(window->RAM_LOC_TEXT[2]->font().italic());
    EXPECT_FALSE(window->RAM_LOC_CHECK[2]->isChecked());
    expectColour(2, normalColour());
    EXPECT_TRUE(window->VSNChanged);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("*")));
    EXPECT_EQ(record(2).Alias, QStringLiteral("Burner"));
    // Disable Scanning without Continuous Write stores ScanControl 1, and the scan check box is
    // then shown unchecked.
    EXPECT_EQ(record(2).ScanControl, 1);

    // An unsigned word in hexadecimal without the spreadsheet.
    LocationRecord& w = record(3);
    w.Specification = 0;
    w.StorageType = 3;
    w.Representation = 1;
    w.Address = QStringLiteral("0120");
    window->RAM_LOC_TEXT_DblClick(3);
    dlg().cmd_Ok_Click();
    // No bit part without bit storage, and no " [DDE]" without DDE.
    EXPECT_EQ(window->RAM_LOC_VAL[3]->toolTip(), QStringLiteral("0120):Unsigned WordHexadecimal"));
    EXPECT_FALSE(window->RAM_LOC_TEXT[3]->font().italic());
    EXPECT_TRUE(window->RAM_LOC_CHECK[3]->isChecked());
}

// A typed address that is never left is still validated by OK. "a1" is shown upper-case and stored
// padded as "00A1", with 161 in the decimal box. A decimal 498 stores "01F2". 70000 is more than
// four hex digits can hold (65535), so both boxes fall back to zero.
TEST_F(FrmSettingsTest, AnAddressTypedAndNotLeftIsValidatedBeforeOk)
{
    record(2).Specification = 0;
    window->RAM_LOC_TEXT_DblClick(2);
    auto* hex = control<QLineEdit>(QStringLiteral("txt_Address"));
    hex->clear();
    QTest::keyClicks(hex, QStringLiteral("a1"));
    EXPECT_EQ(hex->text(), QStringLiteral("A1"));
    dlg().cmd_Ok_Click();
    EXPECT_EQ(record(2).Address, QStringLiteral("00A1"));
    EXPECT_EQ(text(QStringLiteral("txt_Address_dec")), QStringLiteral("161"));

    window->RAM_LOC_TEXT_DblClick(2);
    auto* dec = control<QLineEdit>(QStringLiteral("txt_Address_dec"));
    dec->clear();
    QTest::keyClicks(dec, QStringLiteral("498"));
    dlg().cmd_Ok_Click();
    EXPECT_EQ(record(2).Address, QStringLiteral("01F2"));

    // Leaving the box runs the same rule.
    window->RAM_LOC_TEXT_DblClick(2);
    dec->setText(QStringLiteral("70000"));
    dlg().txt_Address_dec_Validate();
    EXPECT_EQ(dec->text(), QStringLiteral("0"));
    EXPECT_EQ(hex->text(), QStringLiteral("0000"));
}

// Under Modbus, a location with NumReg 3 claims itself and the next two. OK marks all three cyan,
// copies the function code to them, and sets CoveredByPrevious on the two followers only.
TEST_F(FrmSettingsTest, RegisterGroupOfThreeTurnsItsBoxesCyan)
{
    window.reset();
    start(kProtocolModbus);
    options.opt_Protocol = kProtocolModbus;
    LocationRecord& r = record(10);
    r.Slave = QStringLiteral("1");
    r.NumReg = 3;
    r.ModbusFunction = QStringLiteral("&H03");
    window->RAM_LOC_TEXT_DblClick(10);
    EXPECT_EQ(control<QComboBox>(QStringLiteral("CmbFunc"))->currentText(), QStringLiteral("0x03"));
    dlg().cmd_Ok_Click();

    EXPECT_FALSE(dlg().isVisible());
    for (int i : {10, 11, 12}) {
        SCOPED_TRACE(i);
        expectColour(i, kCyan);
        EXPECT_EQ(record(i).ModbusFunction, QStringLiteral("&H03"));
        EXPECT_EQ(record(i).CoveredByPrevious, i != 10);
    }
    expectColour(9, normalColour());
    EXPECT_EQ(record(10).NumReg, 3);

    // A member opens with its function code disabled; Cancel takes its mark until the next OK.
    window->RAM_LOC_TEXT_DblClick(11);
    EXPECT_FALSE(control(QStringLiteral("CmbFunc"))->isEnabled());
    dlg().cmd_Cancel_Click();
    expectColour(11, normalColour());
    window->RAM_LOC_TEXT_DblClick(11);
    dlg().cmd_Ok_Click();
    expectColour(11, kCyan);
}

// Each way of closing without OK must clear the yellow mark and leave the record, the name box and
// the changed flag as they were before the opening.
TEST_F(FrmSettingsTest, CancelEscAndTheCloseBoxLeaveTheRecordAsItWas)
{
    const struct
    {
        const char* way;
        void (*close)(frm_Settings&);
    } ways[] = {
        {"Cancel", [](frm_Settings& d) { d.findChild<QPushButton*>(QStringLiteral("cmd_Cancel"))->click(); }},
        {"Esc", [](frm_Settings& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](frm_Settings& d) { d.close(); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        window->RAM_LOC_TEXT_DblClick(5);
        expectColour(5, kYellow);
        control<QLineEdit>(QStringLiteral("txt_Alias"))->setText(QStringLiteral("Changed"));
        w.close(dlg());
        EXPECT_FALSE(dlg().isVisible());
        expectColour(5, normalColour());
        // "No name" and "Loc5" are the values the location had when it was put on the screen.
        EXPECT_EQ(record(5).Alias, QStringLiteral("No name"));
        EXPECT_EQ(window->RAM_LOC_TEXT[5]->text(), QStringLiteral("Loc5"));
        EXPECT_FALSE(window->VSNChanged);
    }
}

// A slave address of more than one hex digit is refused with a message. Nothing is written, and
// the dialog stays open with the location still marked. A lower-case "c" is accepted and stored
// upper-case, together with the alias typed before the refusal.
TEST_F(FrmSettingsTest, ARefusedEntryKeepsTheDialogOpen)
{
    window->RAM_LOC_TEXT_DblClick(5);
    control<QLineEdit>(QStringLiteral("txt_SlaveAddress"))->setText(QStringLiteral("12"));
    control<QLineEdit>(QStringLiteral("txt_Alias"))->setText(QStringLiteral("Changed"));
    control<QPushButton>(QStringLiteral("cmd_Ok"))->click();
    EXPECT_TRUE(dlg().isVisible());
    EXPECT_EQ(prompts.lastMessage().text, QStringLiteral("The slave address must be one hexadecimal digit (0 to F)."));
    EXPECT_EQ(record(5).Alias, QStringLiteral("No name"));
    EXPECT_FALSE(window->VSNChanged);
    expectColour(5, kYellow);

    control<QLineEdit>(QStringLiteral("txt_SlaveAddress"))->setText(QStringLiteral("c"));
    control<QPushButton>(QStringLiteral("cmd_Ok"))->click();
    EXPECT_FALSE(dlg().isVisible());
    EXPECT_EQ(record(5).Slave, QStringLiteral("C"));
    EXPECT_EQ(record(5).Alias, QStringLiteral("Changed"));
}

// Answering No keeps the dialog open and the location shown, although the screen is already marked
// changed. Yes hides the three boxes, lowers LocationCount to 11 while MaxId stays 12, and updates
// status panel 2. There are two messages, one per Delete click.
TEST_F(FrmSettingsTest, DeleteHidesTheLocationAfterYes)
{
    window->RAM_LOC_TEXT_DblClick(4);
    prompts.answer(MsgAnswer::No);
    control<QPushButton>(QStringLiteral("cmdDeleteLocation"))->click();
    EXPECT_TRUE(dlg().isVisible());
    EXPECT_TRUE(window->VSNChanged);
    EXPECT_FALSE(window->RAM_LOC_TEXT[4]->isHidden());
    EXPECT_EQ(window->table().LocationCount, 12);

    prompts.answer(MsgAnswer::Yes);
    control<QPushButton>(QStringLiteral("cmdDeleteLocation"))->click();
    EXPECT_FALSE(dlg().isVisible());
    EXPECT_TRUE(window->RAM_LOC_TEXT[4]->isHidden());
    EXPECT_TRUE(window->RAM_LOC_VAL[4]->isHidden());
    EXPECT_TRUE(window->RAM_LOC_CHECK[4]->isHidden());
    EXPECT_EQ(window->table().LocationCount, 11);
    EXPECT_EQ(window->table().MaxId, 12);
    EXPECT_EQ(panel(2), QStringLiteral("Locations : 11"));
    EXPECT_EQ(prompts.messages().size(), 2);
}

namespace {

// Every field a screen file keeps, as one text (Value is polled, not kept).
QString keptFields(const LocationRecord& r)
{
    // Fields are joined with "|", so a change in any one of them changes the whole text.
    return QStringList{QString::number(r.Specification), QString::number(r.StorageType),
        QString::number(r.Representation), r.Address.text(), QString::number(r.BitAddress), r.Alias, r.ActualVariable,
        QString::number(r.LogToFile), QString::number(r.UseDDE), r.ExcelColumn, QString::number(r.SpareByte), r.Slave,
        QString::number(r.ScanControl), QString::number(r.Class), QString::number(r.SelectByte), r.ModbusFunction,
        QString::number(r.NumReg), QString::number(int(r.CoveredByPrevious))}
        .join(u'|');
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A placeholder stands for a file that cannot be opened, so a missing saved file cannot match
    // real bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

// Round trip of a screen file: it is opened from a fixture, edited through the dialog, saved, and
// opened again. The deleted location drops out, so records 3 and 4 come back as 2 and 3 with their
// kept fields equal. Saving again after an OK with no change must write the same bytes.
TEST_F(FrmSettingsTest, AScreenEditedInTheDialogIsSavedAndReopensUnchanged)
{
    window.reset();
    start(kProtocolOrlex, 0);
    const QString original = dir.filePath(QStringLiteral("plant.vsn"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("screen_sample.vsn")), original));
    window->OpenVarnicFileBuildScreen(original);
    ASSERT_EQ(window->table().MaxId, 4);
    // The fixture screen file itself switches the live options to the Modbus protocol.
    ASSERT_EQ(options.opt_Protocol, kProtocolModbus);

    // Location 1 changed, location 2 deleted, location 3 opened and cancelled.
    QTest::mouseDClick(window->RAM_LOC_TEXT[1], Qt::LeftButton);
    ASSERT_TRUE(dlg().isVisible());
    control<QLineEdit>(QStringLiteral("txt_Alias"))->setText(QStringLiteral("Boiler \"flow\""));
    member(QStringLiteral("opt_Representation"), 0)->click();
    control<QLineEdit>(QStringLiteral("txt_SlaveAddress"))->setText(QStringLiteral("5"));
    control<QCheckBox>(QStringLiteral("chk_UseDDE"))->setChecked(true);
    control<QLineEdit>(QStringLiteral("txt_ExcelColumn"))->setText(QStringLiteral("4"));
    control<QCheckBox>(QStringLiteral("chk_contwrite"))->setChecked(true);
    control<QPushButton>(QStringLiteral("cmd_Ok"))->click();
    ASSERT_FALSE(dlg().isVisible());

    QTest::mouseDClick(window->RAM_LOC_TEXT[2], Qt::LeftButton);
    prompts.answer(MsgAnswer::Yes);
    control<QPushButton>(QStringLiteral("cmdDeleteLocation"))->click();
    QTest::mouseDClick(window->RAM_LOC_TEXT[3], Qt::LeftButton);
    control<QPushButton>(QStringLiteral("cmd_Cancel"))->click();
    EXPECT_TRUE(window->VSNChanged);

    const QString edited1 = keptFields(record(1));
    const QString kept3 = keptFields(record(3));
    const QString kept4 = keptFields(record(4));
    // The quotes are removed from the alias but the spaces around them stay, leaving two spaces.
    EXPECT_TRUE(edited1.contains(QStringLiteral("|Boiler  flow|"))) << edited1.toStdString();

    const QString saved = dir.filePath(QStringLiteral("saved.vsn"));
    dialogs.answerFile(saved);
    // The first save takes its path from the faked file dialog and gets No to the prompt that
    // follows.
    prompts.answer(MsgAnswer::No); // not into the project
    ASSERT_TRUE(window->M_filesave_Click(1));
    const QByteArray bytes = fileBytes(saved);

    window->OpenVarnicFileBuildScreen(saved);
    ASSERT_EQ(window->table().MaxId, 3);
    EXPECT_EQ(keptFields(record(1)), edited1);
    EXPECT_EQ(keptFields(record(2)), kept3);
    EXPECT_EQ(keptFields(record(3)), kept4);
    EXPECT_EQ(window->RAM_LOC_TEXT[1]->text(), QStringLiteral("Boiler  flow"));
    EXPECT_EQ(window->RAM_LOC_TEXT[1]->toolTip(), QStringLiteral("ubBoilerTemp"));
    EXPECT_TRUE(window->RAM_LOC_TEXT[1]->font().italic());

    // The dialog shows the edits again, and OK without a change writes the same file.
    QTest::mouseDClick(window->RAM_LOC_TEXT[1], Qt::LeftButton);
    EXPECT_EQ(text(QStringLiteral("txt_Alias")), QStringLiteral("Boiler  flow"));
    EXPECT_TRUE(member(QStringLiteral("opt_Representation"), 0)->isChecked());
    EXPECT_EQ(text(QStringLiteral("txt_SlaveAddress")), QStringLiteral("5"));
    EXPECT_EQ(text(QStringLiteral("txt_ExcelColumn")), QStringLiteral("4"));
    EXPECT_TRUE(checked(QStringLiteral("chk_contwrite")));
    control<QPushButton>(QStringLiteral("cmd_Ok"))->click();
    EXPECT_EQ(keptFields(record(1)), edited1);
    // The second save is expected to rewrite the same file, so comparing its bytes shows the
    // dialog's OK changed nothing.
    ASSERT_TRUE(window->M_filesave_Click(0));
    EXPECT_EQ(fileBytes(saved), bytes);
}
