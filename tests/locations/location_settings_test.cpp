/*
 * Tests LocationSettings, which writes one memory-location dialog's LocationEntries into the
 * selected LocationRecord of a LocationTable. It also supplies static helpers for hex formatting,
 * address conversion, function-code lookup and value tooltips. Each OK or Delete click either
 * refuses through FakePrompts with nothing changed, or updates the table and then drives the main
 * window through LocationSettingsView. RecordingLocationView keeps the last text and flag per
 * index but logs colour, hide, changed and panel calls in order, so tests can compare whole call
 * sequences. The fixture starts with a 12-location screen and location 5 selected. Group tests
 * move the selection or MaxId before clicking.
 */
#include "locations/location_settings.h"
#include "model/location_table.h"
#include "model/options.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/memory_settings_store.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The main window's boxes as the dialog leaves them, by index, with every call in order.
class RecordingLocationView : public LocationSettingsView
{
public:
    // The two getters return the public fields below, so a test sets the micro type or the polling
    // state before a click.
    int16_t MicroType() const override { return microType; }
    bool CommActive() const override { return commActive; }
    // A later colour for the same index overwrites the map entry, but the calls list keeps every
    // colouring, including repeats such as the two "normal" colourings an OK makes.
    void setLocationColour(int index, int32_t colour) override
    {
        colours[index] = colour;
        calls.append(QStringLiteral("colour %1 %2").arg(index).arg(colourName(colour)));
    }
    // These setters keep only the final value per index and stay out of calls, so call-order
    // checks see none of the text, tooltip, italic or scan updates.
    void setNameText(int index, const QString& text) override { names[index] = text; }
    void setNameToolTip(int index, const QString& text) override { nameTips[index] = text; }
    void setValueToolTip(int index, const QString& text) override { valueTips[index] = text; }
    void setNameItalic(int index, bool on) override { italic[index] = on; }
    void setScanChecked(int index, bool checked) override { scanChecked[index] = checked; }
    void hideLocation(int index) override { calls.append(QStringLiteral("hide %1").arg(index)); }
    void markScreenChanged() override { calls.append(QStringLiteral("changed")); }
    void setPanelText(int panel, const QString& text) override
    {
        calls.append(QStringLiteral("panel %1 ").arg(panel) + text);
    }

    // The three named colours print as words; any other value prints in hex, so an unexpected
    // colour is still readable in a failed comparison.
    static QString colourName(int32_t colour)
    {
        return colour == kSystemWindowColour ? QStringLiteral("normal")
            : colour == kRegisterGroupColour ? QStringLiteral("cyan")
            : colour == kDialogOpenColour    ? QStringLiteral("yellow")
                                             : QString::number(colour, 16);
    }

    int16_t microType = 0;
    bool commActive = false;
    QMap<int, int32_t> colours;
    QMap<int, QString> names;
    QMap<int, QString> nameTips;
    QMap<int, QString> valueTips;
    QMap<int, bool> italic;
    QMap<int, bool> scanChecked;
    QStringList calls;
};

// What a memory location's dialog holds when opened on a fresh record and left alone.
LocationEntries plainEntries()
{
    LocationEntries e;
    e.txt_Address = QStringLiteral("0120");
    // Storage type 3 with representation 1 reads "Unsigned Word" and "Hexadecimal" in the value
    // tooltip, as the tooltip test shows.
    e.opt_StorageType = 3;
    e.opt_Representation = 1;
    e.optSpecification = 0;
    e.optSelectByte = 0;
    // Slave "0" matters under Modbus, where it forces write-only scanning; under the fixture's
    // default protocol it is an ordinary address.
    e.txt_SlaveAddress = QStringLiteral("0");
    e.txt_BitAddress = QStringLiteral("0");
    e.txt_Alias = QStringLiteral("Pump");
    e.cmbActualVariable = QStringLiteral("pumpState");
    e.txt_ExcelColumn = QStringLiteral("1");
    e.txt_NumReg = QStringLiteral("1");
    // OK stores this as "&H00", which the function list maps back to its first item.
    e.CmbFunc = QStringLiteral("0x00");
    return e;
}

} // namespace

