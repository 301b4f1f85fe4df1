#pragma once

#include "monitor/frm_main.h"
#include "monitor/tool_windows.h"

#include <QStringList>

#include <functional>

// The tool windows for tests: records each window shown, with the main window's hand-over
// values as the window would read them when it loads ("showGraphic GraphicFile=").
// `whileScanSlavesOpen` runs inside the slave scan, as a click on one of its buttons would.
class RecordingToolWindows : public ToolWindows
{
public:
    explicit RecordingToolWindows(const frm_Main& main)
        : m_main(main)
    {}

    void showGraphic() override { record(QStringLiteral("showGraphic GraphicFile=") + m_main.GraphicFile); }
    void showControlPanel() override { record(QStringLiteral("showControlPanel SlaveAddress=") + m_main.SlaveAddress); }
    void showScanSlaves() override
    {
        record(QStringLiteral("showScanSlaves"));
        if (whileScanSlavesOpen) {
            whileScanSlavesOpen();
        }
    }
    void unloadScanSlaves() override { record(QStringLiteral("unloadScanSlaves")); }
    void showWPconversion() override { record(QStringLiteral("showWPconversion")); }
    void showSniffer() override { record(QStringLiteral("showSniffer")); }
    void showCfgCheck() override { record(QStringLiteral("showCfgCheck")); }
    void showWriteParameters() override
    {
        record(QStringLiteral("showWriteParameters ParameterFile=") + m_main.ParameterFile);
    }
    void showGenParFile() override { record(QStringLiteral("showGenParFile")); }
    void showEEPROMDown() override { record(QStringLiteral("showEEPROMDown")); }
    void showEEPROM() override { record(QStringLiteral("showEEPROM")); }
    void showIPMsgErr() override { record(QStringLiteral("showIPMsgErr")); }

    const QStringList& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }
    std::function<void()> whileScanSlavesOpen;

private:
    void record(const QString& call) { m_calls.append(call); }

    const frm_Main& m_main;
    QStringList m_calls;
};
