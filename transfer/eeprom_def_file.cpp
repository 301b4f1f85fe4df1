/*
 * Makes the EEPROM image and its print-zone listing from a definition file's lines, and gives the
 * text helpers around it: the file checksum, sibling paths, print zones and the downloader's entry
 * and separator lines. convertEepromDefinition copies the header lines into the listing up to
 * START, then hands the rest to BlockReader. BlockReader checks each data entry's hexadecimal
 * field against its decimal one, computes the CRC over a 16-byte buffer and puts its two bytes in
 * place of the block's last two entries. BlockReader records why it stopped in the shared
 * EepromConversion; on any stop the caller clears the image and the listing, so no partial result
 * is returned.
 */
#include "transfer/eeprom_def_file.h"

#include "platform/conversions.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "protocol/orlex_frame.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr int kZoneWidth = 14;

// One entry line split into its four fields; blanks around a field do not count. A description
// that holds commas keeps them.
struct Entry
{
    QString hex;
    int value = 0;
    QString address;
    QString description;
};

struct EntryRead
{
    std::optional<Entry> entry;
    int errorNumber = 0;
};

EntryRead readEntry(const QString& line)
{
    // Split at every comma; fields past the third are joined back with commas into the
    // description.
    const QStringList parts = line.split(u',');
    const auto field = [&parts](qsizetype i) { return i < parts.size() ? trimBlanks(parts[i]) : QString(); };
    Entry entry;
    entry.hex = field(0);
    entry.address = field(2);
    entry.description = parts.size() > 3 ? trimBlanks(parts.mid(3).join(u',')) : QString();
    const QString decimal = field(1);
    bool isNumber = false;
    // The whole trimmed field must be a decimal number: "31" reads, "" or "3x" gives
    // ErrTypeMismatch.
    const qlonglong value = decimal.toLongLong(&isNumber, 10);
    if (!isNumber) {
        return {std::nullopt, ErrTypeMismatch};
    }
    if (value < 0 || value > 255) {
        return {std::nullopt, ErrOverflow};
    }
    entry.value = static_cast<int>(value);
    return {entry, 0};
}

// The value of a data entry's hexadecimal field, nothing when it is no hexadecimal number.
std::optional<int> hexValue(const QString& text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    // A sign is refused here as well, and "100" (256) is too large for a byte.
    if (!ok || text.startsWith(u'+') || text.startsWith(u'-') || value > 255) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// The first field of a separator line, which tells the end marker from a plain separator.
QString separatorField(const QString& line)
{
    return trimBlanks(line.section(u',', 0, 0));
}

QString decimalWithBlank(int value)
{
    return u' ' + QString::number(value);
}

// Reads the lines from `next` on as blocks until the lines run out.
class BlockReader
{
public:
    BlockReader(const QStringList& lines, qsizetype next, EepromConversion& out)
        : m_lines(lines)
        , m_next(next)
        , m_out(out)
    {}

    bool readBlocks()
    {
        QString lastSeparator;
        while (m_next < m_lines.size()) {
            if (!readBlock(lastSeparator)) {
                return false;
            }
        }
        // Only the last separator read is listed as text, with a blank appended; each separator
        // that does not begin with END has already left an empty line.
        m_out.listing.append(lastSeparator + u' ');
        return true;
    }

private:
    bool readBlock(QString& separator)
    {
        // Zero-initialised, so entries 15 and 16 of the buffer stay 0 while only the 14 data bytes
        // are filled.
        std::array<uint8_t, kEepromBlockEntries> buffer{};
        for (int i = 0; i < kEepromBlockDataBytes; ++i) {
            const std::optional<Entry> entry = nextEntry();
            if (!entry) {
                return false;
            }
            // A hexadecimal field that is no number gives nothing, which never equals the decimal
            // value, so it is reported as a value error and not as a failed read.
            if (hexValue(entry->hex) != entry->value) {
                m_out.status = EepromConversion::Status::ValueError;
                m_out.valueErrorPlace = entry->address + u' ' + entry->description;
                return false;
            }
            buffer[static_cast<size_t>(i)] = static_cast<uint8_t>(entry->value);
            m_out.image.append(static_cast<char>(entry->value));
            m_out.listing.append(
                printZones({entry->hex, decimalWithBlank(entry->value), entry->address, entry->description}));
        }
        // Two zero bytes after the data make the register the CRC-16/XMODEM of the data.
        const int32_t crc = CRC16(buffer, kEepromBlockEntries - 1).value_or(0);
        const QString digits = Stuff(hexText(crc), 4);
        // With the digits "1A2B", the low byte "2B" goes into the image first, then "1A".
        const std::array<QString, 2> crcBytes{digits.right(2), digits.left(2)};
        for (const QString& crcByte : crcBytes) {
            const std::optional<Entry> entry = nextEntry();
            if (!entry) {
                return false;
            }
            // The CRC entries' own hexadecimal and decimal fields are replaced; their decimal
            // field must still read as a number in 0 to 255, and their address and description are
            // kept.
            const int value = crcByte.toInt(nullptr, 16);
            m_out.image.append(static_cast<char>(value));
            m_out.listing.append(printZones({crcByte, decimalWithBlank(value), entry->address, entry->description}));
        }
        // Every block needs its separator line; a file that ends right after entry 16 fails.
        if (m_next >= m_lines.size()) {
            return fail(ErrInputPastEndOfFile);
        }
        separator = separatorField(m_lines[m_next++]);
        if (!separator.startsWith(QLatin1String("END"))) {
            m_out.listing.append(QString());
        }
        return true;
    }

    std::optional<Entry> nextEntry()
    {
        if (m_next >= m_lines.size()) {
            fail(ErrInputPastEndOfFile);
            return std::nullopt;
        }
        const EntryRead read = readEntry(m_lines[m_next++]);
        if (!read.entry) {
            fail(read.errorNumber);
        }
        return read.entry;
    }

    bool fail(int errorNumber)
    {
        m_out.status = EepromConversion::Status::Failed;
        m_out.errorNumber = errorNumber;
        return false;
    }

    const QStringList& m_lines;
    qsizetype m_next;
    EepromConversion& m_out;
};

} // namespace

