#pragma once

#include "platform/serial_line.h"

#include <QList>

// A serial line for tests: records every write, lets the test feed input (which raises the
// receive event at the threshold, as the real line does) and script open failures.
class FakeSerialLine : public SerialLine
{
    Q_OBJECT
public:
    using SerialLine::SerialLine;

    bool setPortNumber(int comNumber) override;
    int portNumber() const override { return m_port; }
    void setLineSettings(const LineSettings& settings) override { m_settings = settings; }
    LineSettings lineSettings() const override { return m_settings; }

    OpenResult open() override;
    void close() override;
    bool isOpen() const override { return m_open; }
    int errorNumber() const override { return m_errorNumber; }
    QString errorText() const override { return m_errorText; }

    void setReceiveThreshold(int bytes) override;
    int receiveThreshold() const override { return m_threshold; }
    int bytesAvailable() const override { return static_cast<int>(m_input.size()); }
    QByteArray readAll() override;
    void write(const QByteArray& bytes) override;
    void flushInput() override;

    // Test side.
    void feed(const QByteArray& bytes);
    void raiseLineError(LineError error) { emit lineError(error); }
    // The next open fails with this result and error number (until cleared with Opened).
    void failNextOpens(OpenResult result, int errorNumber);
    QList<QByteArray> written() const { return m_written; }
    QByteArray lastWritten() const { return m_written.isEmpty() ? QByteArray() : m_written.constLast(); }
    void clearWritten() { m_written.clear(); }
    int openCount() const { return m_openCount; }
    int closeCount() const { return m_closeCount; }
    int flushCount() const { return m_flushCount; }

private:
    int m_port = 1;
    LineSettings m_settings;
    bool m_open = false;
    int m_threshold = 0;
    QByteArray m_input;
    QList<QByteArray> m_written;
    OpenResult m_failResult = OpenResult::Opened;
    int m_failNumber = 0;
    int m_errorNumber = 0;
    QString m_errorText;
    int m_openCount = 0;
    int m_closeCount = 0;
    int m_flushCount = 0;
};
