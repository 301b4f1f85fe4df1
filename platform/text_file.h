#pragma once

#include "platform/text_line_reader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QSaveFile;

// Line-oriented text files as the program's stored files use them: 8-bit Latin-1 with CR LF
// line ends. Readers also accept LF alone and strip a trailing CR. Writers replace the target
// only when the whole content has been written, so a failed write never damages the old file.

struct TextReadResult
{
    // Every line; after a failure, the lines before it.
    QStringList lines;
    // 0, or a run-time error number (53 file not found, 76 path not found, 75 a read error,
    // 6 Overflow for a line longer than the reader's limit, ...)
    int error = 0;
    bool ok() const { return error == 0; }
};

// The longest line of the program's text files (screen, project, ID, error-description, sniffer
// name, parameter, EEPROM definition, configuration-default and graph files): their records are
// short fields and texts of a few hundred characters at most, and a project's path at most 32767,
// so 64 KiB is far above any line the program writes or a hand-edited file holds, and a damaged
// file whose line runs on is refused at once instead of being parsed for seconds. The linker
// files, whose symbol names can be long, take a limit of their own.
inline constexpr qsizetype kTextLineLimit = qsizetype{64} * 1024;

// Reads a whole text file through a TextLineReader: a line longer than `maxLine` fails the read
// with ErrOverflow before the rest of the file is read.
TextReadResult readTextFile(const QString& path, qsizetype maxLine = kTextLineLimit,
    TextLineReader::LineEnds ends = TextLineReader::LineEnds::LfOrCrLf);
// Joins lines with CR LF after each line, as Latin-1 (characters beyond Latin-1 become "?").
QByteArray joinTextLines(const QStringList& lines);

// Writes the bytes whole or not at all; returns 0 or a run-time error number.
int writeWholeFile(const QString& path, const QByteArray& bytes);
int writeTextFile(const QString& path, const QStringList& lines);

// A file written whole or not at all, piece by piece, for content too large to be built in
// memory first (a measurement of some hundred megabytes): the pieces go to a temporary file
// beside the target, which takes the target's place only at commit(). A stream dropped without
// commit(), or one in which a write failed, leaves the old file as it was and nothing beside it.
class WholeFileStream
{
public:
    explicit WholeFileStream(const QString& path);
    ~WholeFileStream();
    WholeFileStream(const WholeFileStream&) = delete;
    WholeFileStream& operator=(const WholeFileStream&) = delete;

    // Creates the temporary file: 0, or the run-time error number.
    int open();
    // Appends bytes. They are collected into blocks; a block that cannot be written whole is
    // remembered as the stream's failure, and later writes are dropped.
    void write(QByteArrayView bytes);
    // 0 until a write failed (or the stream was never opened), then the run-time error number.
    int error() const { return m_error; }
    // Writes the last block and puts the file in place: 0, or the run-time error number of the
    // first failure, in which case the old file is untouched.
    int commit();

private:
    void flushBlock();

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    QByteArray m_block;
    int m_error = 0;
};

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
