#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// The configuration-default file (".cfg") and the records the configuration check keeps of it.
// A line beginning with "*" is a comment; every other line is one parameter in six TAB
// separated fields: data ID (hexadecimal, optionally followed by "h"), minimum, maximum,
// default ("-" for a parameter that is not checked), description and test type (0 checks the
// default only, any other value the limits too). The sixth field takes the rest of the line.

inline constexpr int kMaxCfgRecords = 301;

// The outcome of one parameter's check, as its Result column shows it.
enum class CfgCheckResult
{
    OK,
    WrongDefaultValue,
    MinimumIsNotWritten,
    MinimumWasNotWritten,
    MinimumLimitIncorrect,
    MaximumIsNotWritten,
    MaximumWasNotWritten,
    MaximumLimitIncorrect,
    UnknownDataId,
    NotChecked,
};

// The Result text of an outcome, with the TABs that line up the description column after it:
// "OK" is followed by two, "Unknown Data ID" by one, the other texts by none.
QString cfgResultText(CfgCheckResult result);
// Whether a Result tells of a fault (its line is then selected): any Result but the one after
// loading, "OK" and "ID has not been checked".
bool cfgResultFailed(const QString& result);
// The Result of a record that has not been checked since the file was loaded: two TABs.
inline const QString kCfgResultLoaded = QStringLiteral("\t\t");
// Appended to the Result of a parameter whose value the check could not write back, so it may
// still hold a test value; alone when the check was ended before the parameter had a result.
inline const QString kCfgNotRestoredSuffix = QStringLiteral("; value not restored");
inline const QString kCfgNotRestored = QStringLiteral("Value not restored");

// One parameter of the file and what its check reached.
struct CfgRecord
{
    int32_t ID = 0; // class-5 data ID, 0 to FFFF
    uint8_t Min = 0;
    uint8_t Max = 0;
    QString Description;
    uint8_t Default = 0;
    QString DefaultText; // the default as written; "-" means the parameter is not checked
    uint8_t Read = 0; // the value read by the check's first request
    uint8_t TestType = 0; // 0 = the default only
    uint8_t Step = 0; // the check's next request (0 to 6, then the write-back)
    QString Result = kCfgResultLoaded;

    // False for a parameter marked "-": it is never sent.
    bool checkable() const;
    bool testsLimits() const { return TestType != 0; }
};

// What a file held: its records, or the run-time error number that made the load fail (then no
// record at all).
struct CfgFileContent
{
    std::vector<CfgRecord> records;
    int error = 0;
    bool ok() const { return error == 0; }
};

// Reads the lines of a file. The load fails as a whole on a line with fewer than six fields (an
// empty line too) or with more than 301 records, no record at all (error 9), a data ID field
// without a hexadecimal digit (error 13), a number outside 0 to 255 or a data ID above FFFF
// (error 6). The data ID is read by its leading hexadecimal digits, the other numbers by their
// leading number (0 when there is none), a fraction rounded half to even.
CfgFileContent parseCfgLines(const QStringList& lines);
// Reads a file from disk; an unreadable file gives its run-time error number.
CfgFileContent readCfgFile(const QString& path);

// The list line of a record, fields joined by one TAB each: the ID in upper-case hexadecimal
// followed by "h", Min, Max, the default as written, Read, TestType, Result, Description.
QString FormatCheckLine(const CfgRecord& record);

// From record `Start` on, the first record that is checked; every record passed over gets the
// Result "ID has not been checked". Nothing when there is none (also when `Start` is past the
// end); then every record from `Start` on was passed over.
std::optional<int> FindNextToCheck(std::vector<CfgRecord>& CfgRecords, int Start);
