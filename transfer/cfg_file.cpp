/*
 * Turns the configuration-default file's lines into CfgRecord values, formats a record as its list
 * line, gives each check outcome its Result text and finds the next record to check. parseCfgLines
 * skips comment lines, splits every other line on TAB, reads the ID with idField and the four
 * numbers with byteField, and stops at the first bad line through one lambda that drops every
 * record gathered so far. readCfgFile puts the disk read in front of it. FindNextToCheck writes
 * the "not checked" Result into the records it passes over, so it must be given the records the
 * list shows.
 */
#include "transfer/cfg_file.h"

#include "platform/conversions.h"
#include "platform/paths.h"
#include "platform/text_file.h"

#include <algorithm>

namespace {

constexpr int kFieldCount = 6;
constexpr int32_t kMaxDataId = 0xFFFF;

bool isBlankChar(QChar c)
{
    return c == u' ';
}

// A decimal field read by its leading number, rounded half to even; nothing outside 0 to 255.
std::optional<uint8_t> byteField(const QString& field)
{
    return toByte(leadingNumber(field));
}

// The data ID: hexadecimal digits after any blanks, up to the first character that is not one
// (the optional "h"). A field without a single digit is no data ID (error 13, not ID 0, which
// the check would then write to); one above FFFF is error 6. 0 when the field is an ID.
int idField(const QString& field, int32_t& id)
{
    int32_t value = 0;
    qsizetype i = 0;
    while (i < field.size() && isBlankChar(field[i])) {
        ++i;
    }
    const qsizetype firstDigit = i;
    for (; i < field.size(); ++i) {
        // Case does not matter, and any other character (a blank, the "h") ends the ID: "1Fh"
        // gives 1 * 16 + 15 = 31 and stops at the "h".
        const int digit = QStringLiteral("0123456789ABCDEF").indexOf(field[i].toUpper());
        if (digit < 0) {
            break;
        }
        value = value * 16 + digit;
        // Checked after every digit, so the value never passes 0xFFFF * 16 + 15 and cannot
        // overflow int32: "10000" reaches 0x10000 at its fifth digit and fails.
        if (value > kMaxDataId) {
            return ErrOverflow;
        }
    }
    // Blanks only, or a field starting with "h", reads no digit at all.
    if (i == firstDigit) {
        return ErrTypeMismatch;
    }
    id = value;
    return 0;
}

} // namespace

QString cfgResultText(CfgCheckResult result)
{
    switch (result) {
    case CfgCheckResult::OK:
        return QStringLiteral("OK\t\t");
    case CfgCheckResult::WrongDefaultValue:
        return QStringLiteral("Wrong default value");
    case CfgCheckResult::MinimumIsNotWritten:
        return QStringLiteral("Minimum is not written");
    case CfgCheckResult::MinimumWasNotWritten:
        return QStringLiteral("Minimum was not written");
    case CfgCheckResult::MinimumLimitIncorrect:
        return QStringLiteral("Minimum limit incorrect");
    case CfgCheckResult::MaximumIsNotWritten:
        return QStringLiteral("Maximum is not written");
    case CfgCheckResult::MaximumWasNotWritten:
        return QStringLiteral("Maximum was not written");
    case CfgCheckResult::MaximumLimitIncorrect:
        return QStringLiteral("Maximum limit incorrect");
    case CfgCheckResult::UnknownDataId:
        return QStringLiteral("Unknown Data ID\t");
    case CfgCheckResult::NotChecked:
        return QStringLiteral("ID has not been checked");
    }
    return {};
}

bool cfgResultFailed(const QString& result)
{
    // The texts are compared as whole strings, TABs included, so a Result without its padding TABs
    // would count as a fault.
    return result != kCfgResultLoaded && result != cfgResultText(CfgCheckResult::OK) &&
        result != cfgResultText(CfgCheckResult::NotChecked);
}

bool CfgRecord::checkable() const
{
    // Blanks around the dash do not make it a number.
    return trimBlanks(DefaultText) != QStringLiteral("-");
}

CfgFileContent parseCfgLines(const QStringList& lines)
{
    CfgFileContent content;
    // Returns a copy of `content` after the clear, so a failed load carries its error number and
    // no record.
    const auto fail = [&content](int error) {
        content.records.clear();
        content.error = error;
        return content;
    };
    for (const QString& line : lines) {
        // A comment line is neither parsed nor counted towards the record limit.
        if (line.startsWith(u'*')) {
            continue;
        }
        // The sixth field keeps any further TABs.
        const QStringList fields = line.split(u'\t');
        // An empty line splits into one empty field and so fails the whole file.
        if (fields.size() < kFieldCount) {
            return fail(ErrSubscriptOutOfRange);
        }
        // Tested before the append: 301 records load, a 302nd line fails.
        if (static_cast<int>(content.records.size()) >= kMaxCfgRecords) {
            return fail(ErrSubscriptOutOfRange);
        }
        // "1\tx" as the rest of the line joins back to the same text, and its leading number, 1,
        // becomes TestType.
        const QString testType = fields.mid(kFieldCount - 1).join(u'\t');
        int32_t id = 0;
        if (const int error = idField(fields[0], id); error != 0) {
            return fail(error);
        }
        const std::optional<uint8_t> min = byteField(fields[1]);
        const std::optional<uint8_t> max = byteField(fields[2]);
        const std::optional<uint8_t> def = byteField(fields[3]);
        const std::optional<uint8_t> type = byteField(testType);
        if (!min || !max || !def || !type) {
            return fail(ErrOverflow);
        }
        CfgRecord record;
        record.ID = id;
        record.Min = *min;
        record.Max = *max;
        // The raw field is kept so a "-" still marks the record as unchecked; Default is only the
        // number read from it.
        record.DefaultText = fields[3];
        record.Default = *def;
        record.Description = fields[4];
        record.TestType = *type;
        content.records.push_back(record);
    }
    // A file of comment lines only loads nothing and fails.
    if (content.records.empty()) {
        return fail(ErrSubscriptOutOfRange);
    }
    return content;
}

CfgFileContent readCfgFile(const QString& path)
{
    const TextReadResult read = readTextFile(localPath(path));
    // A read error is passed on as it is, with no record.
    if (!read.ok()) {
        CfgFileContent content;
        content.error = read.error;
        return content;
    }
    return parseCfgLines(read.lines);
}

QString FormatCheckLine(const CfgRecord& record)
{
    const QChar tab = u'\t';
    return hexText(record.ID) + u'h' + tab + QString::number(record.Min) + tab + QString::number(record.Max) + tab +
        record.DefaultText + tab + QString::number(record.Read) + tab + QString::number(record.TestType) + tab +
        record.Result + tab + record.Description;
}

std::optional<int> FindNextToCheck(std::vector<CfgRecord>& CfgRecords, int Start)
{
    const auto count = static_cast<int>(CfgRecords.size());
    // A negative Start counts as 0.
    for (int i = std::max(Start, 0); i < count; ++i) {
        CfgRecord& record = CfgRecords[static_cast<size_t>(i)];
        if (record.checkable()) {
            return i;
        }
        // Marked before moving on, so every skipped record shows why it has no value.
        record.Result = cfgResultText(CfgCheckResult::NotChecked);
    }
    return std::nullopt;
}
