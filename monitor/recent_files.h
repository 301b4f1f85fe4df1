#pragma once

#include "model/setting_keys.h"

#include <QString>

#include <array>

inline const QString& kFreeEntry = SettingKeys::kFree;
inline constexpr int kRecentEntries = SettingKeys::kHistoryEntries;

// The captions of a recent-file menu, entry 0 at the top; "<Free>" marks an unused entry.
using RecentList = std::array<QString, kRecentEntries>;

// The rules of the recent-file menus (screens and projects alike) and of the main window's
// title. The menus themselves belong to the main window, which keeps the captions.
class RecentFiles
{
public:
    // Puts a file at the top: a file already in entry k (0 to 2) moves up and the entries above
    // it move down by one; a file in entry 3 or not listed moves up and every other entry moves
    // down, the old entry 3 dropping out. Paths are compared as exact text.
    static RecentList moveToTop(const RecentList& captions, const QString& activeFileName);
    // An entry is enabled exactly when it names a file.
    static bool isEnabled(const QString& caption) { return caption != kFreeEntry; }
    // The main window's caption for the current screen file ("" for none) and its changed mark.
    static QString title(const QString& currentFile, bool changed);
};
