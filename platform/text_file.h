#pragma once

#include <QByteArray>
#include <QList>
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

// One file of a set that is written together.
struct WholeFile
{
    QString path;
    QByteArray bytes;
};
// Writes every file of the set beside its target first and replaces the targets only when all
// of them were written whole, so a failure part-way leaves every old file as it was. Returns 0
// or the run-time error number of the first failure.
int writeWholeFiles(const QList<WholeFile>& files);
// Whether a whole-file write to `path` could start now: 0 when its folder takes the temporary
// file (and an existing file there may be replaced), else the run-time error number. Nothing
// is left behind and the file at `path` is not touched.
int probeWholeFileWrite(const QString& path);

// The run-time error number for a file that could not be opened for reading or writing.
int fileErrorNumber(const QString& path, bool forWriting);
