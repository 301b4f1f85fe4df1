#pragma once

#include "protocol/orlex_frame.h"
#include "protocol/orlex_message.h"
#include "protocol/port_loss.h"
#include "transfer/par_file.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class OrlexExchange;
class SerialLine;
class Timer;
struct ToolServices;
enum class LineError;

// What the parameter writer does to its window: the file box, the communication monitor, the
// status bar, the progress bar and the controls that a run locks. Implemented by
// frmWriteParameters and by a recording fake in tests.
class ParameterWriterView
{
public:
    virtual ~ParameterWriterView() = default;
    // The file box: the shortened path, with the full path as its tooltip.
    virtual void showFileName(const QString& shortPath, const QString& fullPath) = 0;
    // The monitor: cleared, appended to (with or without a line end, scrolled to the end or
    // not), or given a whole new text.
    virtual void clearMonitor() = 0;
    virtual void AppendStatus(const QString& text, bool scrollToEnd, bool newLine) = 0;
    virtual void setMonitorText(const QString& text) = 0;
    virtual void setStatusBar(const QString& text) = 0;
    virtual void setWriteEnabled(bool enabled) = 0;
    // A run locks Write, Browse, the file box, the slave box and Verify and shows the busy
    // pointer; false gives them back.
    virtual void setRunning(bool running) = 0;
    // The progress bar: shown with its maximum, moved, hidden.
    virtual void showProgress(int maximum) = 0;
    virtual void setProgress(int value) = 0;
    virtual void hideProgress() = 0;
};

// The parameter writer's engine: loads a parameter file, writes every parameter to one
// controller on the Orlex bus on a port of its own, and with Verify reads every parameter
// back. A parameter gets at most three tries; "unknown ID" and "out range" replies give it up
// at once. Driven by the port's replies and the reply time-out through one OrlexExchange; the
// port is closed and opened again before every frame. Owned by frmWriteParameters.
class ParameterWriter : public QObject
{
    Q_OBJECT
public:
    ParameterWriter(ToolServices& services, ParameterWriterView& view, QObject* parent = nullptr);
    ~ParameterWriter() override;

    // Takes `path` as the file, shows it and loads it (opening with a file handed over).
    void loadFile(const QString& path);
    // Browse: the parameter-file dialog; a chosen file is loaded. False when cancelled.
    bool browse();
    // Write: writes every parameter to slave `slave` (its first character; "0" when empty),
    // then with `verify` reads them all back. Nothing while the list is empty or a run goes on.
    void start(const QString& slave, bool verify);
    // Cancel or closing the window: nothing more is sent, the port is closed.
    void cancel();

    bool IsListEmpty() const;
    bool running() const { return m_running; }
    const std::vector<ParameterRecord>& parameters() const { return Parameters; }
    const QString& filePath() const { return FilePath; }
    int phase() const { return Phase; }

private:
    // What a try of the current parameter came to.
    enum class TryResult
    {
        Done, // next parameter
        Retry, // one more failed try
        GiveUp, // no more tries
    };

    void ReadParameterFile();
    void SendNext();
    // Builds the frame of the current parameter; nothing when it cannot be sent (a memory
    // write to a page without a write code), after saying so on the monitor.
    std::optional<QByteArray> requestFrame(const ParameterRecord& record);
    bool sendFrame(const QByteArray& frame);
    void onReply(const QByteArray& frame);
    void onTimeout();
    // The port went away during a run: the run ends without a summary, with the box of a lost
    // port; Write starts a new run once it is back.
    void onLineError(LineError error);
    TryResult classify(const ParameterRecord& record, const QByteArray& frame, QString& word);
    void count(TryResult result);
    void endRun(bool withSummary);
    void showSummary();
    void resetList();

    ToolServices& m_services;
    ParameterWriterView& m_view;
    std::unique_ptr<SerialLine> m_line;
    std::unique_ptr<Timer> CommWatch;
    std::unique_ptr<OrlexExchange> m_exchange;
    PortLossGuard m_portGuard;
    Orlex_Message m_codec;

    QString FilePath;
    std::vector<ParameterRecord> Parameters;
    int32_t Phase = 0;
    // The counters are 32-bit, so a file of any length is counted right.
    int32_t Current = 0;
    int32_t Retries = 0;
    int32_t NotSent = 0;
    int32_t OkCount = 0;
    bool m_verify = false;
    QString m_slave;
    bool m_running = false;
};

// A short form of a path for display: a path of 12 characters or more keeps its part up to the
// first separator at position 4 or later, "...", and its part from the last separator on
// ("C:\Projects\...\unit.par"). "\" and "/" are both separators.
QString ShortnPath(const QString& Path);
