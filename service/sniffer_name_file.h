#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// One entry of the sniffer name file: the name of a data ID and how the sniffer shows its
// value (Representation 0 Decimal, 1 Hexadecimal, 2 Binary, 3 Octal; Kind a SniffStorageType).
struct SniffItem
{
    QString Name;
    int32_t ID = 0;
    int32_t Representation = 1;
    int32_t Kind = 5;
    bool operator==(const SniffItem&) const = default;
};

inline constexpr int kMaxSniffItems = 301;

// What reading the sniffer name file gave: the entries, the revision text of its last "*" line
// ("Unknown revision" without one) and how it ended. On any failure the entries are empty.
struct SnifferNameFile
{
    enum class Outcome
    {
        Read,
        NotFound, // the file does not exist
        Failed, // a defective line, too many entries, no entry, or the file could not be read
    };
    Outcome outcome = Outcome::Read;
    int errorNumber = 0; // the run-time error number of a failure
    std::vector<SniffItem> SniffItems;
    QString SniffNameRevision = QStringLiteral("Unknown revision");
};

// The sniffer name file that belongs to an ID description file: its path with the last three
// characters replaced by "snf".
QString snifferNameFilePath(const QString& idDescriptionPath);

// Reads a sniffer name file: "*" lines hold the revision; every other line is
// "name,data ID in hex,representation,kind" where the fourth field takes the rest of the line
// and the kind "H" is Unsigned MSB, "L" Unsigned LSB and anything else Unsigned Word.
SnifferNameFile readSnifferNameFile(const QString& path);
