#include "monitor/screen_file.h"

#include "model/options.h"
#include "platform/conversions.h"
#include "platform/prompts.h"
#include "platform/text_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// A failure while a file is read; carries the run-time error number.
struct ReadFailure
{
    int error;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

qsizetype skipDigits(const QString& text, qsizetype i)
{
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        ++i;
    }
    return i;
}

// A decimal number as the writer writes it, and the forms a hand-edited file may hold: a sign,
// ".5" as well as "0.5" and "5.", an exponent. One pass over the item, whatever its length.
bool isDecimalItem(const QString& text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        ++i;
    }
    const qsizetype integerEnd = skipDigits(text, i);
    bool digits = integerEnd > i;
    i = integerEnd;
    if (i < text.size() && text[i] == u'.') {
        const qsizetype fractionEnd = skipDigits(text, i + 1);
        digits = digits || fractionEnd > i + 1;
        i = fractionEnd;
    }
    if (!digits) {
        return false;
    }
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
            ++i;
        }
        const qsizetype exponentEnd = skipDigits(text, i);
        if (exponentEnd == i) {
            return false;
        }
        i = exponentEnd;
    }
    return i == text.size();
}

// Hands out the items of a screen file one after another: blanks and line ends before an
// item are skipped; a quoted text ends at its closing quote (anything after it up to the next
// comma or line end is passed over); any other item ends at a comma or a line end.
class ItemReader
{
public:
    explicit ItemReader(const QByteArray& bytes)
        : m_bytes(bytes)
    {}

    // The next item, or nothing at the end of the data.
    std::optional<QString> next()
    {
        while (m_pos < m_bytes.size() && (isBlank(at(m_pos)) || at(m_pos) == '\r' || at(m_pos) == '\n')) {
            ++m_pos;
        }
        if (m_pos >= m_bytes.size()) {
            return std::nullopt;
        }
        if (at(m_pos) == '"') {
            const qsizetype start = m_pos + 1;
            qsizetype end = m_bytes.indexOf('"', start);
            if (end < 0) {
                end = m_bytes.size();
            }
            m_pos = end + 1;
            while (m_pos < m_bytes.size() && at(m_pos) != ',' && at(m_pos) != '\n') {
                ++m_pos;
            }
            if (m_pos < m_bytes.size()) {
                ++m_pos;
            }
            return QString::fromLatin1(m_bytes.constData() + start, end - start);
        }
        const qsizetype start = m_pos;
        while (m_pos < m_bytes.size() && at(m_pos) != ',' && at(m_pos) != '\r' && at(m_pos) != '\n') {
            ++m_pos;
        }
        qsizetype end = m_pos;
        while (end > start && isBlank(at(end - 1))) {
            --end;
        }
        if (m_pos < m_bytes.size() && at(m_pos) == ',') {
            ++m_pos;
        }
        return QString::fromLatin1(m_bytes.constData() + start, end - start);
    }

    // The next item inside a record: the end of the data here is a file that ends too early.
    QString item()
    {
        std::optional<QString> text = next();
        if (!text) {
            throw ReadFailure{ErrInputPastEndOfFile};
        }
        return *text;
    }

    QString text() { return item(); }

    double number() { return numberOf(item()); }

    static double numberOf(const QString& text)
    {
        if (!isDecimalItem(text)) {
            throw ReadFailure{ErrTypeMismatch};
        }
        bool ok = false;
        const double value = text.toDouble(&ok);
        // A number too large for a double fails the conversion with an infinity; one too
        // small for it reads as 0.
        if (!std::isfinite(value)) {
            throw ReadFailure{ErrOverflow};
        }
        return ok ? value : 0;
    }

    template <typename T> T whole(std::optional<T> (*convert)(double))
    {
        const std::optional<T> value = convert(number());
        if (!value) {
            throw ReadFailure{ErrOverflow};
        }
        return *value;
    }

    int32_t int32() { return whole<int32_t>(toInt32); }
    int16_t int16() { return whole<int16_t>(toInt16); }
    uint8_t byte() { return whole<uint8_t>(toByte); }

    float single()
    {
        const double value = number();
        if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
            throw ReadFailure{ErrOverflow};
        }
        return static_cast<float>(value);
    }

    bool boolean()
    {
        const QString text = item();
        if (text.compare(QStringLiteral("#TRUE#"), Qt::CaseInsensitive) == 0) {
            return true;
        }
        if (text.compare(QStringLiteral("#FALSE#"), Qt::CaseInsensitive) == 0) {
            return false;
        }
        // A number reads as a Boolean too: 0 is False, anything else True.
        return numberOf(text) != 0;
    }

