/*
 * Opens the tool windows behind the main menu. Each show method builds its window on the shared
 * tool services, runs it modally through runModal and destroys it when the call returns, so no
 * window outlives its opening. Two pieces of state last from one opening to the next: the
 * sniffer's received text in m_snifferText, and the wrong-message generator in m_errorGenerator
 * until it asks to be unloaded.
 */
#include "app/app_tool_windows.h"

#include "service/frm_cont_panel.h"
#include "service/frm_ip_msg_err.h"
#include "service/frm_scan_slaves.h"
#include "service/frm_sniffer.h"
#include "service/frm_wpconversion.h"
#include "transfer/frm_cfg_check.h"
#include "transfer/frm_eeprom.h"
#include "transfer/frm_eeprom_down.h"
#include "transfer/frm_gen_par_file.h"
#include "transfer/frm_write_parameters.h"

#include <QApplication>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcApp, "varnic.app")

void notAvailable(const char* window)
{
    qCWarning(lcApp, "The window %s is not available in this build; the menu entry opens nothing.", window);
}

} // namespace

AppToolWindows::AppToolWindows(ToolServices& services)
    : m_services(services)
{}

AppToolWindows::~AppToolWindows() = default;

int AppToolWindows::runModal(QDialog& window)
{
    // exec blocks in a nested event loop until the window is closed, then returns its result code.
    return window.exec();
}

void AppToolWindows::showGraphic(const QString& /*GraphicFile*/)
{
    notAvailable("frmGraphic");
}

void AppToolWindows::showControlPanel(const QString& SlaveAddress)
{
    frm_ContPanel panel(m_services, SlaveAddress, QApplication::activeWindow());
    runModal(panel);
}

std::optional<int16_t> AppToolWindows::showScanSlaves()
{
    // The window, its port and its timer are gone before the caller opens the control panel.
    frm_ScanSlaves window(m_services);
    runModal(window);
    // The choice is read after exec returns, while the window object still exists; the window is
    // destroyed when this method returns.
    return window.chosenSlave();
}

void AppToolWindows::showWPconversion()
{
    frmWPconversion window;
    runModal(window);
}

void AppToolWindows::showSniffer()
{
    // A port that cannot be opened has been reported; the window then does not open.
    frmSniffer window(m_services, m_snifferText, QApplication::activeWindow());
    if (window.Form_Load()) {
        runModal(window);
    }
}

void AppToolWindows::showCfgCheck()
{
    frm_CfgCheck window(m_services, QApplication::activeWindow());
    runModal(window);
}

void AppToolWindows::showWriteParameters(const QString& ParameterFile)
{
    frmWriteParameters window(m_services, ParameterFile, QApplication::activeWindow());
    runModal(window);
}

void AppToolWindows::showGenParFile()
{
    frmGenParFile window(m_services, QApplication::activeWindow());
    runModal(window);
}

void AppToolWindows::showEEPROMDown()
{
    frm_EEPROM_Down window(m_services);
    runModal(window);
}

void AppToolWindows::showEEPROM()
{
    frm_EEPROM window(m_services);
    runModal(window);
}

frm_IPMsgErr& AppToolWindows::errorGenerator()
{
    // A generator that asked to be unloaded is replaced by a new one, so its earlier entries are
    // dropped. One put away with its own button is reused as it was left.
    if (!m_errorGenerator || m_errorGenerator->unloadRequested()) {
        // The old window is destroyed before the new one is built, so the two never exist
        // together.
        m_errorGenerator.reset();
        m_errorGenerator = std::make_unique<frm_IPMsgErr>(m_services);
    }
    return *m_errorGenerator;
}

void AppToolWindows::showIPMsgErr()
{
    runModal(errorGenerator());
}
