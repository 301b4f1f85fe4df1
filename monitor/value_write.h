#pragma once

#include <QString>

#include <cstdint>

class PollEngine;
struct LocationRecord;
struct ModbusRegisterRows;

// How the value prompt's answer is read: the chosen member of its format group, none when the
// user has not chosen one yet (a Binary or Octal location's first write).
enum class WriteFormat
{
    None,
    Decimal,
    Hexadecimal,
};

// The number of hexadecimal digits a write to the location carries: 4 for a word (a class
// location reading both bytes, a memory location of Unsigned or Signed Word), 2 for a byte.
int writeWidth(const LocationRecord& location);

// The write text of an answer of the value prompt, or the message that refuses it (then
// `text` is empty and nothing may be sent).
struct WriteText
{
    QString text;
    QString refusal;
    bool refused() const { return !refusal.isEmpty(); }
};

// A decimal answer is read as a number (blanks ignored), rounded half to even, and written as
// upper-case hexadecimal (two's complement when negative); a hexadecimal answer is taken in
// upper case. The text is then padded with "0" and cut to the location's width. Refused: a
// hexadecimal answer with a character that is no hexadecimal digit, a decimal answer that is
// not wholly a number or lies outside the 32-bit range, and an answer with no format chosen.
WriteText valueWriteText(const QString& answer, WriteFormat format, const LocationRecord& location);

// The write text of a bit location: its `Value` with bit `BitAddress` set (TRUE) or cleared,
// as upper-case hexadecimal of the location's width.
QString bitWriteText(const LocationRecord& location, bool setTrue);

// The value a write text stands for, as the location keeps it: hexadecimal read up to the first
// character that is no digit; one to four digits are a 16-bit signed number ("FFFF" is -1),
// more a 32-bit one; an empty text is 0.
int32_t writtenValue(const QString& text);

// Hands a write from the monitor screen to the write builder of the selected protocol: the
// input is emptied and the poll tick stopped, the builder sends the frame, and the location's
// `Value` follows the written text. Driven by the main window's value box; the builders and
// their reply handlers read the written location back.
class ValueWrite
{
public:
    explicit ValueWrite(PollEngine& engine);

    // One value: Varnic and Orlex builders, Modbus function 6. `text` is a write text made by
    // valueWriteText or bitWriteText.
    void writeValue(int16_t Index, const QString& text);
    // Several Modbus registers from location Index on (function 16); nothing outside Modbus.
    void writeRegisters(int16_t Index, const ModbusRegisterRows& rows);

private:
    void prepare();

    PollEngine& m_engine;
};
