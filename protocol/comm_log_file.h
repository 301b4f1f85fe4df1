#pragma once

#include "platform/file_dialogs.h"
#include "protocol/comm_log.h"

#include <QFile>
#include <QLocale>
#include <QString>

#include <functional>
#include <vector>

class Clock;
class Prompts;
class SpreadsheetLink;
struct LocationTable;
struct Options;

// The communication log of the main window's polling: the tab-separated log file with one
// line per polling cycle, and spreadsheet logging with the names in row 1 and one row per
// cycle. Owned by the main window; the polling engine opens and closes it at Start and Stop,
// the protocol drivers feed it the values of the locations they poll.
class CommLogFile : public CommLog
{
public:
    struct Services
    {
        FileDialogs& dialogs;
        Clock& clock;
        const Options& options;
        const LocationTable& table;
        Prompts& prompts;
        SpreadsheetLink& spreadsheet;
        // The full path of the current screen file, "" when none.
        std::function<QString()> CurrentVarnicFile;
    };

    // `locale` gives the time format of the log lines (the user's by default).
    explicit CommLogFile(Services services, const QLocale& locale = QLocale::system());
    ~CommLogFile() override;
    CommLogFile(const CommLogFile&) = delete;
    CommLogFile& operator=(const CommLogFile&) = delete;

    StartResult startFileLog() override;
    int errorNumber() const override { return m_errorNumber; }
    bool startSpreadsheet() override;
    void CloseLogFile() override;
    bool filelogging() const override { return m_file.isOpen(); }

    void appendTab(int index) override;
    void appendValue(int index, const QString& text) override;
    void pokeValue(int index, int row, const QString& nameText, const QString& valueText) override;
    void endLine() override;

    // The save dialog of the log file; its state carries over from one Start to the next.
    FileDialogState LogCmnDlg;

    bool spreadsheetLogging() const { return m_spreadsheetOn; }

private:
    QString proposedName() const;
    QString timeStamp() const;
    int columnOf(int index) const;
    QByteArray lineBytes(bool withLineEnd) const;
    // Writes the current line; on a failure shows the message and ends file logging.
    bool writeLine(bool withLineEnd);
    void fileLogFailed();
    void spreadsheetFailed(int row, const QString& column);

    Services m_s;
    QLocale m_locale;
    QFile m_file;
    int m_errorNumber = 0;
    bool m_spreadsheetOn = false;

    // The current line: its time stamp and one cell per logged location, in header order.
    // Every line carries every column, so a value always stands under its heading.
    std::vector<int> m_columns;
    std::vector<QString> m_cells;
    QString m_lineTime;
};
