#pragma once

#include "monitor/tool_windows.h"

#include <QStringList>

#include <optional>

// The tool windows for tests: records each window shown, with the hand-over value it was
// given ("showGraphic GraphicFile="). `scanHandsBack` is what the slave scan returns when it
// closes: the bus address whose control panel the user asked for, or nothing.
class RecordingToolWindows : public ToolWindows
{
public:
    void showGraphic(const QString& GraphicFile) override
    {
        record(QStringLiteral("showGraphic GraphicFile=") + GraphicFile);
    }
    void showControlPanel(const QString& SlaveAddress) override
    {
        record(QStringLiteral("showControlPanel SlaveAddress=") + SlaveAddress);
    }
    std::optional<int16_t> showScanSlaves() override
    {
        record(QStringLiteral("showScanSlaves"));
        return scanHandsBack;
    }
    void showWPconversion() override { record(QStringLiteral("showWPconversion")); }
    void showSniffer() override { record(QStringLiteral("showSniffer")); }
    void showCfgCheck() override { record(QStringLiteral("showCfgCheck")); }
    void showWriteParameters(const QString& ParameterFile) override
    {
        record(QStringLiteral("showWriteParameters ParameterFile=") + ParameterFile);
    }
    void showGenParFile() override { record(QStringLiteral("showGenParFile")); }
    void showEEPROMDown() override { record(QStringLiteral("showEEPROMDown")); }
    void showEEPROM() override { record(QStringLiteral("showEEPROM")); }
    void showIPMsgErr() override { record(QStringLiteral("showIPMsgErr")); }

    const QStringList& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }
    std::optional<int16_t> scanHandsBack;

private:
    void record(const QString& call) { m_calls.append(call); }

    QStringList m_calls;
};
