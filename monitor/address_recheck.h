#pragma once

#include "model/location_table.h"

#include <QString>

#include <cstdint>
#include <functional>

// The symbol look-ups of the loaded memory map or NEC list, as the location dialog provides
// them. Each gives "" when the name is not in the loaded tables; the map look-up also gives ""
// when a "name+N" offset overflows.
struct SymbolLookups
{
    struct BitAddress
    {
        QString address;
        uint8_t bit = 0;
    };
    std::function<QString(const QString& name, int32_t storageType)> GetOmbryLstByteAddress;
    std::function<QString(const QString& name)> GetNECLstByteAddress;
    std::function<BitAddress(const QString& name)> GetNECLstBitAddress;
};

// Checks the addresses of a screen file's memory locations against the loaded memory layout
// while the file is opened. The first mismatch asks the user once whether to adapt; that
// answer holds for every later mismatch of the same file. One object per opened file.
class AddressRecheck
{
public:
    // `microType`: 0 ATMega, 1 XMega (map look-up), 2 NEC (list look-up); any other kind is
    // not checked. `ask` shows the question and returns true for OK.
    AddressRecheck(int microType, SymbolLookups lookups, std::function<bool(const QString& question)> ask);

    // Checks one memory location and adapts its address (and, for NEC, its bit) when the user
    // agreed. Returns true when the record was changed.
    bool check(LocationRecord& record);
    bool adaptedAny() const { return m_adaptedAny; }

    static QString question(int microType);

private:
    int m_microType;
    SymbolLookups m_lookups;
    std::function<bool(const QString&)> m_ask;
    bool m_asked = false;
    bool m_adapt = false;
    bool m_adaptedAny = false;
};
