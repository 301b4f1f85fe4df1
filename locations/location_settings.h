#pragma once

#include "model/colours.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

struct LocationTable;
struct Options;
class IdDescriptionFile;
class Prompts;
class SymbolTables;

// What the location dialog reads from and does to the main window: the microprocessor of the
// loaded memory map, whether polling runs, and the boxes of a location by index. Implemented
// over the main window and by a recording fake in tests.
class LocationSettingsView
{
public:
    virtual ~LocationSettingsView() = default;
    virtual int16_t MicroType() const = 0; // 0 ATMega, 1 XMega, 2 NEC, 3 Renesas
    virtual bool CommActive() const = 0;
    // Background of the name box and the value box together.
    virtual void setLocationColour(int index, int32_t colour) = 0;
    virtual void setNameText(int index, const QString& text) = 0;
    virtual void setNameToolTip(int index, const QString& text) = 0;
    virtual void setValueToolTip(int index, const QString& text) = 0;
    virtual void setNameItalic(int index, bool italic) = 0;
    // Checked means scanned; the box's own click rule derives the scan bit from it.
    virtual void setScanChecked(int index, bool checked) = 0;
    // Hides the name, value and scan check boxes: the location leaves the screen.
    virtual void hideLocation(int index) = 0;
    // VSNChanged := True and the title shows it.
    virtual void markScreenChanged() = 0;
    virtual void setPanelText(int panel, const QString& text) = 0;
};

// The dialog's controls as OK reads them.
struct LocationEntries
{
    QString txt_Address;
    QString cmbClass; // text of the selected class item, "" when none is selected
    int opt_StorageType = 1; // the selected member; -1 when none is selected
    int opt_Representation = 0;
    int optSpecification = 0;
    int optSelectByte = -1; // -1 when no member is selected
    QString txt_SlaveAddress;
    QString txt_BitAddress;
    QString txt_Alias;
    QString cmbActualVariable;
    int chk_Log = 0;
    int chk_DisableScanning = 0;
    int chk_contwrite = 0;
    int chk_UseDDE = 0;
    QString txt_ExcelColumn;
    QString txt_NumReg;
    QString CmbFunc;
    bool CmbFuncEnabled = false;
};

// One entry of the location dialog's variable list: the name and the row of the table it
// was taken from.
struct VariableEntry
{
    QString name;
    int row = 0;
};

// Where a chosen variable puts the dialog: the address box, the bit box (when the rule sets
// it), the storage type or byte selection to select and, for an ID, the class.
struct VariableChoice
{
    QString address;
    std::optional<QString> bitAddress;
    std::optional<int> storageType;
    std::optional<int> selectByte;
    std::optional<int> itemClass;
};

// The rules of the location dialog that need no widget: the address boxes, the variable list
// and its look-ups, and the commit (OK) and delete of a location with what they do to the
// location table and the main window's boxes. Owned by the dialog; the main window's table,
// the live options and the view are injected.
class LocationSettings
{
public:
    LocationSettings(LocationTable& table, const Options& options, Prompts& prompts, LocationSettingsView& view);

    // The last `Length` characters of an upper-cased address text as hexadecimal digits, padded
    // on the left with "0"; "0000" when one of them is no hexadecimal digit.
    static QString FormatHex(const QString& InputStr, int16_t Length);

    // The two address boxes after leaving one of them: hexadecimal box first, decimal second.
    struct AddressTexts
    {
        QString hex;
        QString dec;
    };
    static AddressTexts txt_Address_Validate(const QString& hex);
    static AddressTexts txt_Address_dec_Validate(const QString& dec);
    // The decimal text of a hexadecimal address text (0 to 65535, no leading blank).
    static QString decimalOfHex(const QString& hex);
    // The CmbFunc item (0 to 4) of a stored ModbusFunction: its last two characters read as a
    // decimal number; 3, 4, 6 and 10 have their own items, anything else gives "0x00".
    static int functionItem(const QString& ModbusFunction);

    // The variable list for a kind of location: the memory map's names, the NEC list's bit or
    // byte names, or the ID description file's names, in table order.
    static QList<VariableEntry> variableEntries(int locationKind, int16_t microType, bool bitSelected,
        const SymbolTables& symbols, const IdDescriptionFile& ids);
    // What choosing row `row` of the list's table does; nothing when the row is not in the
    // table or the kind of location has no table.
    static std::optional<VariableChoice> chooseVariable(int locationKind, int16_t microType, bool bitSelected, int row,
        const SymbolTables& symbols, const IdDescriptionFile& ids);

    // The value box's tool tip: "00A1.3):BitDecimal [DDE]".
    static QString valueToolTip(const LocationEntries& e);
    // A name as stored: double quotes become blanks, blanks around are dropped.
    static QString cleanName(const QString& text);

    // The message that refuses the entries, or nothing when they can be stored.
    std::optional<QString> refusal(const LocationEntries& e) const;

    // OK on location SelectedLocation. Writes the record, the boxes and the register group;
    // may check the two scan-control boxes of `e` (Modbus slave 0). Returns true when the
    // dialog closes; a refused entry or the function-code message keeps it open.
    bool cmd_Ok_Click(LocationEntries& e);
    // Delete Location. Returns true when the dialog closes.
    bool cmdDeleteLocation_Click();

    // The indexes of the register group that starts at `head` with `count` registers: it stops
    // at the last location on the screen (`maxId`) and at the table's end.
    static int groupSize(int head, int count, int maxId);

private:
    LocationTable& m_table;
    const Options& m_options;
    Prompts& m_prompts;
    LocationSettingsView& m_view;
};

// The class list offers the classes 1 to 6.
inline constexpr int kLastClassItem = 6;

inline const QString kSelectFunctionCode = QStringLiteral("Select Function Code");
inline const QString kDeleteLocationQuestion =
    QStringLiteral("Are you sure you want to delete the selected location ?");
inline const QString kDeleteLocationTitle = QStringLiteral("Delete Location");
