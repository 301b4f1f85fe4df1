#pragma once

#include "protocol/comm_log.h"

// A communication log that logs nothing, so the benchmark measures the polling alone: it never
// opens a file or starts a program and records nothing, so communication starts as if no
// location were marked for logging.
class NoCommLog : public CommLog
{
public:
    StartResult startFileLog() override { return StartResult::NotLogging; }
    int errorNumber() const override { return 0; }
    bool startSpreadsheet() override { return true; }
    void CloseLogFile() override {}
    bool filelogging() const override { return false; }
    void appendTab(int) override {}
    void appendValue(int, const QString&) override {}
    void pokeValue(int, int, const QString&, const QString&) override {}
    void endLine() override {}
};
