#include "protocol/orlex_driver.h"

#include "model/location_table.h"
#include "model/monitor_view.h"
#include "model/options.h"
#include "platform/conversions.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "platform/timer.h"
#include "protocol/comm_log.h"
#include "protocol/orlex_frame.h"
#include "protocol/poll_engine.h"
#include "protocol/value_text.h"

namespace {

constexpr uint8_t kMemoryRequest = kMemoryClass;
constexpr uint8_t kMemoryWrite = kTypeWrite | kMemoryClass;

// A hex field of the reply read the way the "&H" number reader reads it.
int hexValue(const QByteArray& digits)
{
    return static_cast<int>(leadingNumber(QStringLiteral("&H") + QString::fromLatin1(digits)));
}

// A class location of one byte (Msb or Lsb); any other selection is the whole word.
bool selectsOneByte(const LocationRecord& location)
{
    return location.SelectByte == kSelectMsb || location.SelectByte == kSelectLsb;
}

bool bitSet(int value, int bitAddress)
{
    return bitAddress < 31 && (value & (1 << bitAddress)) != 0;
}

// The value of a read reply (high byte in characters 8 and 9, low byte in 10 and 11) as the
// location reads it: a memory location the low byte or, for a word, both; a class location the
// byte its SelectByte names or the whole word. The bit is taken from the byte read for a memory
// location and from the value for a class location (of either width).
ValueReading replyReading(const LocationRecord& location, const QByteArray& rMsg)
{
    const int hi = hexValue(rMsg.mid(7, 2));
    const int lo = hexValue(rMsg.mid(9, 2));
    const bool memory = location.Specification == kSpecMemory;
    const bool word = memory ? isMemoryWord(location) : !selectsOneByte(location);
    ValueReading reading;
    if (memory) {
        reading.value = word ? hi * 256 + lo : lo;
    } else {
        reading.value = location.SelectByte == kSelectMsb ? hi : location.SelectByte == kSelectLsb ? lo : hi * 256 + lo;
    }
    reading.width = word ? 16 : 8;
    reading.bit = bitSet(memory ? lo : reading.value, location.BitAddress);
    return reading;
}

// The memory address after `address` (4 hexadecimal digits), where a word's high byte lies.
QString nextAddress(const QString& address)
{
    return hexField((address.toUInt(nullptr, 16) + 1) & 0xFFFF, 4);
}

// The data field of a class write: the byte in the half its SelectByte names, or the word.
QString classWriteData(const LocationRecord& location, const QString& value)
{
    switch (location.SelectByte) {
    case kSelectMsb:
        return value + QStringLiteral("00");
    case kSelectLsb:
        return QStringLiteral("00") + value;
    default:
        return value;
    }
}

} // namespace

OrlexDriver::OrlexDriver(PollEngine& engine, const SettingsStore& settings)
    : m_engine(engine)
    , m_settings(settings)
{}

const QStringList& OrlexDriver::PageWriteCodes()
{
    static const QStringList pages{QStringLiteral("FB"), QStringLiteral("FC"), QStringLiteral("FD"),
        QStringLiteral("FE"), QStringLiteral("E0"), QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3"),
        QStringLiteral("F4"), QStringLiteral("F5"), QStringLiteral("F6"), QStringLiteral("F7"), QStringLiteral("F8"),
        QStringLiteral("80"), QStringLiteral("81"), QStringLiteral("82"), QStringLiteral("83"), QStringLiteral("D0"),
        QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D3"), QStringLiteral("D4"), QStringLiteral("D5"),
        QStringLiteral("D6"), QStringLiteral("D7"), QStringLiteral("D8"), QStringLiteral("90"), QStringLiteral("91"),
        QStringLiteral("92"), QStringLiteral("93")};
    return pages;
}

std::optional<uint16_t> OrlexDriver::pageWriteCodeFor(const QString& page) const
{
    if (!PageWriteCodes().contains(page)) {
        return std::nullopt;
    }
    return pageWriteCode(m_settings, QStringLiteral("PageWriteCodes"), page);
}

bool OrlexDriver::CheckMessage(const QByteArray& rMsg)
{
    return !OrlexFrame::crcMatches(rMsg);
}

void OrlexDriver::writeValue(int16_t index, const QString& text)
{
    clearSecondByte();
    if (LocationTable::validIndex(index) && isMemoryWord(m_engine.table()[index])) {
        SecondByteIndex = index;
        SecondByteValue = text.left(2);
        SendSecondByte = true;
    }
    int16_t Index = index;
    QString Myvalue = text;
    BuildKerru3WriteMessage(Index, Myvalue);
}

void OrlexDriver::resetExchange()
{
    clearSecondByte();
}

void OrlexDriver::clearSecondByte()
{
    SendSecondByte = false;
    ChangeVariableToSecondByteValues = false;
    SecondByteValue.clear();
    SecondByteIndex = 0;
}

