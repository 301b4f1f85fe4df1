#pragma once

#include "platform/spreadsheet_link.h"

#include <QStringList>

#include <vector>

class Launcher;

// The spreadsheet link on this platform: the cells live in memory and are mirrored to the CSV
// file "Sheet1.csv" in a folder; starting launches the configured program on that file.
// The file is rewritten whole after each poke, so what is on disk is always complete.
class CsvSpreadsheetLink : public SpreadsheetLink
{
public:
    CsvSpreadsheetLink(Launcher& launcher, QString folder);

    bool start(const QString& programPath) override;
    bool poke(int row, int column, const QString& text) override;
    void close() override;
    bool isOpen() const override;

    void setFolder(const QString& folder) override;
    QString filePath() const;
    QString cell(int row, int column) const;

private:
    bool writeFile() const;

    Launcher& m_launcher;
    QString m_folder;
    bool m_open = false;
    std::vector<QStringList> m_rows;
};
