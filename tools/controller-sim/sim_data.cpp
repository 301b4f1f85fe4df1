/*
 * Loads the simulated controller's data file line by line into SimData's maps, and serves reads
 * and writes of items, entries, per-address items and memory. load strips comments, picks a parser
 * by the line's leading keyword and stops at the first bad line. item prefers a wave's current
 * value over the stored one. setItem writes only items already loaded; it ends their wave and
 * keeps the status word's test bit in step with the test-mode command. The per-address overloads
 * look at slave lines first and fall back to the shared items.
 */
#include "sim_data.h"

#include <QFile>
#include <QStringList>

SimData::SimData()
{
    // The wave clock starts when SimData is constructed, so each wave's phase counts from then,
    // not from the loading of the file.
    m_started.start();
}

// Trims the text and drops a 0x or 0X prefix before counting digits, so 0x00FF passes a limit of 4
// and 000FF does not; a bare 0x leaves nothing and is refused. toUInt with base 16 then decides
// whether the rest is a number.
std::optional<uint32_t> parseHex(const QString& text, int maxDigits)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        digits = digits.mid(2);
    }
    if (digits.isEmpty() || digits.size() > maxDigits) {
        return std::nullopt;
    }
    bool ok = false;
    const uint32_t value = digits.toUInt(&ok, 16);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

bool SimData::load(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read data file %1: %2").arg(path, file.errorString());
        return false;
    }
    // Counts every physical line, blank and comment lines included, so error messages point at the
    // file's own lines.
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        // Latin-1 maps each byte to one character; the newline that readLine keeps is removed by
        // the trim below.
        QString line = QString::fromLatin1(file.readLine());
        // Both # and ; start a comment; cutting at each in turn leaves only the text before
        // whichever comes first.
        for (const QChar mark : {u'#', u';'}) {
            const qsizetype comment = line.indexOf(mark);
            if (comment >= 0) {
                line.truncate(comment);
            }
        }
        line = line.trimmed();
        if (line.isEmpty()) {
            continue;
        }
        bool ok = false;
        QString lineError;
        // Keywords match in any case and only with their trailing space, so a bare "mem" falls
        // through to the item parser and fails there.
        if (line.startsWith(QLatin1String("mem "), Qt::CaseInsensitive)) {
            ok = parseMemoryLine(line.mid(4).split(u','), lineError);
        } else if (line.startsWith(QLatin1String("limit "), Qt::CaseInsensitive)) {
            ok = m_limits.parseLine(line.mid(6).split(u','), lineError);
        } else if (line.startsWith(QLatin1String("entry "), Qt::CaseInsensitive)) {
            ok = parseEntryLine(line.mid(6).split(u','), lineError);
        } else if (line.startsWith(QLatin1String("slave "), Qt::CaseInsensitive)) {
            ok = parseSlaveItemLine(line.mid(6).split(u','), lineError);
        } else if (line.startsWith(QLatin1String("ramp "), Qt::CaseInsensitive) ||
            line.startsWith(QLatin1String("sine "), Qt::CaseInsensitive)) {
            // Both keywords are four letters plus a space, so one cut at five characters serves
            // either shape.
            const auto shape = line.startsWith(QLatin1String("ramp "), Qt::CaseInsensitive) ? SimWave::Shape::Ramp
                                                                                            : SimWave::Shape::Sine;
            SimWaveLine wave;
            ok = parseWaveLine(shape, line.mid(5).split(u','), wave, lineError);
            if (ok) {
                addWave(wave.dataClass, wave.dataId, wave.wave);
            }
        } else if (line.startsWith(QLatin1String("status "), Qt::CaseInsensitive)) {
            ok = parseStatusLine(line.mid(7), lineError);
        } else if (line.startsWith(QLatin1String("eeprom "), Qt::CaseInsensitive)) {
            ok = m_eeprom.parseLine(line.mid(7).split(u','), lineError);
        } else {
            // Any line without a keyword is a plain item: data ID, class, value.
            ok = parseItemLine(line.split(u','), lineError);
        }
        if (!ok) {
            error = QStringLiteral("%1 line %2: %3").arg(path).arg(lineNumber).arg(lineError);
            return false;
        }
    }
    return true;
}

