#pragma once

#include "monitor/tool_windows.h"
#include "service/sniff_display_text.h"

#include <memory>

class QDialog;
class frm_IPMsgErr;
struct ToolServices;

// The program's tool windows behind the main window's menus. A window that is not part of
// this build opens nothing: its entry notes in the program log that the window is not
// available, and no stand-in window pretends to work.
class AppToolWindows : public ToolWindows
{
public:
    // The tool windows are built on the tools' services.
    explicit AppToolWindows(ToolServices& services);
    ~AppToolWindows() override;

    void showGraphic(const QString& GraphicFile) override;
    void showControlPanel(const QString& SlaveAddress) override;
    std::optional<int16_t> showScanSlaves() override;
    void showWPconversion() override;
    void showSniffer() override;
    void showCfgCheck() override;
    void showWriteParameters(const QString& ParameterFile) override;
    void showGenParFile() override;
    void showEEPROMDown() override;
    void showEEPROM() override;
    void showIPMsgErr() override;

protected:
    // Shows a tool window modally and returns its result once it is closed; tests show it and
    // drive it instead.
    virtual int runModal(QDialog& window);

private:
    // The wrong-message generator as the next opening shows it: the one the user put away
    // with its "Close Window" button, as it was left, or a new one after its close box.
    frm_IPMsgErr& errorGenerator();

    ToolServices& m_services;
    std::unique_ptr<frm_IPMsgErr> m_errorGenerator;
    // The sniffer's received-message text, kept from one opening of its window to the next.
    SniffDisplayText m_snifferText;
};
