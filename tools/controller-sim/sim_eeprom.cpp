/*
 * Parses eeprom lines into one byte image per bus address and looks up single bytes in those
 * images. Each line adds or overwrites bytes in its address's image, starting at the given
 * address. byte returns nothing both for an unknown bus address and for an address that the image
 * does not hold.
 */
#include "sim_eeprom.h"

#include "sim_data.h"

bool SimEeprom::parseLine(const QStringList& fields, QString& error)
{
    const QString slave = fields.isEmpty() ? QString() : fields[0].trimmed().toUpper();
    const auto address = fields.size() < 2 ? std::nullopt : parseHex(fields[1], 4);
    if (slave.size() != 1 || !QStringLiteral("0123456789ABCDEF").contains(slave) || !address || fields.size() < 3) {
        error = QStringLiteral("expected \"eeprom S, address, byte [, byte ...]\" with S a bus address 0 to F");
        return false;
    }
    // operator[] creates the image on first use, so a line that fails at its first byte still
    // leaves an empty image for that bus address.
    QHash<uint16_t, uint8_t>& image = m_images[slave.at(0).toLatin1()];
    uint32_t at = *address;
    for (qsizetype i = 2; i < fields.size(); ++i) {
        const auto value = parseHex(fields[i], 2);
        if (!value) {
            // The message numbers bytes from 1, hence i - 1.
            error = QStringLiteral("byte %1 is not 1 or 2 hexadecimal digits").arg(i - 1);
            return false;
        }
        // Example: a line at FFFF with two bytes stores the first byte, then at becomes 10000 and
        // the line fails; the first byte stays stored.
        if (at > 0xFFFF) {
            error = QStringLiteral("bytes run past address FFFF");
            return false;
        }
        image.insert(static_cast<uint16_t>(at++), static_cast<uint8_t>(*value));
    }
    return true;
}

std::optional<uint8_t> SimEeprom::byte(char slave, uint16_t address) const
{
    const auto image = m_images.constFind(slave);
    if (image == m_images.constEnd()) {
        return std::nullopt;
    }
    const auto it = image->constFind(address);
    if (it == image->constEnd()) {
        return std::nullopt;
    }
    return *it;
}
