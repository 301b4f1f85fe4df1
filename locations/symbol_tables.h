#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// One variable of an AVR linker map, in the form a memory location of the screen uses.
struct AtmelSymbol
{
    QString Name;
    QString Address; // "F" and three upper-case hexadecimal digits
    int16_t Type = 0; // proposed StorageType: 1 Unsigned Byte, 2 Signed Byte, 3 Unsigned Word, 4 Signed Word
    int16_t Size = 0; // bytes up to the next variable's address; 1 for the last
};

// One symbol of an NEC linker list.
struct NECSymbol
{
    QString Name;
    int32_t Address = 0; // 0 to 65535
    int32_t Bit = 0; // bit number in BitSyms, 0 in ByteSyms
};

// A bit symbol's address as the look-up hands it out: upper-case hexadecimal without leading
// zeros ("" when the name is unknown) and the bit number.
struct NECBitAddress
{
    QString address;
    uint8_t BitAddress = 0;
};

// Results of CheckMapFileType.
inline constexpr int16_t kMapTypeATMega = 0;
inline constexpr int16_t kMapTypeXMega = 1;
inline constexpr int16_t kMapTypeNEC = 2;
inline constexpr int16_t kMapTypeUnknown = 255;

// What loading a memory map does to the windows: the main window's MicroType and its toolbar
// button 6 ("Refresh Screen"), and the Options window's microprocessor choice (frame frmMicro
// with the members of MicroSelect). Implemented by the composition root over the windows and
// by a recording fake in tests.
class SymbolTablesView
{
public:
    virtual ~SymbolTablesView() = default;
    virtual int16_t MicroType() const = 0;
    virtual void setMicroType(int16_t microType) = 0;
    // Chooses member `member` of MicroSelect (0 ATMega, 1 XMega, 2 NEC).
    virtual void chooseMicroSelect(int member) = 0;
    // Locked: frmMicro and MicroSelect disabled, so the choice follows the loaded map.
    virtual void setMicroChoiceLocked(bool locked) = 0;
    virtual void setRefreshScreenEnabled(bool enabled) = 0;
};

// The symbol tables of the loaded memory map (an AVR linker map or an NEC linker list) with
// their readers and look-ups. One object lives as long as the program; the location dialog,
// the options apply, the screen-file reader and the project tree all use it. The files are
// only read; a file that cannot be used leaves the tables of its kind empty, without a message.
class SymbolTables
{
public:
    explicit SymbolTables(SymbolTablesView& view);

    // Loads a memory map of either kind, choosing the reader by CheckMapFileType.
    void LoadClass7(const QString& FileName);
    // 0 ATMega map, 1 XMega map, 2 NEC list, 255 unknown (the extension test is case-sensitive).
    static int16_t CheckMapFileType(const QString& FileName);
    // Reads an AVR map with the address window of the current MicroType.
    void ReadAtmelMapFile(const QString& FileName);
    void ReadNECLstFile(const QString& FileName);

    NECBitAddress GetNECLstBitAddress(const QString& Label) const;
    QString GetNECLstByteAddress(const QString& Label) const;
    // The address of a symbol name, or of a name followed by "+" and an element count; "" when
    // the name is not in the map or the element offset does not fit in 16 bits.
    QString GetOmbryLstByteAddress(const QString& Label, int32_t StorageType) const;
    int16_t GetElementSize(int32_t Index) const;

    // The tables: records 0 to count - 1; an empty table holds one blank record.
    const std::vector<AtmelSymbol>& AtmelSymbols() const { return m_atmelSymbols; }
    int32_t FirstFreeAtmelByteAdr() const { return m_firstFreeAtmelByteAdr; }
    const std::vector<NECSymbol>& BitSyms() const { return m_bitSyms; }
    int32_t BitSymCount() const { return m_bitSymCount; }
    const std::vector<NECSymbol>& ByteSyms() const { return m_byteSyms; }
    int32_t FirstFreeByteAdr() const { return m_firstFreeByteAdr; }

private:
    void clearAtmelSymbols();
    void clearNECSymbols();
    void failAtmelRead();

    SymbolTablesView& m_view;
    std::vector<AtmelSymbol> m_atmelSymbols{AtmelSymbol{}};
    int32_t m_firstFreeAtmelByteAdr = 0;
    std::vector<NECSymbol> m_bitSyms{NECSymbol{}};
    int32_t m_bitSymCount = 0;
    std::vector<NECSymbol> m_byteSyms{NECSymbol{}};
    int32_t m_firstFreeByteAdr = 0;
};
