/*
 * Parses the sniffer name file into SniffItems and stops at the first defect. readSnifferNameFile
 * reads every line, takes "*" lines as the revision so the last one wins, and passes each other
 * line to parseEntry. A missing file or folder becomes NotFound. Any other problem becomes Failed
 * through failed, which returns no entries and carries the error number.
 */
#include "service/sniffer_name_file.h"

#include "platform/conversions.h"
#include "platform/paths.h"
#include "platform/text_file.h"
#include "service/sniff_decode.h"

#include <cmath>
#include <optional>

namespace {

// An entry of the file, or the run-time error number that its line gives.
struct ParsedLine
{
    SniffItem item;
    int error = 0;
};

ParsedLine parseEntry(const QString& line)
{
    // With 4, the last field keeps the rest of the line, so only a line with fewer than three
    // separators gives fewer fields.
    const QStringList fields = splitFields(line, 4);
    if (fields.size() < 4) {
        return {{}, ErrSubscriptOutOfRange};
    }
    ParsedLine parsed;
    parsed.item.Name = fields.at(0);
    const std::optional<uint32_t> id = hexDigitsValue(trimBlanks(fields.at(1)).toLatin1());
    if (!id) {
        return {{}, ErrTypeMismatch};
    }
    parsed.item.ID = static_cast<int32_t>(*id);
    bool isNumber = false;
    const double representation = trimBlanks(fields.at(2)).toDouble(&isNumber);
    if (!isNumber) {
        return {{}, ErrTypeMismatch};
    }
    // The representation may be written as any number, but it must convert to a 32-bit whole
    // number.
    const std::optional<int32_t> whole = toInt32(representation);
    if (!whole) {
        return {{}, ErrOverflow};
    }
    parsed.item.Representation = *whole;
    const QString kind = trimBlanks(fields.at(3));
    // Only exactly H or L, after trimming, selects MSB or LSB; any other text, including an empty
    // one, gives the word kind.
    parsed.item.Kind = kind == u"H" ? kSniffUnsignedMsb : kind == u"L" ? kSniffUnsignedLsb : kSniffUnsignedWord;
    return parsed;
}

SnifferNameFile failed(int errorNumber)
{
    SnifferNameFile file;
    file.outcome = SnifferNameFile::Outcome::Failed;
    file.errorNumber = errorNumber;
    return file;
}

} // namespace

QString snifferNameFilePath(const QString& idDescriptionPath)
{
    // "a.txt" becomes "a.snf"; a path shorter than three characters is wholly replaced and gives
    // just "snf".
    return idDescriptionPath.left(std::max<qsizetype>(0, idDescriptionPath.size() - 3)) + QStringLiteral("snf");
}

SnifferNameFile readSnifferNameFile(const QString& path)
{
    const TextReadResult text = readTextFile(localPath(path));
    if (text.error == ErrFileNotFound || text.error == ErrPathNotFound) {
        SnifferNameFile file;
        file.outcome = SnifferNameFile::Outcome::NotFound;
        file.errorNumber = text.error;
        return file;
    }
    if (!text.ok()) {
        return failed(text.error);
    }
    SnifferNameFile file;
    for (const QString& line : text.lines) {
        if (line.startsWith(u'*')) {
            file.SniffNameRevision = line.mid(1);
            continue;
        }
        const ParsedLine parsed = parseEntry(line);
        if (parsed.error != 0) {
            return failed(parsed.error);
        }
        // The check comes before the push, so at most kMaxSniffItems entries are kept and the next
        // entry fails the whole file.
        if (file.SniffItems.size() == kMaxSniffItems) {
            return failed(ErrSubscriptOutOfRange);
        }
        file.SniffItems.push_back(parsed.item);
    }
    // An empty file, or one holding only revision lines, fails too.
    if (file.SniffItems.empty()) {
        return failed(ErrSubscriptOutOfRange);
    }
    return file;
}
