/*
 * Derives a tool window's port number and line settings from the live options and the stored
 * settings, and applies them to a closed line or a new one from the factory.
 */
#include "protocol/tool_line.h"

#include "model/options.h"
#include "model/stored_options.h"
#include "platform/conversions.h"
#include "platform/serial_line_factory.h"

int toolPortNumber(const Options& options)
{
    return toInt32(leadingNumber(options.ComPortNumber)).value_or(0);
}

LineSettings toolLineSettings(const SettingsStore& settings, const ToolLineSetup& setup)
{
    // Baud index 3 gives 1200 << 3 = 9600.
    return LineSettings{1200 << toolBaudIndex(settings), setup.parity, setup.dataBits, setup.stopBits};
}

bool setUpToolLine(SerialLine& line, const Options& options, const SettingsStore& settings, const ToolLineSetup& setup)
{
    // An open line is left as it is, so its settings never change mid-session.
    if (line.isOpen()) {
        return false;
    }
    line.setPortNumber(setup.storedPortNumber ? toolStoredPortNumber(settings) : toolPortNumber(options));
    line.setLineSettings(toolLineSettings(settings, setup));
    line.setReceiveThreshold(setup.receiveThreshold);
    return true;
}

std::unique_ptr<SerialLine> makeToolLine(
    SerialLineFactory& factory, const Options& options, const SettingsStore& settings, const ToolLineSetup& setup)
{
    std::unique_ptr<SerialLine> line = factory.makeLine();
    setUpToolLine(*line, options, settings, setup);
    return line;
}
