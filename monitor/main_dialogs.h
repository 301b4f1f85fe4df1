#pragma once

#include "platform/file_dialogs.h"

class SettingsStore;

// The main window's named file dialogs: screen, project, graph properties, measurement, text
// export, general and parameter file (the log file's dialog belongs to the log). Owned by the
// composition root for the whole run, so the main window and the tool windows share each
// dialog's start folder and last file name; five start folders are kept in the settings store.
struct MainDialogs
{
    FileDialogState VsnCmnDlg;
    FileDialogState PrjCmnDlg;
    FileDialogState GrpCmnDlg;
    FileDialogState MssCmnDlg;
    FileDialogState cmndlgPrintToFile;
    FileDialogState CommonDialog;
    FileDialogState ParCmnDlg;

    // Start-up: the start folders from the settings store.
    void restoreStartFolders(const SettingsStore& settings);
    // Exit: the start folders into the settings store.
    void storeStartFolders(SettingsStore& settings) const;
};
