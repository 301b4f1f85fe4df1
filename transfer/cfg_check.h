#pragma once

#include "platform/serial_line.h"
#include "protocol/orlex_message.h"
#include "protocol/port_loss.h"
#include "transfer/cfg_file.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class OrlexExchange;
class Timer;
struct ToolServices;

// What the configuration check does to its window: the file box, the list of parameters, the
// Check button, the progress text and bar, and the controls a run locks. Implemented by
// frm_CfgCheck and by a recording fake in tests.
class CfgCheckView
{
public:
    virtual ~CfgCheckView() = default;
    virtual void showFileName(const QString& text) = 0;
    virtual void clearList() = 0;
    virtual void addLine(const QString& line) = 0;
    // Rewrites line `index`; a failed parameter's line is selected, any other one is not.
    virtual void setLine(int index, const QString& line, bool selected) = 0;
    virtual void setCheckEnabled(bool enabled) = 0;
    // A run locks Open (the records under test must stay); false gives it back.
    virtual void setRunning(bool running) = 0;
    virtual void setProgressRange(int minimum, int maximum) = 0;
    virtual void setProgressValue(int value) = 0;
    virtual void setProgressText(const QString& text) = 0;
};

// The configuration check's engine: loads a configuration-default file and checks each of its
// class-5 parameters on the controller at bus address 0 over a port of its own: it reads the
// value and compares it with the default, and for a parameter whose limits are tested writes
// the minimum, a value below it, the maximum and a value above it, reading back and judging
// each answer. Afterwards it writes the value it read back and reads it again, so no test value
// stays in the controller; a parameter whose value could not be restored is named at the end of
// the run. One request is waited for at a time (one OrlexExchange); a request without its answer
// is sent again when its reply time has passed (1500 ms, the very first request of the window
// 300 ms), without limit until Stop, and at once after a corrupted-message reply or a garbled
// frame while its newest copy is the one request out. A frame whose CRC or fields do not check
// may be noise, so it takes no request off the list. A frame of another device on the bus (its
// address character is not the controller's) answers none of the check's requests: it is never
// judged, and its corrupted-message reply counts as a frame that may be noise. A late answer to
// an earlier request (or to an earlier copy of this one), also one to a run that was stopped,
// is told apart by the order the controller answers in and by the value an acknowledgement
// echoes, and passed over. Stop in a limit test writes the value read back once, as soon as the
// request out is answered or has timed out, and ends the run on its acknowledgement or when the
// write-back has gone unacknowledged for 1500 ms; Stop while the value goes back waits for the
// write-back's acknowledgement the same way; anywhere else it ends the run at once.
// Owned by frm_CfgCheck; driven by its buttons, the start tick, the replies and the time-outs.
class CfgCheck : public QObject
{
    Q_OBJECT
public:
    CfgCheck(ToolServices& services, CfgCheckView& view, QObject* parent = nullptr);
    ~CfgCheck() override;

    // Open: the general file dialog; a chosen file is loaded.
    void OpenFile_Click();
    // Reads `FileName` into the records and the list; a failed load empties both, disables
    // Check and says why (then false).
    bool LoadConfigFile(const QString& FileName);
    // Check: clears what an earlier run showed and starts a run at the first parameter that is
    // checked.
    void cmd_Check_Click();
    // Stop: in a limit test the value read is written back once first, and the run ends on its
    // acknowledgement or at its own time-out; a write-back that is out already is waited for the
    // same way; anywhere else the run ends at once. A parameter that had a test value written and
    // did not get its value back for certain is named.
    void cmd_Stop_Click();
    // The window closes: a running check ends at once and the port is released; a parameter
    // that may hold a test value is named.
    void shutDown();

    // The events, public so that the window and tests can name them.
    void tim_cfgread_Timer();
    void tim_cfgread_timeout_Timer();
    void comm_CfgCheck_OnComm(const QByteArray& frame);

    const std::vector<CfgRecord>& records() const { return CfgRecords; }
    int count() const { return CfgCount; }
    int index() const { return CfgIndex; }
    bool fileLoaded() const { return FileLoaded; }
    bool running() const { return m_running; }
    // The requests on the line whose answers can still come, each copy of a request on its own;
    // a copy whose answer came garbled among them, until a readable answer or its give-up takes it.
    std::size_t requestsOut() const { return m_outstanding.size(); }
    SerialLine& line() const { return *m_line; }

private:
    // A request on the line whose answer has not come. The controller answers requests one by
    // one in the order they came, so a reply belongs to the oldest of these that it can answer,
    // and those before that one went unanswered. The copies of one request (sent again at its
    // time-out) share `request`.
    struct Outstanding
    {
        uint32_t request = 0;
        int32_t id = 0;
        bool write = false;
        uint8_t value = 0; // the value a write carries, which its acknowledgement echoes
        qint64 sentAtMs = 0; // the clock's monotonic time when it went out
    };

