// The main window's Tools and Help menus, Print Screen, Refresh Memory Layout and the text
// export of the screen.

#include "locations/frm_about.h"
#include "locations/symbol_tables.h"
#include "monitor/frm_main.h"
#include "monitor/screen_doc_export.h"
#include "monitor/tool_windows.h"
#include "platform/clock.h"
#include "platform/conversions.h"
#include "platform/file_dialogs.h"
#include "platform/launcher.h"
#include "platform/paths.h"
#include "platform/printing.h"
#include "platform/prompts.h"
#include "platform/text_file.h"
#include "protocol/poll_engine.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

void frm_Main::connectMenuEntries()
{
    const std::pair<QAction*, void (frm_Main::*)()> entries[] = {
        {M_Graphics, &frm_Main::M_Graphics_Click},
        {M_ControlPanel, &frm_Main::M_ControlPanel_Click},
        {mnuScanSlaves, &frm_Main::mnuScanSlaves_Click},
        {mnuWPConversion, &frm_Main::mnuWPConversion_Click},
        {mnuSniffer, &frm_Main::mnuSniffer_Click},
        {mnuCfgCheck, &frm_Main::mnuCfgCheck_Click},
        {mnuLoadParameters, &frm_Main::mnuLoadParameters_Click},
        {mnuGenParaFile, &frm_Main::mnuGenParaFile_Click},
        {M_EE_DOWN, &frm_Main::M_EE_DOWN_Click},
        {M_EEPROM, &frm_Main::M_EEPROM_Click},
        {M_errgen, &frm_Main::M_errgen_Click},
        {M_HelpTopics, &frm_Main::M_HelpTopics_Click},
        {M_About, &frm_Main::M_About_Click},
        {mnuPrint, &frm_Main::mnuPrint_Click},
        {mnuPrintToFile, &frm_Main::mnuPrintToFile_Click},
        {mnuRefresh, &frm_Main::mnuRefresh_Click},
    };
    for (const auto& [action, handler] : entries) {
        connect(action, &QAction::triggered, this, handler);
    }
}

// --- Tools ---------------------------------------------------------------------------------

void frm_Main::openTool(bool refusedWhilePolling, void (ToolWindows::*show)())
{
    // The refused tools would open the port that the polling holds.
    if (refusedWhilePolling && m_engine->CommActive) {
        m_prompts.message(QStringLiteral("Stop Communication First"), MsgButtons::Ok, MsgIcon::Critical,
            QStringLiteral("Communication Error"));
        return;
    }
    if (menuServices.tools != nullptr) {
        (menuServices.tools->*show)();
    }
}

void frm_Main::M_Graphics_Click()
{
    GraphicFile.clear();
    openTool(true, &ToolWindows::showGraphic);
}

void frm_Main::M_ControlPanel_Click()
{
    SlaveAddress = QStringLiteral("0");
    openTool(true, &ToolWindows::showControlPanel);
}

void frm_Main::mnuScanSlaves_Click()
{
    openTool(true, &ToolWindows::showScanSlaves);
}

void frm_Main::mnuWPConversion_Click()
{
    openTool(false, &ToolWindows::showWPconversion);
}

void frm_Main::mnuSniffer_Click()
{
    openTool(true, &ToolWindows::showSniffer);
}

void frm_Main::mnuCfgCheck_Click()
{
    openTool(true, &ToolWindows::showCfgCheck);
}

void frm_Main::mnuLoadParameters_Click()
{
    ParameterFile.clear();
    openTool(true, &ToolWindows::showWriteParameters);
}

void frm_Main::mnuGenParaFile_Click()
{
    openTool(false, &ToolWindows::showGenParFile);
}

void frm_Main::M_EE_DOWN_Click()
{
    // The downloader opens its port only for a job, so it is offered while polling runs.
    openTool(false, &ToolWindows::showEEPROMDown);
}

void frm_Main::M_EEPROM_Click()
{
    openTool(false, &ToolWindows::showEEPROM);
}

void frm_Main::M_errgen_Click()
{
    openTool(true, &ToolWindows::showIPMsgErr);
}

