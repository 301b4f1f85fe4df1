#include "service/sniff_capture.h"

#include "model/location_codes.h"
#include "model/options.h"
#include "platform/clock.h"
#include "platform/conversions.h"
#include "platform/prompts.h"
#include "platform/serial_line.h"
#include "protocol/orlex_frame.h"
#include "protocol/port_loss.h"
#include "service/sniff_decode.h"
#include "service/sniff_display_text.h"

#include <algorithm>

namespace {

const QString kCommError = QStringLiteral("Communication Error");

// The key of a location: the data ID text as received and the direction.
QString locationKey(const QString& idText, int32_t direction)
{
    return idText + (direction == kSniffMasterToSlave ? u'M' : u'S');
}

// A frame can be taken when its CRC digits (either case) give the CRC of characters 2 to 11.
bool crcMatches(const char* frame)
{
    const std::optional<int32_t> crc = Calc_Crc(QByteArray::fromRawData(frame + 1, 10));
    const std::optional<uint32_t> received = hexDigitsValue(QByteArray::fromRawData(frame + 11, 4));
    return crc && received && static_cast<uint32_t>(*crc) == *received;
}

QString hexKind(uint8_t kind)
{
    return QString::number(kind, 16).toUpper();
}

} // namespace

SniffCapture::SniffCapture(
    const ToolServices& services, SniffDisplayText& ReceivedText, SnifferView& view, const QLocale& locale)
    : m_s(services)
    , m_received(ReceivedText)
    , m_view(view)
    , m_locale(locale)
    , m_portGuard(services.prompts, QStringLiteral("The sniffer receives nothing more."), PortLossGuard::OnLoss::Stop)
    , m_log(services.fileDialogs, services.prompts, services.options)
{}

SniffCapture::~SniffCapture()
{
    stopListening();
}

bool SniffCapture::Form_Load()
{
    ReadIDItems(m_s.options.txt_OrlexIDDef);

    // Every byte is taken as it comes: frames are cut from the engine's own buffer, so a frame
    // that completes there must not wait for a threshold of the line.
    ToolLineSetup setup;
    setup.receiveThreshold = 1;
    m_line = m_s.makeLine(setup);
    connect(m_line.get(), &SerialLine::dataReceived, this, &SniffCapture::comm_Sniffer_OnComm);
    connect(m_line.get(), &SerialLine::lineError, this, &SniffCapture::onLineError);

    InitCrcTable();
    InitSniffLocations();
    m_displayRunning = true;
    m_lastIndex = 0;
    m_view.boxesChanged(0);

    const OpenResult opened = m_portGuard.open(*m_line);
    if (opened == OpenResult::Opened) {
        return true;
    }
    const QString port = QStringLiteral("Communication port ") + QString::number(m_line->portNumber());
    if (opened == OpenResult::Occupied) {
        m_s.prompts.message(port + QStringLiteral(" occupied."), MsgButtons::Ok, MsgIcon::Critical, kCommError);
    } else {
        m_s.prompts.message(port + QStringLiteral(" can not be opened.\r\n") + m_line->errorText(), MsgButtons::Ok,
            MsgIcon::Critical, kCommError);
    }
    return false;
}

void SniffCapture::Form_Unload()
{
    stopListening();
}

void SniffCapture::stopListening()
{
    m_log.close();
    if (m_line) {
        m_line->disconnect(this);
        m_line->close();
    }
}

void SniffCapture::ReadIDItems(const QString& FileName)
{
    SnifferNameFile file = readSnifferNameFile(snifferNameFilePath(FileName));
    m_items = std::move(file.SniffItems);
    m_revision = file.SniffNameRevision;
    switch (file.outcome) {
    case SnifferNameFile::Outcome::Read:
        break;
    case SnifferNameFile::Outcome::NotFound:
        m_s.prompts.message(QStringLiteral("Sniffer text file not found."), MsgButtons::Ok, MsgIcon::Exclamation);
        break;
    case SnifferNameFile::Outcome::Failed:
        m_s.prompts.message(
            QStringLiteral("Error :") + numberText(file.errorNumber) + u' ' + errorDescription(file.errorNumber),
            MsgButtons::Ok, MsgIcon::Exclamation);
        break;
    }
}

void SniffCapture::InitSniffLocations()
{
    for (LocationRecord& record : m_locations) {
        const int32_t direction = record.SniffDirection;
        record = LocationRecord{};
        record.Specification = kSpecClass;
        record.StorageType = kStorageUnsignedByte;
        record.SniffStorageType = kSniffBit;
        record.SniffDirection = direction;
        record.Representation = kReprDecimal;
        record.SelectByte = 0;
    }
    m_detected.clear();
    m_displayDetected.clear();
    m_keys.clear();
    m_seenIds.clear();
    m_layout.reset();
}

