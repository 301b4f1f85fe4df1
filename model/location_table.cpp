#include "model/location_table.h"

#include "model/setting_keys.h"
#include "platform/conversions.h"
#include "platform/settings_store.h"

void LocationTable::InitLocations(const SettingsStore& settings)
{
    const double protocol = leadingNumber(SettingKeys::Protocol.read(settings));
    const QString slave = protocol == 2 ? QStringLiteral("1") : QStringLiteral("0");
    for (LocationRecord& r : Locations) {
        // A fresh record holds every default; only the sniffer fields are kept.
        LocationRecord fresh;
        fresh.SniffStorageType = r.SniffStorageType;
        fresh.SniffDirection = r.SniffDirection;
        fresh.Slave = slave;
        r = fresh;
    }
}
