#pragma once

#include "platform/serial_line.h"
#include "protocol/orlex_message.h"
#include "protocol/port_loss.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class Prompts;
class Timer;
struct ToolServices;

// The columns of a scan row that the scan writes; the address column never changes.
enum class ScanColumn
{
    Type,
    LuP,
    HuP,
    EEPROM,
};

// What the slave scan does to its window: the texts and background colours (0x00BBGGRR) of
// the boxes of a row, indexed by bus address 0 to 15.
class SlaveScanView
{
public:
    virtual ~SlaveScanView() = default;
    virtual void setCellText(int16_t row, ScanColumn column, const QString& text) = 0;
    virtual void setCellColour(int16_t row, ScanColumn column, int32_t colour) = 0;
};

// One question of the scan: a class read of a data ID with data bytes 00 00.
struct ScanQuery
{
    uint8_t type;
    int32_t dataId;
};

// The five questions asked of an address, in order: model and device type, OS number, and the
// versions of the LuP processor, the HuP processor and the EEPROM.
inline constexpr std::array<ScanQuery, 5> ScanQueries{{
    {0x01, 61},
    {0x01, 5337},
    {0x02, 152},
    {0x02, 1284},
    {0x02, 164},
}};

inline constexpr int kScanReplyTimeoutMs = 2500;
inline constexpr int32_t kScanIdleColour = 0xFFFFFF; // white
inline constexpr int32_t kScanAskingColour = 0x00FFFF; // yellow: the box the outstanding question fills

// The slave scan: asks every bus address 0 to F, in an endless round robin, what controller it
// is and which versions it runs, one question at a time on a port of its own that is closed and
// reopened before each question, and keeps what each address answered. An address that
// acknowledges question 0 is asked the other four; one that does not is asked only question 0
// in each round. Owned by the scan window, which starts it when it opens and stops it when it
// closes; driven by the port's receive event and the 2500 ms reply timer. The timer also paces
// the next try when the port does not open, which is why the scan drives its line and timer
// itself instead of through the shared OrlexExchange. A port that goes away holds the scan at
// the question it stood at until the port is back, so no controller is marked absent for it.
class SlaveScan : public QObject
{
    Q_OBJECT
public:
    SlaveScan(const ToolServices& services, SlaveScanView& view, QObject* parent = nullptr);
    ~SlaveScan() override;

    // Starts the scan with question 0 to address 0 (the window's load).
    void Form_Load();
    // Ends the scan: the reply timer stops and the port is closed. Nothing more is sent.
    void stop();

    // The port's receive event: once a frame's worth has come, the whole input is the reply to
    // the current address and question, and the next question goes out.
    void ScanSlavesCom_OnComm();
    // No reply in time (or the port could not be opened): a present address is asked once
    // more, an absent one is marked "-" and the scan moves on. While the port is gone the same
    // question is tried again instead, and nothing counts as unanswered.
    void ScanSlavesTimer_Timer();

    int16_t ScanRow = 0;
    int32_t ScanQuestion = 0;
    int16_t ScanTimeouts = 0;
    std::array<bool, 17> SlavePresent{};
    std::array<QString, 16> OsNumberPartA;
    std::array<QString, 16> OsNumberPartB;

    bool running() const { return m_running; }
    SerialLine& line() const { return *m_line; }

private:
    void ScanSendRequest();
    bool reopenPort();
    void sendQuestion(bool portOpen);
    void ScanProcessReply(const QByteArray& reply);
    void ScanAdvance();
    void reportOpenFailure(OpenResult result);
    void onLineError(LineError error);
    QString typeText(int16_t row) const;

    Prompts& m_prompts;
    SlaveScanView& m_view;
    Orlex_Message m_codec;
    std::unique_ptr<SerialLine> m_line;
    std::unique_ptr<Timer> m_timer; // ScanSlavesTimer
    // While the port is gone the scan stands still at its question and tries the port at every
    // tick; the loss is told once.
    PortLossGuard m_portGuard;
    bool m_running = false;
    // A failed open of another kind has been reported; cleared by the next successful open, so
    // a port that stays unusable is reported once, not every 2.5 seconds.
    bool m_openFailureShown = false;
};

// The version text of a reply's data bytes: "1.05" for 01 05, "2.23" for 02 7B.
QString scanVersionText(uint8_t high, uint8_t low);