void SniffCapture::CheckNameAndValueWithFile(const QString& receivedID, bool Direction, int count)
{
    LocationRecord& record = m_locations.at(static_cast<size_t>(count));
    SniffLocationBoxes& boxes = m_layout.boxes(count);
    const std::optional<uint32_t> id = hexDigitsValue(receivedID.toLatin1());
    const auto item = std::find_if(m_items.begin(), m_items.end(),
        [&id](const SniffItem& entry) { return id && static_cast<uint32_t>(entry.ID) == *id; });
    if (item != m_items.end()) {
        record.Alias = item->Name;
        record.Representation = item->Representation;
        record.SniffStorageType = item->Kind;
        boxes.nameText = record.Alias;
    } else {
        record.Alias = QStringLiteral(" No name ");
        boxes.nameText = QStringLiteral(" Name ") + QString::number(count);
        record.Representation = kReprHexadecimal;
        record.SniffStorageType = kSniffUnsignedWord;
    }
    record.Address = receivedID;
    boxes.idText = receivedID;
    record.SniffDirection = Direction ? kSniffMasterToSlave : kSniffSlaveToMaster;
    boxes.colour = Direction ? kSniffMasterColour : kSniffSlaveColour;
}

std::optional<int> SniffCapture::locationOf(const QString& idText, int32_t direction)
{
    const QString key = locationKey(idText, direction);
    const auto found = m_keys.constFind(key);
    if (found != m_keys.constEnd()) {
        return *found;
    }
    if (m_detected.size() >= kMaxSniffLocations) {
        return std::nullopt;
    }
    const int index = static_cast<int>(m_detected.size());
    m_detected.append(idText);
    m_keys.insert(key, index);
    // The visible list names each data ID once, whatever its directions.
    if (!m_seenIds.contains(idText)) {
        m_seenIds.insert(idText);
        m_displayDetected.append(idText);
        m_view.displayedIdAdded(idText);
    }
    // Location 0's boxes are part of the window; every later one gets boxes of its own.
    if (index > 0) {
        m_layout.AddSniffLocation();
    }
    CheckNameAndValueWithFile(idText, direction == kSniffMasterToSlave, index);
    return index;
}

void SniffCapture::refreshStamps()
{
    // The wall-clock fields, not the seconds since the epoch: turning a local time into those
    // consults the time-zone files every time.
    const QDateTime now = m_s.clock.now();
    const QDate date = now.date();
    const QTime time = now.time();
    const qint64 second = date.toJulianDay() * 86400 + time.msecsSinceStartOfDay() / 1000;
    if (second == m_stampSecond) {
        return;
    }
    m_stampSecond = second;
    const QString longTime = formatDateTime(now, QStringLiteral("Long Time"), m_locale);
    m_displayStamp = formatDateTime(now, QStringLiteral("Long Date"), m_locale) + u' ' + longTime + u' ';
    m_logStamp = (formatDateTime(now, QStringLiteral("d-mmm-yyyy"), m_locale) + QStringLiteral("  .") + longTime +
        QStringLiteral("  ."))
                     .toLatin1();
}

