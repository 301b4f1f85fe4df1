#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class MonitorView;
struct LocationTable;
struct ToolServices;

// Which locations of the monitor screen go into a parameter file: class-5 locations, memory
// locations in EEPROM (address 8xxx) and memory locations in RAM (address Fxxx). The three
// check boxes of the generator's window.
struct ParameterChoice
{
    bool class5 = true;
    bool class7EE = true;
    bool class7RAM = false;
};

// What a value box's text stands for in the location's representation (decimal, hexadecimal,
// binary, octal; any other code reads as octal). A text that is no number in it ("", "-",
// "can not read", "TRUE") gives nothing; a number that does not fit 32 bits gives an overflow.
struct BoxNumber
{
    bool isNumber = false;
    std::optional<int32_t> value; // empty for a number that overflows
};
BoxNumber boxNumber(const QString& text, int32_t representation);

// The three header lines: the program and its version, the file's path and the date, and what
// the classes mean.
QStringList parameterFileHeader(const QString& FileName, const QDate& today);

// The whole parameter file for the screen as it is now: the header, then for every chosen
// location in index order a comment line with its name and box text and a data line. Nothing
// when a chosen value does not fit 32 bits (a class-5 Msb value that overflows when moved into
// the high byte). Locations left out: deleted ones, those not polled or written continuously
// (ScanControl not 0), bit locations, those whose box shows no number, class locations of
// another class than 5, and memory locations outside the chosen kinds.
std::optional<QStringList> parameterFileLines(const LocationTable& table, const MonitorView& screen,
    const ParameterChoice& choice, const QString& FileName, const QDate& today);

// Writes the parameter file for the screen to FileName, whole or not at all; on failure shows
// "Error saving parameter file" and returns false.
bool GenParameterFile(const QString& FileName, const ParameterChoice& choice, ToolServices& services);

// The generator's Save: proposes the screen file's name with ".par" (or "Para.par"), asks for
// the path in the parameter-file dialog, writes the file and, when it was written and is not
// in the project yet, offers to add it under the parameter files.
void saveParameterFile(ToolServices& services, const ParameterChoice& choice);
