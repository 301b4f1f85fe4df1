/*
 * Reads and writes the lines of a parameter file: a line beginning with '*' is a comment, any
 * other holds a class, an ID and a value, each decimal or &H hex. parseParameterLines keeps
 * comments in order and collects records, stopping at the first bad line and returning its 1-based
 * number and text with no records. parameterHex writes a value in the &H form.
 */
#include "transfer/par_file.h"

#include "platform/conversions.h"

#include <limits>
#include <optional>

namespace {

// Eight hex digits are 32 bits; a ninth would overflow.
constexpr int kMaxHexDigits = 8;

bool isDecimalDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int hexDigit(QChar c)
{
    if (isDecimalDigit(c)) {
        return c.unicode() - u'0';
    }
    const QChar upper = c.toUpper();
    // Lower case is taken as well, e.g. 'b' gives 11; any other character gives -1.
    return upper >= u'A' && upper <= u'F' ? upper.unicode() - u'A' + 10 : -1;
}

std::optional<int32_t> hexToken(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > kMaxHexDigits) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (const QChar c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        // At most eight digits, so the largest sum, FFFFFFFF, still fits in 32 unsigned bits.
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    // The digits are the 32-bit pattern: &HFFFFFFFB is -5.
    return static_cast<int32_t>(value);
}

std::optional<int32_t> decimalToken(QStringView token)
{
    // Only one leading minus is taken: "+5" and "--5" fail, the latter because its second '-' is
    // no digit.
    const bool negative = token.startsWith(u'-');
    const QStringView digits = negative ? token.mid(1) : token;
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (const QChar c : digits) {
        if (!isDecimalDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - u'0');
        // Past the range already: stop before the sum can grow without bound.
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    // Here a positive 2147483648 is refused, as only its negative fits.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

std::optional<int32_t> numberToken(QStringView token)
{
    // "&h1F" counts as hex too; "&H" alone leaves no digits and fails.
    if (token.startsWith(u"&H", Qt::CaseInsensitive)) {
        return hexToken(token.mid(2));
    }
    return decimalToken(token);
}

} // namespace

bool isParameterComment(const QString& line)
{
    return line.startsWith(u'*');
}

bool ParseLine(const QString& readS, int32_t& readClass, int32_t& readID, int32_t& readValue)
{
    // Only the blank separates; runs of blanks give empty pieces, which do not count.
    const QStringList tokens = trimBlanks(readS).split(u' ', Qt::SkipEmptyParts);
    // Tokens after the third are ignored: "5 &H10 3 note" parses as class 5, ID 16, value 3.
    if (tokens.size() < 3) {
        return false;
    }
    const std::optional<int32_t> dataClass = numberToken(tokens[0]);
    const std::optional<int32_t> id = numberToken(tokens[1]);
    const std::optional<int32_t> value = numberToken(tokens[2]);
    // Only the class is range-checked here, from 0 to kParameterMemoryClass; ID and value may be
    // any 32-bit number.
    if (!dataClass || !id || !value || *dataClass < 0 || *dataClass > kParameterMemoryClass) {
        return false;
    }
    readClass = *dataClass;
    readID = *id;
    readValue = *value;
    return true;
}

QString parameterHex(int32_t value)
{
    return QStringLiteral("&H") + hexText(value);
}

ParameterFileContent parseParameterLines(const QStringList& lines)
{
    ParameterFileContent content;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (isParameterComment(line)) {
            content.comments.append(line);
            continue;
        }
        ParameterRecord record;
        const bool parsed = ParseLine(line, record.Class, record.ID, record.Value);
        // A memory-class ID must fit 16 bits: ID 0x10000 fails, while other classes take any ID.
        const bool framable = record.Class != kParameterMemoryClass || (record.ID >= 0 && record.ID <= 0xFFFF);
        // An empty or blank line fails as well, since it gives fewer than three tokens.
        if (!parsed || !framable) {
            content.badLine = static_cast<int>(i + 1);
            content.badText = line;
            // Records are dropped on the first bad line, while comments read before it stay in
            // content.
            content.records.clear();
            return content;
        }
        content.records.push_back(record);
    }
    return content;
}
