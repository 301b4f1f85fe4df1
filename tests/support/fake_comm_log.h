/*
 * Stands in for the communication log. Starts return scripted results, and every call appends a
 * line to calls(), which tests compare in order. The log counts as open only after a start that
 * returned Opened, and a close is recorded only while open, so repeated closes leave one entry.
 */
#pragma once

#include "protocol/comm_log.h"

#include <QStringList>

// A communication log for tests: scripted start results, every call recorded as a line
// ("tab 3", "value 3 12", "poke 3 2 Temp 12", "endLine", "close").
class FakeCommLog : public CommLog
{
public:
    StartResult startFileLog() override
    {
        m_calls.append(QStringLiteral("startFileLog"));
        // Only an Opened result opens the log; any other result leaves it as it was.
        if (m_startResult == StartResult::Opened) {
            m_open = true;
        }
        return m_startResult;
    }
    int errorNumber() const override { return m_errorNumber; }
    bool startSpreadsheet() override
    {
        m_calls.append(QStringLiteral("startSpreadsheet"));
        // Returns the scripted result, which is true until scriptSpreadsheet changes it.
        return m_spreadsheetStarts;
    }
    void CloseLogFile() override
    {
        if (m_open) {
            m_calls.append(QStringLiteral("close"));
        }
        m_open = false;
    }
    bool filelogging() const override { return m_open; }
    void appendTab(int index) override { m_calls.append(QStringLiteral("tab ") + QString::number(index)); }
    void appendValue(int index, const QString& text) override
    {
        m_calls.append(QStringLiteral("value ") + QString::number(index) + u' ' + text);
    }
    void pokeValue(int index, int row, const QString& nameText, const QString& valueText) override
    {
        m_calls.append(QStringLiteral("poke %1 %2 %3 %4").arg(index).arg(row).arg(nameText, valueText));
    }
    void endLine() override { m_calls.append(QStringLiteral("endLine")); }

    // Sets the result and error number for every later startFileLog call, not just the next one.
    void scriptStart(StartResult result, int errorNumber = 0)
    {
        m_startResult = result;
        m_errorNumber = errorNumber;
    }
    void scriptSpreadsheet(bool starts) { m_spreadsheetStarts = starts; }
    const QStringList& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

private:
    // NotLogging until scripted.
    StartResult m_startResult = StartResult::NotLogging;
    int m_errorNumber = 0;
    bool m_spreadsheetStarts = true;
    bool m_open = false;
    QStringList m_calls;
};
