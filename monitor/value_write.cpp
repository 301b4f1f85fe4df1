#include "monitor/value_write.h"

#include "model/location_table.h"
#include "platform/conversions.h"
#include "platform/serial_line.h"
#include "platform/timer.h"
#include "protocol/poll_engine.h"
#include "protocol/protocol_driver.h"

#include <optional>

namespace {

// The last `width` characters of the text padded with "0" to `width`.
QString toWidth(const QString& text, int width)
{
    return rightText(zeroPad(text, width), width);
}

bool allHexDigits(const QString& text)
{
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

} // namespace

int writeWidth(const LocationRecord& location)
{
    const bool classWord = location.Specification == kSpecClass && location.SelectByte == kSelectBoth;
    return classWord || isMemoryWord(location) ? 4 : 2;
}

WriteText valueWriteText(const QString& answer, WriteFormat format, const LocationRecord& location)
{
    QString text;
    switch (format) {
    case WriteFormat::Decimal: {
        // The whole answer must be the number: "Value 7" or "12abc" would otherwise be read as
        // 0 or 12 and written.
        const LeadingNumber read = scanLeadingNumber(answer);
        if (!read.found || !read.whole) {
            return {{}, QStringLiteral("The value \"%1\" is not a decimal number.").arg(answer)};
        }
        const std::optional<int32_t> number = toInt32(read.value);
        if (!number || read.outOfRange) {
            return {{},
                QStringLiteral("The value \"%1\" is too large: a decimal value must lie between -2147483648 and "
                               "2147483647.")
                    .arg(answer)};
        }
        // A negative number is written as its two's complement; the cut to the width keeps
        // its last two or four digits.
        text = hexText(*number);
        break;
    }
    case WriteFormat::Hexadecimal:
        text = answer.toUpper();
        if (!allHexDigits(text)) {
            return {{}, QStringLiteral("The value \"%1\" is not a hexadecimal number.").arg(answer)};
        }
        break;
    case WriteFormat::None:
        return {{}, QStringLiteral("Choose Decimal or Hexadecimal for the value to write.")};
    }
    return {toWidth(text, writeWidth(location)), {}};
}

QString bitWriteText(const LocationRecord& location, bool setTrue)
{
    const uint32_t mask = location.BitAddress < 32 ? (1U << location.BitAddress) : 0U;
    const auto value = static_cast<uint32_t>(location.Value);
    const uint32_t written = setTrue ? (value | mask) : (value & ~mask);
    // Cut to the width too: a negative Value would otherwise give eight digits.
    return hexField(written, writeWidth(location));
}

int32_t writtenValue(const QString& text)
{
    return static_cast<int32_t>(leadingNumber(QStringLiteral("&H") + text));
}

ValueWrite::ValueWrite(PollEngine& engine)
    : m_engine(engine)
{}

void ValueWrite::prepare()
{
    // Bytes that came while the prompt was open belong to no request of this write.
    m_engine.Comm().flushInput();
    m_engine.Comm_Timer().setEnabled(false);
}

void ValueWrite::writeValue(int16_t Index, const QString& text)
{
    PollEngine& e = m_engine;
    if (!LocationTable::validIndex(Index)) {
        return;
    }
    prepare();
    ProtocolDriver* driver = e.currentDriver();
    if (driver == nullptr) {
        return;
    }
    e.message_received = false;
    driver->writeValue(Index, text);
    // A driver that refused the write ended the exchange at once: nothing was written. The
    // Orlex bus sends a memory word's low byte first and the high byte after, so the whole
    // word is kept here too (a continuous write sends Value on every cycle, from now on).
    if (!e.message_received) {
        LocationRecord& location = e.table()[Index];
        location.Value = writtenValue(text);
        location.writtenFromScreen = true;
    }
}

void ValueWrite::writeRegisters(int16_t Index, const ModbusRegisterRows& rows)
{
    PollEngine& e = m_engine;
    ProtocolDriver* driver = e.currentDriver();
    if (!LocationTable::validIndex(Index) || driver == nullptr || !driver->writesRegisters()) {
        return;
    }
    prepare();
    e.message_received = false;
    driver->writeRegisters(Index, rows);
    if (!e.message_received) {
        // Every location the rows reached was written from the screen.
        for (int k = 0; k < rows.NumReg_frm && LocationTable::validIndex(Index + k); ++k) {
            e.table()[Index + k].writtenFromScreen = true;
        }
    }
}
