#pragma once

#include "protocol/port_loss.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class Prompts;
class RandomSource;
class SerialLine;
class SettingsStore;
class Timer;
struct ToolServices;
enum class LineError;

enum class GeneratorLamp
{
    Tx,
    Rx,
};

// What the wrong-message generator does to its window: the 16 edit boxes of the message
// (txt_ErrMsg), the 16 boxes of the reply (txt_RecErrMsg), the raw reply, the status text and
// the two lamps. Colours are 0x00BBGGRR.
class WrongMessageView
{
public:
    virtual ~WrongMessageView() = default;
    // Sets an edit box's text without reporting it back as the user's change.
    virtual void setFieldText(int index, const QString& text) = 0;
    virtual void setFieldColour(int index, int32_t colour) = 0;
    virtual void setFieldEnabled(int index, bool enabled) = 0;
    virtual void setReplyField(int index, const QString& text, const QString& tooltip) = 0;
    virtual void setReturnedData(const QString& text) = 0;
    virtual void setStatus(const QString& text) = 0;
    virtual void setLampColour(GeneratorLamp lamp, int32_t colour) = 0;
};

inline constexpr int kWrongMessageFields = 16;
inline constexpr int32_t kFieldNormalColour = 0xEFB418; // light blue
inline constexpr int32_t kFieldWarningColour = 0x0000FF; // red
inline constexpr int32_t kReplyFieldColour = 0xC0C0C0; // grey
inline constexpr int32_t kTxIdleColour = 0xC0C0FF; // pale red
inline constexpr int32_t kTxLitColour = 0x0000FF; // bright red
inline constexpr int32_t kRxIdleColour = 0xC0FFC0; // pale green
inline constexpr int32_t kRxLitColour = 0x00FF00; // bright green
inline constexpr int kReplyTimeoutMs = 1000;
inline constexpr int kLampMs = 100;

// The captions (tooltips), the longest texts and the "Default Message" texts of the 16 edit
// boxes, by index: start of message, message type, slave, the four data-ID digits, the four data
// digits, the four CRC digits and end of message.
struct WrongMessageField
{
    const char* caption;
    int maxLength;
    const char* defaultText;
};
inline constexpr std::array<WrongMessageField, kWrongMessageFields> WrongMessageFields{{
    {"Start Of Message", 2, "0D"},
    {"Message Type", 3, "1"},
    {"Slave Address", 1, "0"},
    {"DATA ID MSB HI", 1, "0"},
    {"DATA ID MSB LOW", 1, "0"},
    {"DATA ID LSB HI", 1, "0"},
    {"DATA ID LSB LOW", 1, "1"},
    {"DATA MSB HI", 1, "0"},
    {"DATA MSB LOW", 1, "0"},
    {"DATA LSB HI", 1, "0"},
    {"DATA LSB LOW", 1, "0"},
    {"CRC MSB HI", 1, "D"},
    {"CRC MSB LOW", 1, "7"},
    {"CRC LSB HI", 1, "A"},
    {"CRC LSB LOW", 1, "F"},
    {"End of Message", 2, "0A"},
}};

// The wrong-message generator: builds one Orlex frame from 16 hand-filled fields, optionally
// spoilt (random decimal CRC digits, non-ASCII data bytes, or any field value at all), sends
// it once on a port of its own and shows the reply split into 16 fields with its kind. It
// checks nothing it sends or receives. The port is open only from a send until the reply or
// the 1000 ms reply time-out. Owned by the generator window, which forwards its boxes, check
// boxes and buttons; driven by those, the port's receive event and the reply and lamp timers.
class WrongMessageGenerator : public QObject
{
    Q_OBJECT
public:
    WrongMessageGenerator(const ToolServices& services, WrongMessageView& view, QObject* parent = nullptr);
    ~WrongMessageGenerator() override;

    // Puts the design texts (the defaults, but "01" as the message type) into the boxes.
    void Form_Load();
    void cmd_SendErrMsg_Click();
    void comm_ErrMsg_OnComm();
    void tim_IPMsgErr_Timer();
    void tim_TxRxLed_Timer();
    // A box's text changed, by the user or by the generator itself: it is kept and coloured.
    void txt_ErrMsg_Change(int Index, const QString& text);
    // Index 0 "Calculate wrong CRC", 1 "Use non ASCII characters".
    void chk_IPMsgErr_Click(int Index, bool checked);
    void cmd_ResetDefault_Click();
    // The window is put away: an exchange still waiting for its reply is dropped, the port is
    // closed and the lamps go out. The boxes and options stay as they are.
    void release();

    void ClearResult();
    void DecodeReply(const QByteArray& reply);
    // True only for one of "0" to "9" and "A" to "F", exactly.
    static bool IsHexDigit(const QString& text);
    // The text shown for a reply: its kind by the high digit of the type byte's hex text.
    static QString ReplyStatusText(const QString& typeField);

    const QString& field(int index) const { return m_fields.at(static_cast<size_t>(index)); }
    bool wrongCrc() const { return m_wrongCrc; }
    bool nonAscii() const { return m_nonAscii; }
    bool waiting() const { return m_waiting; }
    SerialLine& line() const { return *m_line; }

private:
    // Sets a box's text; a change is handled as the box's own change.
    void setField(int index, const QString& text);
    // Draws the four random CRC digits, each on its own, into boxes 11 to 14; the source is
    // seeded before.
    void drawWrongCrc();
    // The message up to the CRC, or nothing when a field that must become one character does
    // not fit one.
    std::optional<QByteArray> assembleHead();
    void abandonSend();
    void onLineError(LineError error);

    const SettingsStore& m_settings;
    Prompts& m_prompts;
    RandomSource& m_random;
    WrongMessageView& m_view;
    std::unique_ptr<SerialLine> m_line; // comm_ErrMsg
    std::unique_ptr<Timer> m_replyTimer; // tim_IPMsgErr
    std::unique_ptr<Timer> m_lampTimer; // tim_TxRxLed
    PortLossGuard m_portGuard;
    std::array<QString, kWrongMessageFields> m_fields;
    bool m_wrongCrc = false;
    bool m_nonAscii = false;
    bool m_waiting = false;
};

// The character code a field stands for: its leading hexadecimal digits (none counts as 0);
// nothing when the value is above FF.
std::optional<uint8_t> fieldCharacterCode(const QString& text);