void OrlexDriver::Kerru3_Protocol()
{
    PollEngine& e = m_engine;
    LocationTable& table = e.table();
    e.Comm().setReceiveThreshold(kOrlexFrameLength);

    // Move to the next location that is polled; scanning-disabled locations (ScanControl
    // exactly 1) are passed over. A full round without one stops communication.
    const int16_t start = e.MsgPointer;
    for (int steps = 0;; ++steps) {
        e.MsgPointer = static_cast<int16_t>(e.MsgPointer + 1);
        if (e.MsgPointer > table.MaxId) {
            // The highest location was not answered or not polled: the cycle ends here, and
            // the spreadsheet row moves on so the next cycle does not write over this one.
            e.endCycle();
        }
        if (e.MsgPointer == start || steps > kLocationTableSize) {
            e.MsgPointer = 0;
            e.StopOrlexCommunication();
            break;
        }
        if (table[e.MsgPointer].ScanControl != kScanDisabled) {
            break;
        }
    }
    const int index = e.MsgPointer;
    LocationRecord& location = table[index];
    const bool memory = location.Specification == kSpecMemory;
    e.log().appendTab(index);

    // A continuous-write location writes its Value on every cycle only once a value was written
    // to it from the screen; before that its Value is no value anyone chose, and it is read.
    const bool continuous = (location.ScanControl & kContinuousWrite) != 0 && location.writtenFromScreen;
    e.write_message = continuous;
    if (!e.beginRequest(index)) {
        return;
    }

    QByteArray head;
    if (continuous && memory) {
        // A continuous memory write sends the location's own value, a word as two byte frames
        // (the high byte from the acknowledge of the low one).
        SendSecondByte = false;
        // Both pages of a word are checked before anything goes out: a word is written whole
        // or not at all.
        std::optional<QByteArray> written = memoryWriteHead(location, hexField(location.Value, 2));
        if (isMemoryWord(location) && !highBytePageWritable(location)) {
            written.reset();
        }
        if (!written) {
            refuseProtectedWrite();
            // Nothing was sent: polling goes on with the next location.
            e.endExchange();
            return;
        }
        if (isMemoryWord(location)) {
            SendSecondByte = true;
            SecondByteIndex = static_cast<int16_t>(index);
            SecondByteValue = hexField(location.Value >> 8, 2);
        }
        head = *written;
    } else {
        const uint8_t type =
            memory ? kMemoryRequest : static_cast<uint8_t>(location.Class + (continuous ? kTypeWrite : 0));
        head = QByteArray(1, kOrlexFrameStart) + static_cast<char>(type) + location.Slave.toLatin1();
        if (memory) {
            head += hexField(MemoryReadId, 4).toLatin1() + location.Address.text().toLatin1();
        } else {
            const QString data = continuous
                ? classWriteData(location, hexField(location.Value, selectsOneByte(location) ? 2 : 4))
                : hexField(location.Value, 4);
            head += location.Address.text().toLatin1() + data.toLatin1();
        }
    }
    const std::optional<QByteArray> frame = OrlexFrame::seal(head);
    if (frame && e.Comm().isOpen()) {
        // Bytes left from an earlier exchange (a late reply, noise) must not become the start
        // of this reply.
        e.Comm().flushInput();
        e.Comm().write(*frame);
    }
    e.tmr_MsgTimeout().setInterval(e.options().sld_MsgTimeout * 1000);
}

void OrlexDriver::Kerru3SlaveResponse()
{
    PollEngine& e = m_engine;
    if (e.message_received) {
        // No request is outstanding: a frame that comes now (a late acknowledge after a damaged
        // one, noise) answers no location and must not be decoded into one.
        e.Comm().readAll();
        return;
    }
    e.tmr_noresponse().setEnabled(false);
    e.tmr_MsgTimeout().setEnabled(false);
    const QByteArray rMsg = e.Comm().readAll().left(kOrlexFrameLength);
    if (e.write_message) {
        handleWriteAcknowledge(rMsg);
        return;
    }
    const int index = e.MsgPointer;
    const LocationRecord& location = e.table()[index];
    const uint8_t kind = rMsg.size() > 1 ? static_cast<uint8_t>(rMsg[1]) : 0;
    bool accepted = location.Specification == kSpecMemory
        ? (kind == (kKindReadAck | kMemoryClass) || kind == (kKindWriteAck | kMemoryClass))
        : (typeKind(kind) == kKindReadAck || typeKind(kind) == kKindWriteAck);
    if (typeKind(kind) == kKindUnknownId) {
        e.view().setValueText(index, QStringLiteral("can not read"));
        e.log().appendValue(index, QStringLiteral("NA"));
    }
    if (accepted && CheckMessage(rMsg)) {
        accepted = false;
    }
    if (accepted && location.Specification != kSpecMemory &&
        (QString::fromLatin1(rMsg.mid(3, 4)) != location.Address.text() ||
            QString::fromLatin1(rMsg.mid(2, 1)) != location.Slave)) {
        // A reply of another exchange: keep waiting for ours, the watchdog counting anew.
        e.tmr_noresponse().setEnabled(true);
        return;
    }
    if (!accepted) {
        e.endExchange();
        return;
    }
    showDecodedValue(index, rMsg);
    if (e.MsgPointer >= e.table().MaxId) {
        e.endCycle();
    }
    e.endExchange();
}

