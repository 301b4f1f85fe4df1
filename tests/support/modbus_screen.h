#pragma once

#include "model/location_table.h"
#include "tests/support/recording_monitor_view.h"

#include <algorithm>

// Puts a Modbus location of slave 1 on a test screen: an Unsigned Word shown in Decimal, read
// with `function` at the register `address`. With `numReg` above 1 it heads a group whose
// members are defined like it and marked as covered.
inline LocationRecord& addModbusLocation(LocationTable& table, RecordingMonitorView& view, int index,
    const char* function, const char* address, int numReg = 1)
{
    LocationRecord& head = table[index];
    head.Slave = QStringLiteral("1");
    head.ModbusFunction = QString::fromLatin1(function);
    head.Address = QString::fromLatin1(address);
    head.NumReg = static_cast<int16_t>(numReg);
    head.SelectByte = 2;
    head.StorageType = 3;
    head.Representation = 0;
    for (int k = 0; k < std::max(numReg, 1) && index + k < kLocationTableSize; ++k) {
        const int i = index + k;
        if (k > 0) {
            table[i] = head;
            table[i].NumReg = 1;
            table[i].CoveredByPrevious = true;
        }
        view.showLocation(i, QStringLiteral("Loc") + QString::number(i));
        table.MaxId = std::max<int16_t>(table.MaxId, static_cast<int16_t>(i));
        table.LocationCount = static_cast<int16_t>(table.LocationCount + 1);
    }
    return head;
}
