#pragma once

// The windows that the main window's menus open, one method per window. The main window sets
// its hand-over values (GraphicFile, SlaveAddress, ParameterFile) before it calls a method;
// the window reads them when it loads. Every method shows its window modally and returns when
// it is closed. The composition root implements it over the real windows (a window not in the
// build opens nothing); tests use a recording fake. The Options window and the About box are
// the main window's own and are not opened through it.
class ToolWindows
{
public:
    virtual ~ToolWindows() = default;
    virtual void showGraphic() = 0; // frmGraphic
    virtual void showControlPanel() = 0; // frm_ContPanel
    virtual void showScanSlaves() = 0; // frm_ScanSlaves
    // Unloads the slave-scan window while its own modal loop still runs (its control-panel
    // buttons go through GoControlPanel, which closes the scan before the control panel opens).
    virtual void unloadScanSlaves() = 0;
    virtual void showWPconversion() = 0; // frmWPconversion
    virtual void showSniffer() = 0; // frmSniffer
    virtual void showCfgCheck() = 0; // frm_CfgCheck
    virtual void showWriteParameters() = 0; // frmWriteParameters
    virtual void showGenParFile() = 0; // frmGenParFile
    virtual void showEEPROMDown() = 0; // frm_EEPROM_Down
    virtual void showEEPROM() = 0; // frm_EEPROM
    virtual void showIPMsgErr() = 0; // frm_IPMsgErr
};