EepromConversion convertEepromDefinition(const QStringList& lines)
{
    EepromConversion out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Header lines are listed with a blank appended; a file without START keeps them all,
        // gives an empty image and still counts as done.
        if (!lines[i].startsWith(QLatin1String("START"))) {
            out.listing.append(lines[i] + u' ');
            continue;
        }
        // Everything after the START line is blocks; the START line itself is not listed.
        BlockReader(lines, i + 1, out).readBlocks();
        break;
    }
    if (!out.done()) {
        out.image.clear();
        out.listing.clear();
    }
    return out;
}

QString eepromValueErrorText(const QString& valueErrorPlace)
{
    return QStringLiteral("Value Error in EEPROM source file on line : ") + boxQuote(valueErrorPlace);
}

QString eepromFileChecksum(const QStringList& lines)
{
    qint64 sum = 0;
    for (const QString& line : lines) {
        for (const QChar c : line) {
            // Only the low byte of each character code counts: U+0141 adds 0x41.
            sum += c.unicode() & 0xFF;
        }
    }
    return QStringLiteral("&H") + hexText(sum);
}

QString eepromSiblingPath(const QString& path, const QString& kind)
{
    // A dot that starts the name begins no extension.
    const QString name = fileNameOf(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // The stem end is counted in `path` from where the name starts: "dir/a.def" with "bin" gives 9
    // - 5 + 1 = 5, so "dir/a" + ".bin".
    const qsizetype stemEnd = dot > 0 ? path.size() - name.size() + dot : path.size();
    return path.left(stemEnd) + u'.' + kind;
}

QString printZones(const QStringList& fields)
{
    QString line;
    qsizetype start = 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            // The next zone after the one this field began in, or a later one when the text
            // before reaches into it.
            start = std::max(start + kZoneWidth, (line.size() + kZoneWidth - 1) / kZoneWidth * kZoneWidth);
            line += QString(start - line.size(), u' ');
        }
        line += fields[i];
    }
    return line;
}

QString eepromEntryLine(const QByteArray& hexDigits, uint8_t value, int address)
{
    // The decimal value is padded to at least two digits: 5 is written "05".
    return QString::fromLatin1(hexDigits) + u',' + zeroPad(QString::number(value), 2) + QStringLiteral(",0X") +
        hexField(address, 4) + QStringLiteral(", ");
}

bool eepromSeparatorDue(int address)
{
    return address % 16 == 0 && address != 0x8000;
}
