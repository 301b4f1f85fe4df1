#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The parameter file (".par"): a plain text list of settings for one controller on the Orlex
// bus. A line whose first character is "*" is a comment; every other line is a data line of
// three numbers, class, ID and value, separated by blanks:
//   5 &H0123 &H3C00     class 5, data ID 0x0123, data word 0x3C00
//   7 &H8010 &H2C       class 7, memory address 0x8010, byte 0x2C
// The generator writes these files from the monitor screen and the parameter writer sends
// them to a controller; both go through the functions here.

// One data line in memory. For classes 0 to 6 the value's low 16 bits are the data word; for
// class 7 the ID is a memory address and the value's low 8 bits are the byte.
struct ParameterRecord
{
    int32_t Class = 0;
    int32_t ID = 0;
    int32_t Value = 0;

    bool operator==(const ParameterRecord&) const = default;
};

inline constexpr int32_t kParameterMemoryClass = 7;

// True for a comment line (first character "*").
bool isParameterComment(const QString& line);

// Splits a data line into class, ID and value. The line is trimmed of blanks and split at
// blanks (a TAB is no separator); the first three tokens count and further ones are ignored.
// A token is a decimal integer with an optional "-" or "&H" and one to eight hexadecimal
// digits (the 32-bit two's complement of the digits: "&HFFFFFFFB" is -5), within the 32-bit
// range. True only with three such tokens and a class of 0 to 7; on false the outputs are left
// as they were.
bool ParseLine(const QString& readS, int32_t& readClass, int32_t& readID, int32_t& readValue);

// A number of a parameter file: "&H" and the value's upper-case hexadecimal digits without
// leading zeros ("&H0" for zero, eight digits of the two's complement for a negative value).
QString parameterHex(int32_t value);

// What a parameter file holds once read: the comment lines, the data lines as records, and
// where reading stopped at a line that is no valid data line.
struct ParameterFileContent
{
    QStringList comments; // in file order, up to the line that stopped reading
    std::vector<ParameterRecord> records;
    int badLine = 0; // 1-based number of the line that stopped reading, 0 when none did
    QString badText; // that line's text

    bool valid() const { return badLine == 0; }
};

// Reads the lines of a parameter file: comments are kept, data lines become records, and the
// first line that is not a valid data line stops reading. A class-7 line whose address is not
// 0 to 0xFFFF stops it too, as no memory frame can carry that address.
ParameterFileContent parseParameterLines(const QStringList& lines);
