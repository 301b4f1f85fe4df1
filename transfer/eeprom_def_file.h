#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// The EEPROM definition file and what is made of it. A definition file is free header lines,
// a "START" line and then blocks of 16 entry lines ("1F,31,0X8000,Description": the byte in
// hexadecimal and in decimal, an address text and a description), each block followed by a
// separator line; a separator beginning with "END" marks the end. Entries 1 to 14 of a block are
// data, entries 15 and 16 hold the block's CRC-16. From it the PROM generator makes the EEPROM
// image (16 bytes a block: the 14 data bytes, then the CRC's low and high byte) and a listing
// that repeats the definition in print zones with the CRC filled in. The EEPROM downloader
// writes the entry lines of what it reads from a controller in the same layout. Everything here
// is pure: the callers read and write the files.

inline constexpr int kEepromBlockEntries = 16;
inline constexpr int kEepromBlockDataBytes = 14;

// What a definition file gives: the image and the listing, or where it stopped.
struct EepromConversion
{
    enum class Status
    {
        Done,
        ValueError, // a data entry whose hexadecimal and decimal byte differ
        Failed, // a run-time error (see errorNumber)
    };
    Status status = Status::Done;
    QByteArray image; // EepromBinFile, complete only when Done
    QStringList listing; // EepromListingFile lines, complete only when Done
    // ValueError: the faulty entry's address text and description, as the message names them.
    QString valueErrorPlace;
    // Failed: 13 a decimal byte that is no number, 6 one outside 0 to 255, 62 a file that ends
    // inside a block.
    int errorNumber = 0;

    bool done() const { return status == Status::Done; }
};

// Reads a definition file's lines and makes the image and the listing.
EepromConversion convertEepromDefinition(const QStringList& lines);

// The message of a value error: "Value Error in EEPROM source file on line : 0X8004 Desc".
QString eepromValueErrorText(const QString& valueErrorPlace);

// The file checksum: the sum of the character codes of every line (line ends not counted) as
// "&H" and upper-case hexadecimal ("&H83" for a file holding "AB").
QString eepromFileChecksum(const QStringList& lines);

// The file beside `path` of the kind `kind` ("vrn", "bin", "def"): the file name's extension,
// of any length, replaced by "." and `kind`, or "." and `kind` appended to a name without one.
// The name is what follows the last "\" or "/"; its extension is what follows its last dot,
// unless that dot begins the name: ".hidden" has none, nor has "c" in "a.b/c".
QString eepromSiblingPath(const QString& path, const QString& kind);

// Lays out texts in print zones of 14 columns: each text starts in the zone after the one the
// text before it started in, or further on when that text reaches into that zone.
QString printZones(const QStringList& fields);

// One entry line as the downloader writes it: the two hexadecimal digits as received, the
// value in decimal with at least two digits, "0X" and the address in four digits, and a blank
// description: "34,52,0X8002, ".
QString eepromEntryLine(const QByteArray& hexDigits, uint8_t value, int address);
// Whether the downloader puts a separator line (one blank) before the word at `address`: at
// every 16-byte boundary but 0x8000, where a Pelk Unit's EEPROM begins.
bool eepromSeparatorDue(int address);
inline const QString kEepromSeparatorLine = QStringLiteral(" ");
