#pragma once

#include <QString>

// The communication log file and spreadsheet logging as the polling engine and the protocol
// drivers use them. Each call checks the switches itself (the option, the location's mark,
// the open file), so a driver calls it for every location it handles.
class CommLog
{
public:
    enum class StartResult
    {
        NotLogging, // file logging off, or no location marked: no dialog, no file
        Opened,
        Cancelled, // the user cancelled the file dialog: stop without a message
        Failed, // the file could not be created: see errorNumber()
    };

    virtual ~CommLog() = default;

    // Start of communication: choose, open and head the log file.
    virtual StartResult startFileLog() = 0;
    virtual int errorNumber() const = 0;
    // Start of communication: start the spreadsheet program when a location is marked for it.
    // False when a program should have been started and was not.
    virtual bool startSpreadsheet() = 0;
    // Closes the log file when it is open.
    virtual void CloseLogFile() = 0;
    virtual bool filelogging() const = 0;

    // Request side: the separator TAB for a location marked for the log file.
    virtual void appendTab(int index) = 0;
    // Reply side: the value text of a location marked for the log file ("NA" for unknown IDs).
    virtual void appendValue(int index, const QString& text) = 0;
    // Reply side: name into row 1 and value into row `row` of the location's column.
    virtual void pokeValue(int index, int row, const QString& nameText, const QString& valueText) = 0;
    // End of a cycle: line end and the next line's time stamp.
    virtual void endLine() = 0;
};
