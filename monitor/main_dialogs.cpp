/*
 * Saves and restores the start folders of five of the main window's file dialogs through the
 * settings store. Each folder uses one InitDir key, named after the dialog's settings section.
 */
#include "monitor/main_dialogs.h"

#include "model/setting_keys.h"

#include <array>
#include <type_traits>
#include <utility>

namespace {

// The dialogs whose start folder is kept, by the name of their settings section.
template <typename Dialogs> auto keptDialogs(Dialogs& d)
{
    using State = std::conditional_t<std::is_const_v<Dialogs>, const FileDialogState, FileDialogState>;
    // The const-qualified State lets storeStartFolders, a const method, walk the same table
    // through pointers to const.
    return std::array<std::pair<const char*, State*>, 5>{{{"VsnCmnDlg", &d.VsnCmnDlg}, {"PrjCmnDlg", &d.PrjCmnDlg},
        {"ParCmnDlg", &d.ParCmnDlg}, {"GrpCmnDlg", &d.GrpCmnDlg}, {"MssCmnDlg", &d.MssCmnDlg}}};
}

} // namespace

void MainDialogs::restoreStartFolders(const SettingsStore& settings)
{
    for (const auto& [name, dialog] : keptDialogs(*this)) {
        dialog->initDir = SettingKeys::InitDir(QString::fromLatin1(name)).read(settings);
    }
}

void MainDialogs::storeStartFolders(SettingsStore& settings) const
{
    for (const auto& [name, dialog] : keptDialogs(*this)) {
        SettingKeys::InitDir(QString::fromLatin1(name)).write(settings, dialog->initDir);
    }
}