class LocationSettingsTest : public ::testing::Test
{
protected:
    // MaxId 12 makes location 12 the last one on the screen, so register groups started at 10 are
    // cut off there.
    LocationSettingsTest()
    {
        table.MaxId = 12;
        table.LocationCount = 12;
        table.SelectedLocation = 5;
    }

    LocationTable table;
    Options options;
    FakePrompts prompts;
    RecordingLocationView view;
    // Declared last so that the table, options, prompts and view it refers to are already
    // constructed, since members are built in declaration order.
    LocationSettings logic{table, options, prompts, view};
};

// Short input is left-padded with zeros and upper-cased, for example "1f2" becomes "01F2". Any
// character outside 0-9 and A-F gives "0000". ':' and '@' sit just past '9' and just before 'A' in
// ASCII, so they probe the range edges. Longer input is cut to four digits as the table lists.
TEST(LocationSettingsRulesTest, FormatHexKeepsFourHexDigits)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"", "0000"},
        {"a", "000A"},
        {"1f2", "01F2"},
        {"01F2", "01F2"},
        {"12345", "1234"},
        {"abcdef", "BCDE"},
        {"12G4", "0000"},
        {"1:", "0000"},
        {"@1", "0000"},
        {"-1", "0000"},
        {"FFFF", "FFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(LocationSettings::FormatHex(QString::fromLatin1(c.in), 4), QString::fromLatin1(c.out));
    }
}

