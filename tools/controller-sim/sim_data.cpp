#include "sim_data.h"

#include <QFile>
#include <QStringList>

SimData::SimData() = default;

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
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        QString line = QString::fromLatin1(file.readLine());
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
        if (line.startsWith(QLatin1String("mem "), Qt::CaseInsensitive)) {
            ok = parseMemoryLine(line.mid(4).split(u','), lineError);
        } else if (line.startsWith(QLatin1String("eeprom "), Qt::CaseInsensitive)) {
            ok = m_eeprom.parseLine(line.mid(7).split(u','), lineError);
        } else {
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
    const auto address = fields.isEmpty() ? std::nullopt : parseHex(fields[0], 4);
    if (!address || fields.size() < 2) {
        error = QStringLiteral("expected \"mem address, byte [, byte ...]\"");
        return false;
    }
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

std::optional<uint16_t> SimData::item(int dataClass, uint16_t dataId) const
{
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
    return true;
}

void SimData::addItem(int dataClass, uint16_t dataId, uint16_t value)
{
    m_items.insert({dataClass, dataId}, value);
}
