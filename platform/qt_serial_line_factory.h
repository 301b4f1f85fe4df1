#pragma once

#include "platform/serial_line_factory.h"

// Makes QtSerialLines. They map COM numbers to devices through the settings store, which
// therefore outlives every line made here; they share the process-wide registry of open ports
// with the main window's line.
class QtSerialLineFactory : public SerialLineFactory
{
public:
    explicit QtSerialLineFactory(const SettingsStore& settings);

    std::unique_ptr<SerialLine> makeLine() override;

private:
    const SettingsStore& m_settings;
};