// The hex box yields its formatted hex and its decimal value, so "01F2" gives "498". The decimal
// box keeps its text as typed and derives the hex. 65536 is out of range and resets both to zero,
// an empty box gives hex "0000", and "12abc" uses its leading 12 to give "000C".
TEST(LocationSettingsRulesTest, LeavingAnAddressBoxSetsTheOther)
{
    const struct
    {
        bool fromHex;
        const char* in;
        const char* hex;
        const char* dec;
    } cases[] = {
        {true, "01F2", "01F2", "498"},
        {true, "12G4", "0000", "0"},
        {true, "ffff", "FFFF", "65535"},
        {true, "a1", "00A1", "161"},
        {false, "498", "01F2", "498"},
        {false, "65535", "FFFF", "65535"},
        {false, "65536", "0000", "0"},
        {false, "", "0000", ""},
        {false, "12abc", "000C", "12abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const LocationSettings::AddressTexts texts = c.fromHex
            ? LocationSettings::txt_Address_Validate(QString::fromLatin1(c.in))
            : LocationSettings::txt_Address_dec_Validate(QString::fromLatin1(c.in));
        EXPECT_EQ(texts.hex, QString::fromLatin1(c.hex));
        EXPECT_EQ(texts.dec, QString::fromLatin1(c.dec));
    }
}

// Only &H00, &H03, &H04, &H06 and &H10 have items (0 to 4). Any other code, including the empty
// string, selects item 0.
TEST(LocationSettingsRulesTest, StoredFunctionCodeChoosesItsListItem)
{
    const struct
    {
        const char* stored;
        int item;
    } cases[] = {{"&H00", 0}, {"&H03", 1}, {"&H04", 2}, {"&H06", 3}, {"&H10", 4}, {"&H05", 0}, {"&H16", 0}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(LocationSettings::functionItem(QString::fromLatin1(c.stored)), c.item);
    }
}

// The tooltip is built as the address, then ".bit" only for storage type 0, then "):", the storage
// name, the representation name, and " [DDE]" when the spreadsheet link is on.
TEST(LocationSettingsRulesTest, ValueToolTipNamesAddressBitTypeRepresentationAndSpreadsheet)
{
    LocationEntries bit = plainEntries();
    bit.txt_Address = QStringLiteral("00A1");
    bit.opt_StorageType = 0;
    bit.txt_BitAddress = QStringLiteral("3");
    bit.opt_Representation = 0;
    bit.chk_UseDDE = 1;
    EXPECT_EQ(LocationSettings::valueToolTip(bit), QStringLiteral("00A1.3):BitDecimal [DDE]"));
    EXPECT_EQ(LocationSettings::valueToolTip(plainEntries()), QStringLiteral("0120):Unsigned WordHexadecimal"));
}

// One OK click copies every dialog field into record 5. The slave "a" is upper-cased. Double
// quotes in the alias and variable become spaces and the alias is trimmed, while the name tooltip
// keeps the variable as typed. "0x04" becomes "&H04". Disabled scanning sets ScanControl 1, an
// italic name and an unchecked scan box.
TEST_F(LocationSettingsTest, OkWritesTheFieldTableIntoTheSelectedRecord)
{
    LocationRecord& r = table[5];
    r.Value = 77;
    r.SpareByte = 9;
    r.SniffStorageType = 4;
    LocationEntries e = plainEntries();
    e.txt_Address = QStringLiteral("00A1");
    e.opt_StorageType = 0;
    e.txt_BitAddress = QStringLiteral("3");
    e.opt_Representation = 2;
    e.txt_SlaveAddress = QStringLiteral("a");
    e.txt_Alias = QStringLiteral(" \"Burner\" ");
    e.cmbActualVariable = QStringLiteral("burner\"On");
    e.chk_Log = 1;
    e.chk_DisableScanning = 1;
    e.chk_UseDDE = 1;
    e.txt_ExcelColumn = QStringLiteral("7");
    e.CmbFunc = QStringLiteral("0x04");

    ASSERT_TRUE(logic.cmd_Ok_Click(e));
    EXPECT_EQ(r.Address, QStringLiteral("00A1"));
    EXPECT_EQ(r.Class, 0); // a memory location without a class item
    EXPECT_EQ(r.StorageType, 0);
    EXPECT_EQ(r.Representation, 2);
    EXPECT_EQ(r.Specification, 0);
    EXPECT_EQ(r.SelectByte, 0);
    EXPECT_EQ(r.Slave, QStringLiteral("A"));
    EXPECT_EQ(r.BitAddress, 3);
    EXPECT_EQ(r.Alias, QStringLiteral("Burner"));
    EXPECT_EQ(r.ActualVariable, QStringLiteral("burner On"));
    EXPECT_EQ(r.LogToFile, 1);
    EXPECT_EQ(r.ScanControl, 1);
    EXPECT_EQ(r.UseDDE, 1);
    EXPECT_EQ(r.ExcelColumn, QStringLiteral("7"));
    EXPECT_EQ(r.NumReg, 1);
    EXPECT_EQ(r.ModbusFunction, QStringLiteral("&H04"));
    EXPECT_FALSE(r.CoveredByPrevious);
    // Not written by the dialog.
    EXPECT_EQ(r.Value, 77);
    EXPECT_EQ(r.SpareByte, 9);
    EXPECT_EQ(r.SniffStorageType, 4);

    EXPECT_EQ(view.names[5], QStringLiteral("Burner"));
    EXPECT_EQ(view.nameTips[5], QStringLiteral("burner\"On")); // as typed
    // Representation 2 reads "Binary", and storage type 0 adds the ".3" bit suffix.
    EXPECT_EQ(view.valueTips[5], QStringLiteral("00A1.3):BitBinary [DDE]"));
    EXPECT_TRUE(view.italic[5]);
    EXPECT_FALSE(view.scanChecked[5]);
    // The screen is marked changed before any colouring. With NumReg 1 no cyan group colouring
    // follows the two normal colourings.
    EXPECT_EQ(view.calls, (QStringList{"changed", "colour 5 normal", "colour 5 normal"}));
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

// A class location (Specification 1) with no class item chosen gets Class 1. A chosen item "4" is
// stored as 4 on the next OK.
TEST_F(LocationSettingsTest, ClassOfAClassLocationWithoutClassItemIsOne)
{
    LocationEntries e = plainEntries();
    e.optSpecification = 1;
    ASSERT_TRUE(logic.cmd_Ok_Click(e));
    EXPECT_EQ(table[5].Specification, 1);
    EXPECT_EQ(table[5].Class, 1);

    e.cmbClass = QStringLiteral("4");
    ASSERT_TRUE(logic.cmd_Ok_Click(e));
    EXPECT_EQ(table[5].Class, 4);
}

// A record that is already a class location keeps a Class the list does not offer (7 or 0 here)
// when nothing is chosen. A listed class such as 3 that is left unselected falls back to 1, as
// does a memory location turned into a class location.
TEST_F(LocationSettingsTest, AClassTheListDoesNotOfferIsKept)
{
    const struct
    {
        const char* name;
        int32_t locationKind; // of the record before OK
        uint8_t recordClass;
        const char* chosen; // the class item, "" when none is selected
        uint8_t stored;
    } cases[] = {
        {"class 7 from a file", 1, 7, "", 7},
        {"class 0 from a file", 1, 0, "", 0},
        {"class 7, another class chosen", 1, 7, "4", 4},
        {"a listed class left unselected", 1, 3, "", 1},
        {"a memory location made a class location", 0, 0, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set per case because each OK overwrites Specification and Class, and the next case must
        // start from its own record state.
        table[5].Specification = c.locationKind;
        table[5].Class = c.recordClass;
        LocationEntries e = plainEntries();
        e.optSpecification = 1;
        e.cmbClass = QString::fromLatin1(c.chosen);
        ASSERT_TRUE(logic.cmd_Ok_Click(e));
        EXPECT_EQ(table[5].Class, c.stored);
    }
}

// Without the spreadsheet link the typed column 9 is discarded and "0" is stored.
TEST_F(LocationSettingsTest, SpreadsheetColumnIsZeroWithoutSpreadsheet)
{
    LocationEntries e = plainEntries();
    e.txt_ExcelColumn = QStringLiteral("9");
    ASSERT_TRUE(logic.cmd_Ok_Click(e));
    EXPECT_EQ(table[5].ExcelColumn, QStringLiteral("0"));
    EXPECT_EQ(table[5].UseDDE, 0);
}

// Under Modbus, slave 0 stores ScanControl 3. It also writes back into the passed entries, ticking
// both disable-scanning and continuous-write, which is why e is checked after the click.
TEST_F(LocationSettingsTest, ModbusSlaveZeroIsOnlyWrittenEveryCycle)
{
    options.opt_Protocol = kProtocolModbus;
    LocationEntries e = plainEntries();
    ASSERT_TRUE(logic.cmd_Ok_Click(e));
    EXPECT_EQ(table[5].ScanControl, 3);
    EXPECT_EQ(e.chk_DisableScanning, 1);
    EXPECT_EQ(e.chk_contwrite, 1);
    EXPECT_TRUE(view.italic[5]);
    EXPECT_FALSE(view.scanChecked[5]);

    // Under Orlex slave 0 is an ordinary bus address.
    options.opt_Protocol = kProtocolOrlex;
    LocationEntries orlex = plainEntries();
    ASSERT_TRUE(logic.cmd_Ok_Click(orlex));
    EXPECT_EQ(table[5].ScanControl, 0);
    EXPECT_FALSE(view.italic[5]);
    EXPECT_TRUE(view.scanChecked[5]);
}

// Head 10 with three registers and function 0x03 gives 10, 11 and 12 the same function code. Only
// 11 and 12 are marked CoveredByPrevious. All three turn cyan after the head's two normal
// colourings, and location 9 before the head is untouched.
TEST_F(LocationSettingsTest, RegisterGroupOfThreeFromIndexTenTurnsCyan)
{
    options.opt_Protocol = kProtocolModbus;
    table.SelectedLocation = 10;
    LocationEntries e = plainEntries();
    e.txt_SlaveAddress = QStringLiteral("1");
    e.txt_NumReg = QStringLiteral("3");
    e.CmbFunc = QStringLiteral("0x03");
    e.CmbFuncEnabled = true;
    ASSERT_TRUE(logic.cmd_Ok_Click(e));

    for (int i : {10, 11, 12}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].ModbusFunction, QStringLiteral("&H03"));
        EXPECT_EQ(table[i].CoveredByPrevious, i != 10);
        EXPECT_EQ(view.colours.value(i), kRegisterGroupColour);
    }
    EXPECT_EQ(table[10].NumReg, 3);
    EXPECT_EQ(table[11].NumReg, 1);
    EXPECT_EQ(table[9].ModbusFunction, QStringLiteral("&H00"));
    EXPECT_FALSE(view.colours.contains(9));
    EXPECT_EQ(view.calls,
        (QStringList{
            "changed", "colour 10 normal", "colour 10 normal", "colour 10 cyan", "colour 11 cyan", "colour 12 cyan"}));

    // Opened again, the head is not covered and keeps its group; a member opened and
    // committed on its own stays cyan.
    view.calls.clear();
    table.SelectedLocation = 11;
    LocationEntries member = plainEntries();
    member.txt_SlaveAddress = QStringLiteral("1");
    // The member's own entries have NumReg 1 and function 0x00, yet it is recoloured cyan and
    // stays covered, because membership comes from the record rather than from the dialog.
    ASSERT_TRUE(logic.cmd_Ok_Click(member));
    EXPECT_EQ(view.calls, (QStringList{"changed", "colour 11 normal", "colour 11 cyan"}));
    EXPECT_TRUE(table[11].CoveredByPrevious);
}

// Function 0x06 with one register forms no group: location 11 keeps its defaults and only the head
// is coloured, normal.
TEST_F(LocationSettingsTest, RegisterCountOfOneColoursNothing)
{
    table.SelectedLocation = 10;
    LocationEntries e = plainEntries();
    e.CmbFunc = QStringLiteral("0x06");
    ASSERT_TRUE(logic.cmd_Ok_Click(e));
    EXPECT_EQ(table[10].NumReg, 1);
    EXPECT_EQ(table[10].ModbusFunction, QStringLiteral("&H06"));
    EXPECT_EQ(table[11].ModbusFunction, QStringLiteral("&H00"));
    EXPECT_FALSE(table[11].CoveredByPrevious);
    EXPECT_EQ(view.colours.value(10), kSystemWindowColour);
    EXPECT_FALSE(view.colours.contains(11));
}

// The group is clipped at MaxId, and the head's NumReg is the clipped count. From 10 to 12, five
// registers become 3, and from 500 to 512, 40000 becomes 13. A head at MaxId gets 1. A count of 0
// or text changes nothing, and "2.5" gives 2, covering only 511.
TEST_F(LocationSettingsTest, RegisterGroupStopsAtTheLastLocationOnTheScreen)
{
    const struct
    {
        int head;
        int maxId;
        const char* count;
        int numReg;
        int lastCovered;
    } cases[] = {
        {10, 12, "5", 3, 12},
        {12, 12, "3", 1, 0},
        {10, 12, "0", 1, 0}, // no pass: NumReg stays as it was
        {10, 12, "abc", 1, 0},
        {500, 512, "40000", 13, 512},
        {510, 512, "2.5", 2, 511},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // Resetting the table per case clears the covered flags and counts of earlier cases; MaxId
        // and selection are set again after it.
        table.InitLocations(MemorySettingsStore());
        table.MaxId = static_cast<int16_t>(c.maxId);
        table.SelectedLocation = static_cast<int16_t>(c.head);
        view.colours.clear();
        LocationEntries e = plainEntries();
        e.txt_NumReg = QString::fromLatin1(c.count);
        ASSERT_TRUE(logic.cmd_Ok_Click(e));
        EXPECT_EQ(table[c.head].NumReg, c.numReg);
        // Every later location up to 512 is checked, so a group that ran past its limit would show
        // as a stray covered flag.
        for (int i = c.head + 1; i <= 512; ++i) {
            ASSERT_EQ(table[i].CoveredByPrevious, i <= c.lastCovered) << i;
        }
        // The head is cyan only when at least one member was covered; otherwise it ends in the
        // normal colour.
        EXPECT_EQ(view.colours.value(c.head), c.lastCovered > 0 ? kRegisterGroupColour : kSystemWindowColour);
    }
}

// Under Orlex and Varnic the slave must be one hex digit; Modbus allows one or two. The column (1
// to 26) is checked only with the spreadsheet link on, and the bit only for storage type 0. The
// bit range is 0 to 7, or 0 to 15 when a class location selects byte 2. A refusal shows one
// exclamation box titled kAppTitle and returns false.
TEST_F(LocationSettingsTest, EntriesThatWouldCorruptAFrameOrTheFileAreRefused)
{
    const struct
    {
        int protocol;
        const char* slave;
        int useDDE;
        const char* column;
        int storageType;
        int locationKind;
        int selectByte;
        const char* bit;
        const char* message; // "" when stored
    } cases[] = {
        {kProtocolOrlex, "F", 0, "x", 1, 0, 0, "99", ""},
        {kProtocolOrlex, "10", 0, "1", 1, 0, 0, "0", "The slave address must be one hexadecimal digit (0 to F)."},
        {kProtocolOrlex, "", 0, "1", 1, 0, 0, "0", "The slave address must be one hexadecimal digit (0 to F)."},
        {kProtocolVarnic, "G", 0, "1", 1, 0, 0, "0", "The slave address must be one hexadecimal digit (0 to F)."},
        {kProtocolModbus, "F7", 0, "1", 1, 0, 0, "0", ""},
        {kProtocolModbus, "100", 0, "1", 1, 0, 0, "0",
            "The slave address must be a hexadecimal number of one or two digits (0 to FF)."},
        {kProtocolModbus, "1\"", 0, "1", 1, 0, 0, "0",
            "The slave address must be a hexadecimal number of one or two digits (0 to FF)."},
        {kProtocolOrlex, "1", 1, "26", 1, 0, 0, "0", ""},
        {kProtocolOrlex, "1", 1, "27", 1, 0, 0, "0", "The spreadsheet column must be a number from 1 to 26."},
        {kProtocolOrlex, "1", 1, "0", 1, 0, 0, "0", "The spreadsheet column must be a number from 1 to 26."},
        {kProtocolOrlex, "1", 1, "A\"", 1, 0, 0, "0", "The spreadsheet column must be a number from 1 to 26."},
        {kProtocolOrlex, "1", 0, "1", 0, 0, 0, "7", ""},
        {kProtocolOrlex, "1", 0, "1", 0, 0, 0, "8", "The bit number must be a number from 0 to 7."},
        {kProtocolOrlex, "1", 0, "1", 0, 0, 0, "1.5", "The bit number must be a number from 0 to 7."},
        {kProtocolOrlex, "1", 0, "1", 0, 1, 1, "8", "The bit number must be a number from 0 to 7."},
        {kProtocolOrlex, "1", 0, "1", 0, 1, 2, "15", ""},
        {kProtocolModbus, "1", 0, "1", 0, 1, 2, "16", "The bit number must be a number from 0 to 15."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.slave) + " " + c.column + " " + c.bit);
        // A default record has the alias "No name", which is how refused cases prove that nothing
        // was written.
        table[5] = LocationRecord{};
        prompts.clear();
        view.calls.clear();
        options.opt_Protocol = c.protocol;
        LocationEntries e = plainEntries();
        e.txt_SlaveAddress = QString::fromLatin1(c.slave);
        e.chk_UseDDE = c.useDDE;
        e.txt_ExcelColumn = QString::fromLatin1(c.column);
        e.opt_StorageType = c.storageType;
        e.optSpecification = c.locationKind;
        e.optSelectByte = c.selectByte;
        e.txt_BitAddress = QString::fromLatin1(c.bit);
        const bool closed = logic.cmd_Ok_Click(e);
        if (QString::fromLatin1(c.message).isEmpty()) {
            EXPECT_TRUE(closed);
            EXPECT_TRUE(prompts.boxes().isEmpty());
            EXPECT_EQ(table[5].Alias, QStringLiteral("Pump"));
        } else {
            EXPECT_FALSE(closed);
            ASSERT_EQ(prompts.boxes().size(), 1);
            EXPECT_EQ(prompts.lastMessage().text, QString::fromLatin1(c.message));
            EXPECT_EQ(prompts.lastMessage().title, kAppTitle);
            EXPECT_EQ(prompts.lastMessage().icon, MsgIcon::Exclamation);
            // Nothing written, the screen not marked.
            EXPECT_EQ(table[5].Alias, QStringLiteral("No name"));
            EXPECT_TRUE(view.calls.isEmpty());
        }
    }
}

