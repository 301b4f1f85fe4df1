#include "app/app_tool_windows.h"

#include "transfer/frm_gen_par_file.h"
#include "transfer/frm_write_parameters.h"
#include "service/frm_cont_panel.h"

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

void AppToolWindows::showGraphic(const QString& /*GraphicFile*/)
{
    notAvailable("frmGraphic");
}

void AppToolWindows::showControlPanel(const QString& SlaveAddress)
{
    frm_ContPanel panel(m_services, SlaveAddress, QApplication::activeWindow());
    panel.exec();
}

std::optional<int16_t> AppToolWindows::showScanSlaves()
{
    notAvailable("frm_ScanSlaves");
    return std::nullopt;
}

void AppToolWindows::showWPconversion()
{
    notAvailable("frmWPconversion");
}

void AppToolWindows::showSniffer()
{
    notAvailable("frmSniffer");
}

void AppToolWindows::showCfgCheck()
{
    notAvailable("frm_CfgCheck");
}

void AppToolWindows::showWriteParameters(const QString& ParameterFile)
{
    frmWriteParameters window(m_services, ParameterFile, QApplication::activeWindow());
    window.exec();
}

void AppToolWindows::showGenParFile()
{
    frmGenParFile window(m_services, QApplication::activeWindow());
    window.exec();
}

void AppToolWindows::showEEPROMDown()
{
    notAvailable("frm_EEPROM_Down");
}

void AppToolWindows::showEEPROM()
{
    notAvailable("frm_EEPROM");
}

void AppToolWindows::showIPMsgErr()
{
    notAvailable("frm_IPMsgErr");
}
