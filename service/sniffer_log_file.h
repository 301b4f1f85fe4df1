#pragma once

#include "platform/file_dialogs.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QLocale>

class Prompts;
struct Options;

// The sniffer's log file: asked for with the save dialog "Save log file as" (proposed in the
// options' log folder), begun with the date and time and a column header, then one line per
// frame. It grows line by line while logging is on, so it is written in place, every line
// checked and flushed; a failed write is shown and ends the logging. Owned by the sniffer's
// capture engine.
class SnifferLogFile
{
public:
    SnifferLogFile(FileDialogs& dialogs, Prompts& prompts, const Options& options);
    ~SnifferLogFile();
    SnifferLogFile(const SnifferLogFile&) = delete;
    SnifferLogFile& operator=(const SnifferLogFile&) = delete;

    // Asks for the file, creates it (an existing one is overwritten) and writes its two head
    // lines. False when the dialog was cancelled or the file could not be written (shown).
    bool start(const QDateTime& now, const QLocale& locale);
    // Writes one line and its CR LF. False, after the box saying so, when the write failed: the
    // file is then closed.
    bool writeLine(const QByteArray& line);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    QString fileName() const { return m_file.fileName(); }

    // The name the dialog proposes: "Sniffer 0.log" in the log folder when that folder holds
    // a file, else in "C:\".
    QString proposedName() const;

    // The save dialog's state; it carries over from one start to the next.
    FileDialogState LogFileDialog;

private:
    void failed(const QString& action, int errorNumber);

    FileDialogs& m_dialogs;
    Prompts& m_prompts;
    const Options& m_options;
    QFile m_file;
};