// Each double quote becomes a space. The address "1\"2" is stored as "1 2 ", the function box
// "x\"" as "&Hx ", and an alias of only quotes trims to empty.
TEST_F(LocationSettingsTest, DoubleQuotesLeaveNoStoredText)
{
    LocationEntries e = plainEntries();
    e.txt_Address = QStringLiteral("1\"2");
    e.CmbFunc = QStringLiteral("x\"");
    e.txt_Alias = QStringLiteral("\"\"");
    ASSERT_TRUE(logic.cmd_Ok_Click(e));
    EXPECT_EQ(table[5].Address, QStringLiteral("1 2 "));
    EXPECT_EQ(table[5].ModbusFunction, QStringLiteral("&Hx "));
    EXPECT_EQ(table[5].Alias, QString());
}

// With an enabled function box left on "Select", OK still writes the record and marks the screen.
// It then shows an OK-only "Select Function Code" box and returns false, so the dialog stays open.
// "&Hct" is "&H" plus the box's last two characters, the same rule that turns "0x04" into "&H04".
TEST_F(LocationSettingsTest, FunctionCodeSelectKeepsTheDialogOpenAfterWriting)
{
    options.opt_Protocol = kProtocolModbus;
    LocationEntries e = plainEntries();
    e.txt_SlaveAddress = QStringLiteral("2");
    e.CmbFunc = QStringLiteral("Select");
    e.CmbFuncEnabled = true;
    EXPECT_FALSE(logic.cmd_Ok_Click(e));
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.lastMessage().text, QStringLiteral("Select Function Code"));
    EXPECT_EQ(prompts.lastMessage().title, kAppTitle);
    EXPECT_EQ(prompts.lastMessage().buttons, MsgButtons::Ok);
    EXPECT_EQ(table[5].Alias, QStringLiteral("Pump"));
    EXPECT_EQ(table[5].ModbusFunction, QStringLiteral("&Hct"));
    EXPECT_EQ(view.calls.first(), QStringLiteral("changed"));

    // A disabled function code is not asked for.
    prompts.clear();
    e.CmbFuncEnabled = false;
    EXPECT_TRUE(logic.cmd_Ok_Click(e));
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

