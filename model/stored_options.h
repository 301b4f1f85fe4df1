#pragma once

#include <cstdint>
#include <optional>

class SettingsStore;
struct Options;
struct SettingKey;

// Reading the options back from the settings store: the one place where stored option values
// are turned into the live options' fields.

// The whole number a stored value stands for: its leading number rounded half to even; nothing
// when it does not fit.
std::optional<int> storedWhole(const SettingsStore& settings, const SettingKey& key);

// A stored value that must lie between `first` and `last` (an option group's index, a check
// box, a slider). A value outside (only a hand-edited store holds one) gives `fallback`.
int storedInRange(const SettingsStore& settings, const SettingKey& key, int first, int last, int fallback);

// The baud index of a tool window's own port: "Communication" / "Baudrate" read without the
// main window's default, so a missing key or a text without a number gives 0 (1200 baud), as
// does an index outside 0 to 5 (only a hand-edited store holds one).
int toolBaudIndex(const SettingsStore& settings);

// The COM number a tool takes from the store rather than from the live options:
// "Communication" / "Commport" read without the main window's default, its leading number
// rounded half to even; a missing key or a text without a number gives 0 (which the open refuses
// as an invalid port number).
int toolStoredPortNumber(const SettingsStore& settings);

// Loads every stored option into the live options, as start-up and a screen-file open do, and
// returns the stored microprocessor (0 ATMega, 1 XMega, 2 NEC, 3 Renesas). A port number
// outside 1 to 16 becomes 1 and leaves the port option as it was.
int16_t loadStoredOptions(const SettingsStore& settings, Options& options);
