#pragma once

#include <QString>

// The link to a spreadsheet program that logs values row by row: started once, then one cell
// at a time is set ("poked"). Rows and columns count from 1.
class SpreadsheetLink
{
public:
    virtual ~SpreadsheetLink() = default;
    // Starts the spreadsheet program and opens the link; false when it cannot be started.
    virtual bool start(const QString& programPath) = 0;
    // Sets one cell; false when the cell could not be written.
    virtual bool poke(int row, int column, const QString& text) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The folder of the log files; a link that keeps its sheet as a file keeps it there.
    virtual void setFolder(const QString& folder) { (void)folder; }
};
