#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The windows that the main window's menus and project tree open, one method per window. The
// main window sets its hand-over values (GraphicFile, SlaveAddress, ParameterFile) as before
// and passes them on; every method shows its window modally and returns when it is closed. The
// composition root implements it over the real windows, which it builds on the tools' services
// (tool_services.h); tests use a recording fake. The Options window and the About box are the
// main window's own and are not opened through it.
class ToolWindows
{
public:
    virtual ~ToolWindows() = default;
    virtual void showGraphic(const QString& GraphicFile) = 0; // frmGraphic
    virtual void showControlPanel(const QString& SlaveAddress) = 0; // frm_ContPanel
    // frm_ScanSlaves. When the user asked for the control panel of a slave it found, the scan
    // has closed its port and its window, and the slave's bus address comes back: the main
    // window then opens the control panel, never from inside the scan's own event handler.
    virtual std::optional<int16_t> showScanSlaves() = 0;
    virtual void showWPconversion() = 0; // frmWPconversion
    virtual void showSniffer() = 0; // frmSniffer
    virtual void showCfgCheck() = 0; // frm_CfgCheck
    virtual void showWriteParameters(const QString& ParameterFile) = 0; // frmWriteParameters
    virtual void showGenParFile() = 0; // frmGenParFile
    virtual void showEEPROMDown() = 0; // frm_EEPROM_Down
    virtual void showEEPROM() = 0; // frm_EEPROM
    virtual void showIPMsgErr() = 0; // frm_IPMsgErr
};