// While polling (commActive), Delete does nothing at all: no box, no mark, no count change.
// Otherwise the screen is marked changed first. With no locations left, only a beep follows. Else
// a Yes/No box asks, and only Yes hides the location, lowers LocationCount and shows the new count
// in panel 2. MaxId never changes.
TEST_F(LocationSettingsTest, DeleteAsksThenHidesTheLocation)
{
    const struct
    {
        bool polling;
        int count;
        std::optional<MsgAnswer> answer;
        bool closed;
        QStringList calls;
        int countAfter;
    } cases[] = {
        {false, 12, MsgAnswer::Yes, true, {"changed", "hide 5", "panel 2 Locations : 11"}, 11},
        {false, 12, MsgAnswer::No, false, {"changed"}, 12},
        {true, 12, std::nullopt, false, {}, 12},
        {false, 0, std::nullopt, false, {"changed"}, 0},
        {false, 1, MsgAnswer::Yes, true, {"changed", "hide 5", "panel 2 Locations : 0"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        prompts.clear();
        view.calls.clear();
        view.commActive = c.polling;
        table.LocationCount = static_cast<int16_t>(c.count);
        if (c.answer) {
            prompts.answer(*c.answer);
        }
        EXPECT_EQ(logic.cmdDeleteLocation_Click(), c.closed);
        EXPECT_EQ(view.calls, c.calls);
        EXPECT_EQ(table.LocationCount, c.countAfter);
        EXPECT_EQ(table.MaxId, 12);
        if (c.answer) {
            ASSERT_EQ(prompts.boxes().size(), 1);
            const ShownBox& box = prompts.boxes().first();
            EXPECT_EQ(box.text, QStringLiteral("Are you sure you want to delete the selected location ?"));
            EXPECT_EQ(box.title, QStringLiteral("Delete Location"));
            EXPECT_EQ(box.buttons, MsgButtons::YesNo);
            EXPECT_EQ(box.icon, MsgIcon::Exclamation);
        } else if (!c.polling) {
            EXPECT_EQ(prompts.beeps(), 1);
            EXPECT_EQ(prompts.messages().size(), 0);
        } else {
            EXPECT_TRUE(prompts.boxes().isEmpty());
        }
    }
}

// Head 8 with NumReg 5 covers 9 to 12. Deleting member d makes the head's count d - 8, so deleting
// 10 leaves 2. Members before d stay covered and uncoloured, while d and later members are
// uncovered and recoloured normal. Deleting 9 leaves a count of 1, which returns the head to
// normal.
TEST_F(LocationSettingsTest, DeletingAGroupMemberEndsTheGroupBeforeIt)
{
    const struct
    {
        const char* name;
        int deleted;
        int16_t headCount; // the head's NumReg after the delete
        bool headCyan;
    } cases[] = {
        {"the third of five", 10, 2, true},
        {"the second of five", 9, 1, false},
        {"the last of five", 12, 4, true},
    };
    // MaxId 13 puts location 13 on the screen, so the test can show that the delete stops at the
    // group's end.
    table.MaxId = 13;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.colours.clear();
        table[8].NumReg = 5;
        table[8].CoveredByPrevious = false;
        for (int i = 9; i <= 12; ++i) {
            table[i].CoveredByPrevious = true;
        }
        table[13].CoveredByPrevious = false; // an ordinary location after the group
        table.SelectedLocation = static_cast<int16_t>(c.deleted);
        prompts.answer(MsgAnswer::Yes);
        ASSERT_TRUE(logic.cmdDeleteLocation_Click());

        EXPECT_EQ(table[8].NumReg, c.headCount);
        // A missing entry reads as cyan, so this fails only if the head was actively recoloured
        // when it should stay cyan, or left alone when it should turn normal.
        EXPECT_EQ(view.colours.value(8, kRegisterGroupColour), c.headCyan ? kRegisterGroupColour : kSystemWindowColour);
        for (int i = 9; i < c.deleted; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(table[i].CoveredByPrevious); // still in the group
            EXPECT_FALSE(view.colours.contains(i));
        }
        EXPECT_FALSE(table[c.deleted].CoveredByPrevious);
        for (int i = c.deleted + 1; i <= 12; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FALSE(table[i].CoveredByPrevious); // polled on its own again
            EXPECT_EQ(view.colours.value(i), kSystemWindowColour);
        }
        EXPECT_FALSE(view.colours.contains(13));
        // Each accepted delete lowers LocationCount; restoring it keeps the count above zero, so
        // the next case is asked rather than beeped at.
        table.LocationCount = 13;
    }
}

// Deleting a head with NumReg 4 frees exactly 9 to 11 (head + 1 to head + NumReg - 1). The covered
// location 12 belongs to the next group and is left as it was.
TEST_F(LocationSettingsTest, DeletingAGroupHeadLetsItsMembersBePolledAgain)
{
    table.SelectedLocation = 8;
    table[8].NumReg = 4;
    for (int i : {9, 10, 11}) {
        table[i].CoveredByPrevious = true;
    }
    table[12].CoveredByPrevious = true; // the next group's member
    prompts.answer(MsgAnswer::Yes);
    ASSERT_TRUE(logic.cmdDeleteLocation_Click());
    for (int i : {9, 10, 11}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(table[i].CoveredByPrevious);
        EXPECT_EQ(view.colours.value(i), kSystemWindowColour);
    }
    EXPECT_TRUE(table[12].CoveredByPrevious);
    EXPECT_FALSE(view.colours.contains(12));
}