void OrlexDriver::showDecodedValue(int index, const QByteArray& rMsg)
{
    LocationRecord& location = m_engine.table()[index];
    const ValueReading reading = replyReading(location, rMsg);
    location.Value = reading.value;
    m_engine.showValue(index, valueBoxText(reading, location.StorageType, location.Representation, kBusValueText));
}

void OrlexDriver::handleWriteAcknowledge(const QByteArray& rMsg)
{
    PollEngine& e = m_engine;
    const int index = e.MsgPointer;
    const LocationRecord& location = e.table()[index];
    const uint8_t kind = rMsg.size() > 1 ? static_cast<uint8_t>(rMsg[1]) : 0;
    if (typeKind(kind) != kKindWriteAck || CheckMessage(rMsg)) {
        // The write failed: no high byte follows, and a polled location is read back next so
        // its box shows what the controller really holds.
        clearSecondByte();
        if (location.ScanControl == 0) {
            e.MsgPointer = static_cast<int16_t>(e.MsgPointer - 1);
        }
        e.endExchange();
        return;
    }
    if (location.ScanControl != 0) {
        e.view().setValueText(index, hexField(location.Value, 4));
    } else {
        e.view().setValueText(index, QStringLiteral("-"));
        e.MsgPointer = static_cast<int16_t>(e.MsgPointer - 1);
    }
    if (SendSecondByte) {
        e.message_received = false;
        ChangeVariableToSecondByteValues = true;
        int16_t secondIndex = SecondByteIndex;
        QString secondValue = SecondByteValue;
        BuildKerru3WriteMessage(secondIndex, secondValue);
        e.Comm_Timer().setEnabled(true);
        e.tmr_noresponse().setEnabled(true);
        SendSecondByte = false;
        ChangeVariableToSecondByteValues = false;
        return;
    }
    e.endExchange();
}

std::optional<QByteArray> OrlexDriver::memoryWriteHead(const LocationRecord& location, const QString& valueByte) const
{
    QString address = location.Address.text();
    QString value = valueByte;
    if (ChangeVariableToSecondByteValues) {
        address = nextAddress(address);
        value = SecondByteValue;
    }
    const std::optional<uint16_t> code = pageWriteCodeFor(address.left(2));
    if (!code) {
        return std::nullopt;
    }
    return QByteArray(1, kOrlexFrameStart) + static_cast<char>(kMemoryWrite) + location.Slave.toLatin1() +
        hexField(*code, 4).toLatin1() + address.right(2).toLatin1() + rightText(value, 2).toLatin1();
}

bool OrlexDriver::highBytePageWritable(const LocationRecord& location) const
{
    return pageWriteCodeFor(nextAddress(location.Address.text()).left(2)).has_value();
}

void OrlexDriver::refuseProtectedWrite()
{
    clearSecondByte();
    // Polling goes on while the box is open; a continuous write that comes round again meanwhile
    // must not stack a second box on the first.
    if (m_protectedBoxOpen) {
        return;
    }
    m_protectedBoxOpen = true;
    m_engine.prompts().message(QStringLiteral("Write attempt to protected area !"), MsgButtons::Ok, MsgIcon::Critical,
        QStringLiteral("Write Error"));
    m_protectedBoxOpen = false;
}

void OrlexDriver::BuildKerru3WriteMessage(int16_t& Index, QString& Myvalue)
{
    PollEngine& e = m_engine;
    if (!LocationTable::validIndex(Index)) {
        return;
    }
    const LocationRecord& location = e.table()[Index];
    // A pending high byte belongs only to a memory word write of this very location.
    if (!ChangeVariableToSecondByteValues && (!isMemoryWord(location) || SecondByteIndex != Index)) {
        SendSecondByte = false;
    }
    std::optional<QByteArray> head;
    if (location.Specification == kSpecMemory) {
        Myvalue = rightText(Myvalue, 2);
        head = memoryWriteHead(location, Myvalue);
        // The first frame of a word: the high byte's page is checked too, so a word is written
        // whole or not at all.
        if (!ChangeVariableToSecondByteValues && SendSecondByte && !highBytePageWritable(location)) {
            head.reset();
        }
    } else {
        head = QByteArray(1, kOrlexFrameStart) + static_cast<char>((location.Class + kTypeWrite) & 0xFF) +
            location.Slave.toLatin1() + location.Address.text().toLatin1() +
            classWriteData(location, Myvalue).toLatin1();
    }
    const std::optional<QByteArray> frame = head ? OrlexFrame::seal(*head) : std::nullopt;
    if (!head) {
        refuseProtectedWrite();
    } else if (frame) {
        // The acknowledge is a frame too; the poll before set this already, unless none ran yet.
        e.Comm().setReceiveThreshold(kOrlexFrameLength);
        e.Comm().flushInput();
        e.Comm().write(*frame);
        e.tmr_MsgTimeout().setInterval(e.options().sld_MsgTimeout * 1000);
    }
    e.write_message = true;
    e.Comm_Timer().setEnabled(true);
    e.CommActive = true;
    e.MsgPointer = Index;
    if (!head) {
        // Nothing was sent, so no acknowledge comes: polling goes on at once.
        e.endExchange();
    }
}