private:
    char at(qsizetype i) const { return m_bytes.at(i); }

    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

ScreenLocation readLocation(ItemReader& in, const QString& tag)
{
    ScreenLocation loc;
    loc.tag = tag;
    LocationRecord& r = loc.record;
    r.Specification = in.int32();
    r.StorageType = in.int32();
    r.Address = in.text();
    r.BitAddress = in.byte();
    r.Alias = in.text();
    r.ActualVariable = in.text();
    r.SpareByte = in.byte();
    r.LogToFile = in.byte();
    r.ScanControl = in.byte();
    r.UseDDE = in.byte();
    r.ExcelColumn = in.text();
    r.Representation = in.int32();
    loc.valueTop = in.single();
    loc.valueLeft = in.single();
    loc.nameTop = in.single();
    loc.nameLeft = in.single();
    r.Slave = in.text();
    if (tag == u'L') {
        return loc;
    }
    r.Class = in.byte();
    r.SelectByte = in.byte();
    if (tag == u'M') {
        r.ModbusFunction = in.text();
        r.NumReg = in.int16();
        r.CoveredByPrevious = in.boolean();
    }
    // A class location that takes both bytes of its data item is a word.
    if (r.SelectByte >= kSelectBoth && r.StorageType != kStorageSignedWord) {
        r.StorageType = kStorageUnsignedWord;
    }
    return loc;
}

ScreenLabel readLabel(ItemReader& in)
{
    ScreenLabel label;
    label.caption = in.text();
    label.top = in.single();
    label.left = in.single();
    label.fontName = in.text();
    label.fontSize = in.single();
    label.bold = in.boolean();
    label.italic = in.boolean();
    label.textColour = in.int32();
    return label;
}

// A text item: a double quote inside would end the item early on reading, so it is written as
// a blank and the file always reads back.
QString quoted(const QString& text)
{
    QString inner = text;
    inner.replace(u'"', u' ');
    return u'"' + inner + u'"';
}

QString boolItem(bool value)
{
    return value ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#");
}

QString floatItem(float value)
{
    return shortestSingleText(value);
}

QString locationLine(const ScreenLocation& loc)
{
    const LocationRecord& r = loc.record;
    QStringList items{quoted(loc.tag), QString::number(r.Specification), QString::number(r.StorageType),
        quoted(r.Address), QString::number(r.BitAddress), quoted(r.Alias), quoted(r.ActualVariable),
        QString::number(r.SpareByte), QString::number(r.LogToFile), QString::number(r.ScanControl),
        QString::number(r.UseDDE), quoted(r.ExcelColumn), QString::number(r.Representation), floatItem(loc.valueTop),
        floatItem(loc.valueLeft), floatItem(loc.nameTop), floatItem(loc.nameLeft), quoted(r.Slave)};
    if (loc.tag != u'L') {
        items << QString::number(r.Class) << QString::number(r.SelectByte);
    }
    if (loc.tag == u'M') {
        items << quoted(r.ModbusFunction) << QString::number(r.NumReg) << boolItem(r.CoveredByPrevious);
    }
    return items.join(u',');
}

// The register groups as the file holds them: a head's count ends at the first location after
// it that is not one of its members, so it never takes in a location of its own (a count that
// runs past the last location is kept: polling ends a group at the screen's end), and a member
// that no group reaches is an ordinary location.
std::vector<ScreenLocation> withClosedGroups(const std::vector<ScreenLocation>& locations)
{
    std::vector<ScreenLocation> saved = locations;
    int reach = 0; // members the current group still takes in
    for (size_t i = 0; i < saved.size(); ++i) {
        LocationRecord& r = saved[i].record;
        if (r.CoveredByPrevious && reach > 0) {
            --reach;
            continue;
        }
        r.CoveredByPrevious = false;
        reach = 0;
        if (r.NumReg > 1) {
            int count = 1;
            while (count < r.NumReg && i + count < saved.size() && saved[i + count].record.CoveredByPrevious) {
                ++count;
            }
            if (count < r.NumReg && i + count < saved.size()) {
                r.NumReg = static_cast<int16_t>(count);
            }
            reach = r.NumReg - 1;
        }
    }
    return saved;
}

QString labelLine(const ScreenLabel& label)
{
    return QStringList{quoted(QStringLiteral("T")), quoted(label.caption), floatItem(label.top), floatItem(label.left),
        quoted(label.fontName), floatItem(label.fontSize), boolItem(label.bold), boolItem(label.italic),
        QString::number(label.textColour)}
        .join(u',');
}

} // namespace

