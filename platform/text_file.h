#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Line-oriented text files as the program's stored files use them: 8-bit Latin-1 with CR LF
// line ends. Readers also accept LF alone and strip a trailing CR. Writers replace the target
// only when the whole content has been written, so a failed write never damages the old file.

struct TextReadResult
{
    QStringList lines;
    int error = 0; // 0, or a run-time error number (53 file not found, 76 path not found, ...)
    bool ok() const { return error == 0; }
};

TextReadResult readTextFile(const QString& path);
// Splits Latin-1 bytes into lines; a final line end does not make an extra empty line.
QStringList splitTextLines(const QByteArray& bytes);
// Joins lines with CR LF after each line, as Latin-1 (characters beyond Latin-1 become "?").
QByteArray joinTextLines(const QStringList& lines);

// Writes the bytes whole or not at all; returns 0 or a run-time error number.
int writeWholeFile(const QString& path, const QByteArray& bytes);
int writeTextFile(const QString& path, const QStringList& lines);

// The run-time error number for a file that could not be opened for reading or writing.
int fileErrorNumber(const QString& path, bool forWriting);