void SniffCapture::DecodeSniffFrame(const QByteArray& received)
{
    if (received.size() < kOrlexFrameLength || received.at(0) != kOrlexFrameStart) {
        return;
    }
    const QByteArray msg = received.left(kOrlexFrameLength);
    const QByteArray idBytes = msg.mid(3, 4);
    const std::optional<uint32_t> id = hexDigitsValue(idBytes);
    const std::optional<uint32_t> high = hexDigitsValue(msg.mid(7, 2));
    const std::optional<uint32_t> low = hexDigitsValue(msg.mid(9, 2));
    if (!id || !high || !low) {
        return; // a data ID or data byte that is no hexadecimal number cannot be decoded
    }
    const auto kind = static_cast<uint8_t>(typeKind(static_cast<uint8_t>(msg.at(1))));
    const SniffMessageType type = sniffMessageType(kind);
    const QString idText = QString::fromLatin1(idBytes);

    // A limits message belongs to no location and is still shown and logged. A frame whose key
    // is new once all 256 locations exist is dropped whole: no location, no line, no log line.
    const std::optional<int> index = type.hasLocation ? locationOf(idText, type.direction) : std::nullopt;
    if (type.hasLocation && !index) {
        return;
    }
    if (index) {
        // The box updated last is greyed: disabled first, then the one before enabled, so
        // a location updated twice in a row ends enabled.
        const int previous = m_lastIndex;
        m_layout.boxes(*index).valueEnabled = false;
        m_layout.boxes(previous).valueEnabled = true;
        m_lastIndex = static_cast<int16_t>(*index);

        LocationRecord& record = m_locations.at(static_cast<size_t>(*index));
        const std::optional<SniffValue> value = decodeSniffValue(record.SniffStorageType, record.Representation,
            record.BitAddress, static_cast<uint8_t>(*high), static_cast<uint8_t>(*low));
        if (value) {
            record.Value = value->Value;
            if (value->text) {
                m_layout.boxes(*index).valueText = *value->text;
            }
        }
        m_view.locationUpdated(*index);
        if (previous != *index) {
            m_view.locationUpdated(previous);
        }
    }

    refreshStamps();
    const QString kindText = hexKind(kind);
    m_received.append(m_displayStamp + visibleFrameText(msg) + QStringLiteral(" 0x") + idText + QStringLiteral(" 0x") +
        QString::fromLatin1(msg.mid(7, 2)) + QStringLiteral(" 0x") + QString::fromLatin1(msg.mid(9, 2)) + u' ' +
        kindText + u' ' + type.text + QStringLiteral("\r\n"));

    if (m_log.isOpen()) {
        // The log keeps the frame's bytes as they came.
        m_logLine = m_logStamp + msg.mid(1, 14) + QByteArrayLiteral("   .0x") + idBytes + QByteArrayLiteral("  .") +
            QByteArray::number(*high) + QByteArrayLiteral("  .") + QByteArray::number(*low) + QByteArrayLiteral("  .") +
            kindText.toLatin1() + ' ' + type.text.toLatin1();
        if (!m_log.writeLine(m_logLine)) {
            m_view.logCheckChanged(false);
        }
    }

    m_view.frameDecoded(m_displayRunning);
}

void SniffCapture::comm_Sniffer_OnComm()
{
    if (!m_line) {
        return;
    }
    m_input += m_line->readAll();
    // A box shown while a frame is handled runs the event loop: what arrives meanwhile joins
    // the buffer and the loop below takes it.
    if (m_inReceive) {
        return;
    }
    m_inReceive = true;
    qsizetype pos = 0;
    while (pos < m_input.size()) {
        if (m_input.at(pos) != kOrlexFrameStart) {
            const qsizetype next = m_input.indexOf(kOrlexFrameStart, pos);
            pos = next < 0 ? m_input.size() : next;
            continue;
        }
        if (m_input.size() - pos < kOrlexFrameLength) {
            break; // the rest of the frame is still on its way
        }
        if (!crcMatches(m_input.constData() + pos)) {
            // Not a frame after all: look for the next start.
            const qsizetype next = m_input.indexOf(kOrlexFrameStart, pos + 1);
            pos = next < 0 ? m_input.size() : next;
            continue;
        }
        const QByteArray frame = m_input.mid(pos, kOrlexFrameLength);
        pos += kOrlexFrameLength;
        DecodeSniffFrame(frame);
    }
    m_input.remove(0, pos);
    m_inReceive = false;
}

void SniffCapture::onLineError(LineError error)
{
    switch (error) {
    case LineError::Framing:
    case LineError::ReceiveOverflow:
        if (m_line) {
            m_line->flushInput();
        }
        break;
    case LineError::DeviceLost:
        // The adapter went away and the line is closed: say so once.
        m_portGuard.lineError(error, *m_line, true);
        break;
    case LineError::DataLost:
    case LineError::TransmitOverflow:
        break;
    }
}

void SniffCapture::Command1_Click()
{
    m_displayRunning = true;
}

void SniffCapture::Command2_Click()
{
    m_displayRunning = false;
}

void SniffCapture::LogCheck_Click(bool checked)
{
    if (!checked) {
        m_log.close();
        return;
    }
    if (!m_log.start(m_s.clock.now(), m_locale)) {
        m_view.logCheckChanged(false);
    }
}

void SniffCapture::storeLocationSettings(int index, const SniffLocationSettings& settings)
{
    if (!m_layout.exists(index)) {
        return;
    }
    LocationRecord& record = m_locations.at(static_cast<size_t>(index));
    if (settings.storageType) {
        record.SniffStorageType = *settings.storageType;
    }
    if (settings.representation) {
        record.Representation = *settings.representation;
    }
    record.Address = settings.address;
    record.BitAddress = settings.BitAddress;
    QString alias = settings.alias;
    alias.replace(u'"', u' ');
    record.Alias = trimBlanks(alias);
    SniffLocationBoxes& boxes = m_layout.boxes(index);
    boxes.nameText = record.Alias;
    boxes.idText = settings.address;
    m_view.boxesChanged(index);
}

void SniffCapture::cmdDeleteLocation(int index)
{
    if (index <= 0 || !m_layout.exists(index)) {
        return;
    }
    m_layout.hideLocation(index);
    m_view.boxesChanged(index);
}
