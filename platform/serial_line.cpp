/*
 * Turns a COM number into a device path, using the settings store's mapping first, and formats
 * line settings as comma-separated text.
 */
#include "platform/serial_line.h"

#include "platform/settings_store.h"

QString devicePathForPort(const SettingsStore& settings, int comNumber)
{
    const QString mapped = settings.value(QStringLiteral("Ports"), QStringLiteral("COM") + QString::number(comNumber));
    // A mapping of blanks alone counts as unset; a set mapping is returned trimmed.
    if (!mapped.trimmed().isEmpty()) {
        return mapped.trimmed();
    }
    // With no mapping, COM 1 gives /dev/ttyS0 and COM 3 gives /dev/ttyS2.
    return QStringLiteral("/dev/ttyS") + QString::number(comNumber - 1);
}

QString lineSettingsText(const LineSettings& settings)
{
    return QString::number(settings.baudRate) + u',' + QChar::fromLatin1(settings.parity) + u',' +
        QString::number(settings.dataBits) + u',' + QString::number(settings.stopBits);
}