ScreenFileReadResult ScreenFile::read(const QString& path)
{
    const TextReadResult text = readTextFile(path);
    if (!text.ok()) {
        ScreenFileReadResult result;
        result.error = text.error;
        return result;
    }
    return parse(joinTextLines(text.lines));
}

ScreenFileReadResult ScreenFile::parse(const QByteArray& bytes)
{
    ScreenFileReadResult result;
    ItemReader in(bytes);
    try {
        result.content.screenColour = in.int32();
        while (const std::optional<QString> tag = in.next()) {
            if (*tag == u'L' || *tag == u'I' || *tag == u'M') {
                if (static_cast<int>(result.content.locations.size()) >= kMaxScreenLocations) {
                    throw ReadFailure{ErrSubscriptOutOfRange};
                }
                // Only a record tag tells the protocol, never a name that happens to read "I".
                if (*tag != u'L') {
                    result.protocolKind = *tag == u'I' ? kProtocolOrlex : kProtocolModbus;
                }
                result.content.locations.push_back(readLocation(in, *tag));
            } else if (*tag == u'T') {
                // The screen counts its labels in 16 bits: a file with more could not be saved.
                if (static_cast<int>(result.content.labels.size()) >= kMaxScreenLabels) {
                    throw ReadFailure{ErrOverflow};
                }
                result.content.labels.push_back(readLabel(in));
            }
            // Any other item is passed over; the next item is read as a tag.
        }
    } catch (const ReadFailure& failure) {
        result.error = failure.error;
    }
    return result;
}

QByteArray ScreenFile::serialize(const ScreenFileContent& content)
{
    QStringList lines;
    lines.reserve(1 + static_cast<qsizetype>(content.locations.size()) + static_cast<qsizetype>(content.labels.size()));
    lines << QString::number(content.screenColour);
    for (const ScreenLocation& loc : withClosedGroups(content.locations)) {
        lines << locationLine(loc);
    }
    for (const ScreenLabel& label : content.labels) {
        lines << labelLine(label);
    }
    return joinTextLines(lines);
}

int ScreenFile::write(const QString& path, const ScreenFileContent& content)
{
    return writeWholeFile(path, serialize(content));
}

QString ScreenFile::recordTag(const LocationRecord& record, int protocol)
{
    if (record.Specification == kSpecMemory) {
        return QStringLiteral("L");
    }
    return protocol == kProtocolModbus ? QStringLiteral("M") : QStringLiteral("I");
}

QString ScreenFile::valuePlaceholder(int index)
{
    return QStringLiteral("Value ") + QString::number(index);
}

QString ScreenFile::openFailureMessage(int errorNumber, const QString& fileName)
{
    return QStringLiteral("Internal System Error #") + numberText(errorNumber) +
        QStringLiteral(" occured, please contact distributor.\r\nDuring opening vsn file ") + boxQuote(fileName);
}

QString ScreenFile::saveFailureMessage(int errorNumber, const QString& fileName)
{
    return errorDescription(errorNumber) + QStringLiteral("\r\n\r\nDuring saving vsn file ") + boxQuote(fileName);
}

QString ScreenFile::proposedSaveName(const QString& lastDialogName)
{
    if (lastDialogName.size() > 4 && !lastDialogName.endsWith(QStringLiteral(".vsn"), Qt::CaseInsensitive)) {
        return lastDialogName.left(lastDialogName.size() - 4) + QStringLiteral(".vsn");
    }
    return lastDialogName;
}

QString ScreenFile::withScreenExtension(const QString& path)
{
    // The file name is what follows the last separator, Windows or Linux.
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString name = path.mid(separator + 1);
    if (name.isEmpty() || name.contains(u'.')) {
        return path;
    }
    return path + u'.' + kScreenExtension;
}

QString ScreenFile::defaultIdFile(int protocolKind)
{
    return protocolKind == kProtocolModbus ? QStringLiteral(".\\MBID.ids") : QStringLiteral(".\\default.ids");
}

bool offerToSaveChangedScreen(Prompts& prompts, bool changed, const std::function<bool()>& save)
{
    if (!changed) {
        return true;
    }
    const MsgAnswer answer = prompts.message(kSaveChangesQuestion, MsgButtons::YesNo, MsgIcon::Exclamation);
    return answer != MsgAnswer::Yes || save();
}
