/*
 * Turns stored option texts into the live options' fields. storedWhole takes a stored text's
 * leading number as a whole number, and storedInRange keeps it only inside a range, else it gives
 * a caller's fallback. The local storedOrDefault uses the key's own default, itself brought into
 * range, as that fallback. loadStoredOptions reads every option through these helpers, then
 * derives the port option from the port number and reads the microprocessor by a stricter
 * whole-text parse. The tool readers go to the store directly, with no default.
 */
#include "model/stored_options.h"

#include "model/options.h"
#include "model/setting_keys.h"
#include "platform/conversions.h"
#include "platform/settings_store.h"

namespace {

// The key's own default as a number within the range, else `first`.
int defaultInRange(const SettingKey& key, int first, int last)
{
    const std::optional<int> n = toInt32(leadingNumber(key.defaultValue));
    // The default gets the same range test as a stored value: MsgTimeout's range is 1 to 20, so a
    // default text of "25" would give 1.
    return n && *n >= first && *n <= last ? *n : first;
}

int storedOrDefault(const SettingsStore& settings, const SettingKey& key, int first, int last)
{
    // The fallback is worked out even when the stored value is used.
    return storedInRange(settings, key, first, last, defaultInRange(key, first, last));
}

} // namespace

std::optional<int> storedWhole(const SettingsStore& settings, const SettingKey& key)
{
    return toInt32(leadingNumber(key.read(settings)));
}

int storedInRange(const SettingsStore& settings, const SettingKey& key, int first, int last, int fallback)
{
    const std::optional<int> n = storedWhole(settings, key);
    return n && *n >= first && *n <= last ? *n : fallback;
}

int toolBaudIndex(const SettingsStore& settings)
{
    constexpr int kHighestBaudIndex = 5; // 38400 baud
    // A fraction rounds half to even, as every stored index does.
    const std::optional<int32_t> index =
        toInt32(leadingNumber(settings.value(SettingKeys::Baudrate.section, SettingKeys::Baudrate.key)));
    // A stored "7" gives 0, not the highest index.
    return index && *index >= 0 && *index <= kHighestBaudIndex ? *index : 0;
}

int toolStoredPortNumber(const SettingsStore& settings)
{
    // No range test here, so a negative or large number passes through to the caller.
    return toInt32(leadingNumber(settings.value(SettingKeys::Commport.section, SettingKeys::Commport.key))).value_or(0);
}

int16_t loadStoredOptions(const SettingsStore& settings, Options& o)
{
    o.opt_Protocol = storedOrDefault(settings, SettingKeys::Protocol, 0, 2);
    o.opt_Baudrate = storedOrDefault(settings, SettingKeys::Baudrate, 0, 5);
    const std::optional<int> port = storedWhole(settings, SettingKeys::Commport);
    // A missing or non-numeric port becomes "0", which the test below then turns into "1".
    o.ComPortNumber = port ? QString::number(*port) : QStringLiteral("0");
    o.opt_stop = storedOrDefault(settings, SettingKeys::StopBits, 0, 1);
    o.opt_parity = storedOrDefault(settings, SettingKeys::Parity, 0, 2);

    // 5 to 16 choose the free "COM" option, 1 to 4 their own option.
    const double n = leadingNumber(o.ComPortNumber);
    // Traced: "0" becomes "1" and opt_CommPort is left alone; "7" picks option 4; "3" picks option
    // 2.
    if (n < 1 || n > 16) {
        o.ComPortNumber = QStringLiteral("1");
    } else if (n > 4) {
        o.opt_CommPort = 4;
    } else {
        // The number came from QString::number of an int, so this cast drops no fraction.
        o.opt_CommPort = static_cast<int>(n) - 1;
    }

    // Path texts are taken as stored, with no conversion or check.
    o.txt_PathToExcel = SettingKeys::ExcelPath.read(settings);
    o.chk_DisableCommErrors = storedOrDefault(settings, SettingKeys::IgnoreErrors, 0, 1);
    o.chk_GeneralLogging[0] = storedOrDefault(settings, SettingKeys::FileLogging, 0, 1);
    o.chk_GeneralLogging[1] = storedOrDefault(settings, SettingKeys::DDELogging, 0, 1);
    o.sld_MsgTimeout = storedOrDefault(settings, SettingKeys::MsgTimeout, 1, 20);
    o.ScanningBox = storedOrDefault(settings, SettingKeys::Scanning, 0, 1);

    o.txt_LogPath = SettingKeys::LogPath.read(settings);
    o.txt_OrlexIDDef = SettingKeys::OrlexIDDefPath.read(settings);
    o.txt_databasefiles = SettingKeys::DatabaseFiles.read(settings);
    o.txt_MapFile = SettingKeys::MemoryDefPath.read(settings);

    // The microprocessor is the whole text as a number, not its leading number; a text that
    // is no number or no microprocessor's index gives the default.
    bool isNumber = false;
    const double micro = SettingKeys::Microprocessor.read(settings).trimmed().toDouble(&isNumber);
    const std::optional<int> microIndex = isNumber ? toInt32(micro) : std::nullopt;
    // A stored "7" gives 0.
    const auto microType = static_cast<int16_t>(microIndex && *microIndex >= 0 && *microIndex <= 3 ? *microIndex : 0);
    o.MicroSelect = microType;
    // The caller also keeps this value, since LoadSettings puts it into MicroType.
    return microType;
}
