/*
 * Makes serial lines that each get a reference to the one settings store passed in here.
 */
#include "platform/qt_serial_line_factory.h"

#include "platform/qt_serial_line.h"

QtSerialLineFactory::QtSerialLineFactory(const SettingsStore& settings)
    : m_settings(settings)
{}

std::unique_ptr<SerialLine> QtSerialLineFactory::makeLine()
{
    return std::make_unique<QtSerialLine>(m_settings);
}