    CfgRecord& current() { return CfgRecords[static_cast<size_t>(CfgIndex)]; }
    // Sends `msg`, the current request or a copy of it, and waits `timeoutMs` for its answer.
    void sendRequest(const QByteArray& msg, int timeoutMs);
    // The exchange's test of each frame that comes: the current request's answer ends the wait,
    // anything else is passed over.
    bool acceptsFrame(const QByteArray& frame);
    // Whether `frame` answers the current request; an answer to an earlier request is taken off
    // the outstanding ones on the way.
    bool answersCurrentRequest(const QByteArray& frame);
    // Takes the request that `reply` answers off the outstanding ones, with those before it, and
    // gives its number; none when it answers none of them.
    std::optional<uint32_t> takeAnswered(const OrlexMessageFields& reply);
    static bool canAnswer(const Outstanding& request, const OrlexMessageFields& reply);
    // Whether a garbled `frame` can only be the answer to the current request's newest copy:
    // that copy is the one request out. The controller's corrupted-message reply takes the
    // oldest request out off the outstanding ones; a frame whose CRC or fields do not check, or
    // another device's corrupted-message reply, takes none.
    bool garbledAnswersNewestCopy(const QByteArray& frame);
    // Requests that have gone unanswered for two reply times (on the clock's monotonic time) are
    // no longer waited for, but the newest copy of the current one.
    void giveUpOldRequests();
    // A frame that the controller could not read or that came garbled: a corrupted-message
    // reply (the controller's, or another device's, which may as well be noise), or a frame
    // whose CRC or fields do not check.
    static bool isGarbled(const QByteArray& frame);
    // A corrupted-message reply whose CRC checks and that carries the controller's address: the
    // controller's own answer to a request it could not read.
    bool isUnreadReply(const QByteArray& frame) const;
    // The fields of a reply of the controller at bus address 0; a frame whose address character
    // is another device's, or whose CRC or fields do not check, gives all zeros and answers no
    // request.
    OrlexMessageFields controllerReply(const QByteArray& frame) const;
    // The judgement of the value read and of the limit steps (0 to 6).
    void judgeStep(CfgRecord& record, const OrlexMessageFields& reply);
    // The write-back and its read.
    void judgeWriteBack(CfgRecord& record, const OrlexMessageFields& reply);
    // Stop in a limit test: the value read goes back once before the run ends.
    void writeBackAndEnd();
    void sendStopWriteBack();
    static bool acknowledgesWriteBack(const CfgRecord& record, const OrlexMessageFields& reply);
    // A reply during that write-back: to the request that was out at Stop (the line is free
    // then), or the write-back's acknowledgement.
    void stopReply();
    void stopTimeout();
    // The value read is back: the run ends without naming the parameter under test.
    void restoredAndEnd();
    // The limit test of the current parameter has a result: its value is written back next.
    void limitsJudged(CfgCheckResult result);
    // The current parameter's check is over: its line shows `result` and the next one starts.
    void finishRecord(const QString& result);
    // The Result of a parameter that may hold a test value.
    QString notRestoredResult() const;
    void showRecord(int index);
    void showProgress();
    QByteArray stepRequest(const CfgRecord& record) const;
    void SendStep();
    void ResendMsg(const QByteArray& msg);
    void ShutDownCom();
    // Ends a run and names the parameters that may hold a test value; `forced` when the
    // parameter under test may not have its value back.
    void endRun(bool forced);
    // The same without the box.
    void finishRun(bool forced);
    // Names the parameters of the run that may hold a test value, once.
    void reportNotRestored();
    void onLineError(LineError error);

    ToolServices& m_services;
    CfgCheckView& m_view;
    std::unique_ptr<SerialLine> m_line; // comm_CfgCheck
    std::unique_ptr<Timer> tim_cfgread;
    std::unique_ptr<Timer> tim_cfgread_timeout;
    std::unique_ptr<OrlexExchange> m_exchange;
    PortLossGuard m_portGuard;
    Orlex_Message m_codec;

    std::vector<CfgRecord> CfgRecords;
    int16_t CfgCount = 0;
    int16_t CfgIndex = 0;
    bool FileLoaded = false;
    bool ReadyToSend = false;
    QByteArray LastMessage;

    bool m_running = false;
    // The requests out without their answer, oldest first, and the number of the current one.
    // They outlast a run: a controller answers what it was asked also after Stop, and a run
    // started at once must not take those answers for its own.
    std::deque<Outstanding> m_outstanding;
    uint32_t m_request = 0;
    // The write-back of the parameter under test was acknowledged with the value read.
    bool m_writeBackAcknowledged = false;
    // Stop came in a limit test: the write-back waits for the line (the request that was out
    // must be answered or time out first, so that its answer is not taken for the
    // write-back's), then waits for its acknowledgement. Stop while the write-back of a finished
    // test is out waits for its acknowledgement at once.
    enum class Stopping
    {
        No,
        AwaitingLine,
        AwaitingAcknowledgement,
    };
    Stopping m_stopping = Stopping::No;
    // The limit result of the parameter whose value is being written back.
    std::optional<QString> m_limitResult;
    // The parameters of this run whose value could not be written back.
    QStringList m_notRestored;
};