void frm_Main::GoControlPanel(int16_t SA)
{
    // The scan has closed its own port; its window goes before the control panel opens.
    if (menuServices.tools != nullptr) {
        menuServices.tools->unloadScanSlaves();
    }
    SlaveAddress = hexText16(SA);
    openTool(false, &ToolWindows::showControlPanel);
}

// --- Help ----------------------------------------------------------------------------------

void frm_Main::M_HelpTopics_Click()
{
    if (menuServices.launcher == nullptr) {
        return;
    }
    // The page opens in the desktop's viewer; the program does not wait for it. Where no
    // viewer takes it (or the page is missing) the user is told, as the file browser would.
    const QString page = programFolder() + QStringLiteral("/HELP.HTML");
    if (!menuServices.launcher->openDocument(page)) {
        m_prompts.message(QStringLiteral("The help page ") + page + QStringLiteral(" could not be opened."),
            MsgButtons::Ok, MsgIcon::Exclamation);
    }
}

void frm_Main::M_About_Click()
{
    // Not modal; the box deletes itself when it is closed.
    auto* about = new frmAbout(this);
    about->show();
}

// --- Print Screen --------------------------------------------------------------------------

void frm_Main::mnuPrint_Click()
{
    setCursor(Qt::WaitCursor);
    M_file->menuAction()->setVisible(false);
    // The client area as shown: the screen and the status bar, below the menu bar.
    const int top = centralWidget()->geometry().top();
    const QImage image = grab(QRect(0, top, width(), height() - top)).toImage();
    const bool printed =
        menuServices.printing != nullptr && menuServices.printing->printImage(image, QPageLayout::Landscape);
    if (!printed) {
        m_prompts.message(QStringLiteral("The form can't be printed."), MsgButtons::Ok, MsgIcon::None, kAppTitle);
    }
    M_file->menuAction()->setVisible(true);
    unsetCursor();
    update();
}

// --- Refresh Memory Layout -----------------------------------------------------------------

void frm_Main::mnuRefresh_Click()
{
    const QString map = m_project->firstFile(kMemoryMapCategory);
    if (map.isEmpty()) {
        m_prompts.message(
            QStringLiteral("No Memory Map file in this project."), MsgButtons::Ok, MsgIcon::Exclamation, kAppTitle);
        return;
    }
    m_symbols->LoadClass7(map);
}

// --- Export to DOC -------------------------------------------------------------------------

void frm_Main::mnuPrintToFile_Click()
{
    FileDialogState& dialog = cmndlgPrintToFile;
    dialog.cancelError = true;
    dialog.dialogTitle = QStringLiteral("Doc file");
    dialog.fileName = proposedDocName(CurrentVarnicFile);
    dialog.filter = QStringLiteral("Document File (*.doc)|*.doc");
    dialog.flags = 0;
    if (!m_fileDialogs.showSave(dialog)) {
        return;
    }
    if (QFileInfo::exists(localPath(dialog.fileName))) {
        const MsgAnswer answer = m_prompts.message(QStringLiteral("File exists, overwrite"), MsgButtons::OkCancel,
            MsgIcon::Exclamation, QStringLiteral("Export to DOC"));
        if (answer == MsgAnswer::Cancel) {
            return;
        }
    }
    ExportScreenToDoc(dialog.fileName);
}

void frm_Main::ExportScreenToDoc(const QString& FileName)
{
    const QString header =
        m_prompts.input(QStringLiteral("Enter header text:"), QStringLiteral("Export to DOC")).value_or(QString());
    // The values are those of the moment the lines are made; the file is written whole, so a
    // failed write leaves no partial report behind and an existing file as it was.
    const QStringList lines = screenDocLines(CurrentVarnicFile, m_clock.now(), header, *this, m_table.MaxId);
    const int error = writeTextFile(localPath(FileName), lines);
    if (error != 0) {
        m_prompts.message(docSaveFailureMessage(error, CurrentVarnicFile), MsgButtons::Ok, MsgIcon::Critical,
            QStringLiteral("Error writing file"));
    }
}