bool SimData::parseItemLine(const QStringList& fields, QString& error)
{
    if (fields.size() != 3) {
        error = QStringLiteral("expected \"data ID, class, value\"");
        return false;
    }
    const auto dataId = parseHex(fields[0], 4);
    bool classOk = false;
    const int dataClass = fields[1].trimmed().toInt(&classOk);
    const auto value = parseHex(fields[2], 4);
    if (!dataId) {
        error = QStringLiteral("data ID is not 1 to 4 hexadecimal digits");
        return false;
    }
    if (!classOk || dataClass < 0 || dataClass > 6) {
        error = QStringLiteral("class is not 0 to 6 (class 7 is memory: use a mem line)");
        return false;
    }
    if (!value) {
        error = QStringLiteral("value is not 1 to 4 hexadecimal digits");
        return false;
    }
    addItem(dataClass, static_cast<uint16_t>(*dataId), static_cast<uint16_t>(*value));
    return true;
}

bool SimData::parseMemoryLine(const QStringList& fields, QString& error)
{
    // A lone address with no bytes is refused.
    const auto address = fields.isEmpty() ? std::nullopt : parseHex(fields[0], 4);
    if (!address || fields.size() < 2) {
        error = QStringLiteral("expected \"mem address, byte [, byte ...]\"");
        return false;
    }
    // at is 32 bits wide so it can step past FFFF. Example: a line at FFFF with two bytes stores
    // the first byte, then at becomes 10000 and the second byte fails; the stored byte stays.
    uint32_t at = *address;
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const auto byte = parseHex(fields[i], 2);
        if (!byte) {
            error = QStringLiteral("byte %1 is not 1 or 2 hexadecimal digits").arg(i);
            return false;
        }
        if (at > 0xFFFF) {
            error = QStringLiteral("bytes run past address FFFF");
            return false;
        }
        m_memory[at++] = static_cast<uint8_t>(*byte);
    }
    return true;
}

bool SimData::parseEntryLine(const QStringList& fields, QString& error)
{
    if (fields.size() != 4) {
        error = QStringLiteral("expected \"entry data ID, class, entry, value\"");
        return false;
    }
    const auto dataId = parseHex(fields[0], 4);
    bool classOk = false;
    const int dataClass = fields[1].trimmed().toInt(&classOk);
    const auto entry = parseHex(fields[2], 2);
    const auto value = parseHex(fields[3], 4);
    if (!dataId || !classOk || dataClass < 0 || dataClass > 6) {
        error = QStringLiteral("data ID is not 1 to 4 hexadecimal digits or class not 0 to 6");
        return false;
    }
    if (!entry || !value) {
        error = QStringLiteral("entry is not 1 or 2 hexadecimal digits or value not 1 to 4");
        return false;
    }
    // The entries of one item gather in one inner map, and a repeated entry number replaces its
    // value; any plain value of the same item is kept apart in m_items.
    m_entries[{dataClass, static_cast<uint16_t>(*dataId)}].insert(
        static_cast<uint8_t>(*entry), static_cast<uint16_t>(*value));
    return true;
}

std::optional<uint16_t> SimData::entry(int dataClass, uint16_t dataId, uint8_t entry) const
{
    const auto item = m_entries.constFind({dataClass, dataId});
    // contains is checked first because value would give 0 for a missing entry, which could not be
    // told from a stored 0.
    if (item == m_entries.constEnd() || !item->contains(entry)) {
        return std::nullopt;
    }
    return item->value(entry);
}

bool SimData::hasEntries(int dataClass, uint16_t dataId) const
{
    // An item counts as having entries once any entry line names it.
    return m_entries.contains({dataClass, dataId});
}

bool SimData::parseStatusLine(const QString& field, QString& error)
{
    const auto value = parseHex(field, 4);
    if (!value) {
        error = QStringLiteral("expected \"status value\" with 1 to 4 hexadecimal digits");
        return false;
    }
    setStatusWord(static_cast<uint16_t>(*value));
    return true;
}

