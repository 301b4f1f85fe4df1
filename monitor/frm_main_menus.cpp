// The main window's Tools and Help menus, Print Screen, Refresh Memory Layout and the text
// export of the screen.

#include "locations/frm_about.h"
#include "locations/symbol_tables.h"
#include "model/options.h"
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

// --- Menu states ---------------------------------------------------------------------------

void frm_Main::applyMenuStates(MenuMoment moment)
{
    for (const MenuState& state : menuStates(moment, m_options.opt_Protocol)) {
        if (QAction* action = m_menus.value(state.name)) {
            action->setEnabled(state.enabled);
        }
    }
}

// --- Tools ---------------------------------------------------------------------------------

bool frm_Main::toolMayOpen() const
{
    // The refused tools would open the port that the polling holds.
    if (m_engine->CommActive) {
        m_prompts.message(QStringLiteral("Stop Communication First"), MsgButtons::Ok, MsgIcon::Critical,
            QStringLiteral("Communication Error"));
        return false;
    }
    return true;
}

void frm_Main::M_Graphics_Click()
{
    GraphicFile.clear();
    if (toolMayOpen()) {
        m_tools->showGraphic(GraphicFile);
    }
}

void frm_Main::M_ControlPanel_Click()
{
    SlaveAddress = QStringLiteral("0");
    if (toolMayOpen()) {
        m_tools->showControlPanel(SlaveAddress);
    }
}

void frm_Main::mnuScanSlaves_Click()
{
    if (!toolMayOpen()) {
        return;
    }
    // The scan is closed when it hands back a slave; only then does the control panel open.
    if (const std::optional<int16_t> slave = m_tools->showScanSlaves()) {
        GoControlPanel(*slave);
    }
}

void frm_Main::mnuWPConversion_Click()
{
    m_tools->showWPconversion();
}

void frm_Main::mnuSniffer_Click()
{
    if (toolMayOpen()) {
        m_tools->showSniffer();
    }
}

void frm_Main::mnuCfgCheck_Click()
{
    if (toolMayOpen()) {
        m_tools->showCfgCheck();
    }
}

void frm_Main::mnuLoadParameters_Click()
{
    ParameterFile.clear();
    if (toolMayOpen()) {
        m_tools->showWriteParameters(ParameterFile);
    }
}

void frm_Main::mnuGenParaFile_Click()
{
    m_tools->showGenParFile();
}

void frm_Main::M_EE_DOWN_Click()
{
    // The downloader opens its port only for a job, so it is offered while polling runs.
    m_tools->showEEPROMDown();
}

void frm_Main::M_EEPROM_Click()
{
    m_tools->showEEPROM();
}

void frm_Main::M_errgen_Click()
{
    if (toolMayOpen()) {
        m_tools->showIPMsgErr();
    }
}

void frm_Main::GoControlPanel(int16_t SA)
{
    SlaveAddress = hexText16(SA);
    m_tools->showControlPanel(SlaveAddress);
}

// --- Help ----------------------------------------------------------------------------------

void frm_Main::M_HelpTopics_Click()
{
    // The page opens in the desktop's viewer; the program does not wait for it. Where no
    // viewer takes it (or the page is missing) the user is told, as the file browser would.
    const QString page = programFolder() + QStringLiteral("/HELP.HTML");
    if (!m_launcher.openDocument(page)) {
        m_prompts.message(QStringLiteral("The help page ") + boxQuote(page) + QStringLiteral(" could not be opened."),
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
    // On the default printer at once, as the image of the window is its whole point: no dialog.
    if (m_printing.printImageOnDefaultPrinter(image, QPageLayout::Landscape) != PrintOutcome::Printed) {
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
