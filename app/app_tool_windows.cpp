#include "app/app_tool_windows.h"

#include "service/frm_sniffer.h"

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

void AppToolWindows::showControlPanel(const QString& /*SlaveAddress*/)
{
    notAvailable("frm_ContPanel");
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
    frmSniffer window(m_services, m_snifferText);
    if (window.Form_Load()) {
        window.exec();
    }
}

void AppToolWindows::showCfgCheck()
{
    notAvailable("frm_CfgCheck");
}

void AppToolWindows::showWriteParameters(const QString& /*ParameterFile*/)
{
    notAvailable("frmWriteParameters");
}

void AppToolWindows::showGenParFile()
{
    notAvailable("frmGenParFile");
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