void SimData::setStatusWord(uint16_t value)
{
    // From now on, writes of the test-mode command also update the TEST bit in this word.
    m_hasStatusWord = true;
    // Any wave on the status word is dropped; item would otherwise keep reading the wave instead
    // of this value.
    m_waves.remove({kStatusClass, kStatusWordId});
    addItem(kStatusClass, kStatusWordId, value);
    // The command is added with 0 only when absent, so the file's own line for it stands whichever
    // of the two lines comes first.
    if (!m_items.contains({kStatusClass, kTestModeId})) {
        addItem(kStatusClass, kTestModeId, 0);
    }
}

void SimData::addWave(int dataClass, uint16_t dataId, const SimWave& wave)
{
    m_waves.insert({dataClass, dataId}, wave);
    // The item is stored too, with the value at time zero, so that itemKeys lists it and setItem
    // accepts writes to it.
    addItem(dataClass, dataId, wave.valueAt(0.0));
}

std::optional<uint16_t> SimData::item(int dataClass, uint16_t dataId) const
{
    const auto wave = m_waves.constFind({dataClass, dataId});
    if (wave != m_waves.constEnd()) {
        // nsecsElapsed is in nanoseconds, so dividing by 1e9 gives the seconds valueAt expects.
        return wave->valueAt(static_cast<double>(m_started.nsecsElapsed()) / 1e9);
    }
    const auto it = m_items.constFind({dataClass, dataId});
    if (it == m_items.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

bool SimData::setItem(int dataClass, uint16_t dataId, uint16_t value)
{
    const auto it = m_items.find({dataClass, dataId});
    if (it == m_items.end()) {
        return false;
    }
    *it = value;
    // A write ends any wave on the item, so later reads return the written value.
    m_waves.remove({dataClass, dataId});
    // Example: with status word 0012, a command of FF00 makes it 0412, and a later 0000 gives 0012
    // again; only the command's high byte matters.
    if (m_hasStatusWord && dataClass == kStatusClass && dataId == kTestModeId) {
        // Test mode is on while the command's high byte is FF.
        uint16_t& status = m_items[{kStatusClass, kStatusWordId}];
        status = static_cast<uint16_t>((value >> 8) == 0xFF ? (status | kTestModeBit) : (status & ~kTestModeBit));
    }
    return true;
}

void SimData::addItem(int dataClass, uint16_t dataId, uint16_t value)
{
    m_items.insert({dataClass, dataId}, value);
}

bool SimData::parseSlaveItemLine(const QStringList& fields, QString& error)
{
    const QString slave = fields.isEmpty() ? QString() : fields[0].trimmed().toUpper();
    // The address must be exactly one character, 0 to F in either case; with that size check,
    // contains tests a single character against the digit list.
    if (fields.size() != 4 || slave.size() != 1 || !QStringLiteral("0123456789ABCDEF").contains(slave)) {
        error = QStringLiteral("expected \"slave address, data ID, class, value\" with a bus address 0 to F");
        return false;
    }
    // Read as an ordinary item line, then filed under the address.
    SimData one;
    if (!one.parseItemLine(fields.mid(1), error)) {
        return false;
    }
    // The temporary holds only the item parseItemLine just added, so its first entry is that item.
    const auto it = one.m_items.constBegin();
    // The address is filed as its upper-case Latin-1 character, the form the char overloads must
    // be given.
    m_slaveItems[{slave.at(0).toLatin1(), it.key().first, it.key().second}] = it.value();
    return true;
}

std::optional<uint16_t> SimData::item(char slave, int dataClass, uint16_t dataId) const
{
    const auto own = m_slaveItems.find({slave, dataClass, dataId});
    // An item of this address wins; otherwise the shared item answers, including its wave.
    return own != m_slaveItems.end() ? std::optional<uint16_t>(own->second) : item(dataClass, dataId);
}

bool SimData::setItem(char slave, int dataClass, uint16_t dataId, uint16_t value)
{
    // A write to an address with its own copy changes only that copy and always succeeds;
    // otherwise it goes to the shared item, which every address without its own copy then reads.
    const auto own = m_slaveItems.find({slave, dataClass, dataId});
    if (own != m_slaveItems.end()) {
        own->second = value;
        return true;
    }
    return setItem(dataClass, dataId, value);
}
