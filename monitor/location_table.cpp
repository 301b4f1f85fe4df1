/*
 * Resets each record of the location table to one set of defaults before a screen is built; only
 * Slave depends on the stored settings.
 */
#include "monitor/location_table.h"

#include "platform/conversions.h"
#include "platform/settings_store.h"

void LocationTable::InitLocations(const SettingsStore& settings)
{
    // leadingNumber takes the number at the start of the stored Protocol value, "1" when none is
    // stored; "2" gives slave "1", anything else gives "0".
    const double protocol =
        leadingNumber(settings.value(QStringLiteral("Communication"), QStringLiteral("Protocol"), QStringLiteral("1")));
    const QString slave = protocol == 2 ? QStringLiteral("1") : QStringLiteral("0");
    for (LocationRecord& r : Locations) {
        r.Specification = 1;
        r.Class = 1;
        r.SelectByte = 2;
        r.StorageType = 3;
        r.Address = QStringLiteral("0000");
        r.BitAddress = 0;
        r.Alias = QStringLiteral("No name");
        r.ActualVariable = QStringLiteral("Not Assigned");
        r.SpareByte = 0;
        r.Value = 0;
        r.LogToFile = 0;
        r.UseDDE = 0;
        r.ExcelColumn = QStringLiteral("1");
        r.Representation = 1;
        r.Slave = slave;
        r.ScanControl = 0;
        r.ModbusFunction = QStringLiteral("&H00");
        r.NumReg = 1;
        r.CoveredByPrevious = false;
    }
}
