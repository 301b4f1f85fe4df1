#pragma once

#include "protocol/port_loss.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

class ErrorTextTable;
class SerialLine;
enum class LineError;
class Timer;
struct ToolServices;

// How the reply to one data item of the control panel is turned into texts and check marks.
enum class PanelDecoding
{
    ResetAcknowledge, // chk_Reset
    HeatDemandAcknowledge, // chk_HeatDemand
    StatusWord, // chk_StatusH from the high byte, chk_StatusL from the low byte
    ConfigurationWord, // chk_configH from the high byte, chk_configL from the low byte
    ErrorCode, // Controls[0] = high byte, Controls[1] = its error text
    HighLowPlain, // Controls[0] = high byte, Controls[1] = low byte
    LowHighPlain, // Controls[0] = low byte, Controls[1] = high byte
    WordPlain,
    FifthFifth, // Controls[0] = high byte / 5, Controls[1] = low byte / 5
    FifthPlain, // Controls[0] = high byte / 5, Controls[1] = low byte
    OsModel, // the model and device-type names: first part of the OS number
    OsNumber, // the number: second part of the OS number
    Version,
    HexAsReceived,
    HistoryCode, // the error code of an error-history entry, with its error text as tooltip
    HistoryTime, // the hours of an error-history entry
    WordBlank,
};

// One data item of the panel: what the request of a queue index sends and where its reply is
// shown. `Tab` is the tab whose reading marks it (-1 for the two writes, which their buttons
// mark). `RequestData` is what a read sends (an error-history entry sends its entry number in
// the high byte); the writes' data is decided when they are sent. Controls are objectNames.
struct PanelDataItem
{
    int Flag = 0;
    int Tab = -1;
    uint8_t TypeByte = 0;
    uint16_t DataID = 0;
    std::array<uint8_t, 2> RequestData{};
    std::array<QString, 2> Controls;
    PanelDecoding Decoding = PanelDecoding::WordPlain;
};

inline constexpr int kPanelTabCount = 5;
// RequestFlags: 0 Reset Error, 1 Heat Demand, 2 unused, 3 to 57 the reads, 58 "nothing pending".
inline constexpr int kPanelFlagCount = 59;
inline constexpr int kResetErrorFlag = 0;
inline constexpr int kHeatDemandFlag = 1;
inline constexpr int kNothingPending = 58;
inline constexpr int kErrorHistoryEntries = 8;
inline constexpr int kHistoryCodeFlag = 33; // entries 0 to 7: flags 33 to 40
inline constexpr int kHistoryTimeFlag = 41; // entries 0 to 7: flags 41 to 48
inline constexpr int kPanelReplyTimeoutMs = 3000;

// The panel's data items in send order (lowest flag first); flag 2 has none.
std::span<const PanelDataItem> PanelDataItems();
// The item of a queue index; nothing for 2, 58 and indexes outside the queue.
const PanelDataItem* panelDataItem(int flag);

// Everything the control panel shows, as the engine decided it: the window mirrors it. Box
// texts and tooltips are keyed by the control's objectName (a box without an entry is empty).
// Texts that came from the bus or the error-description file are plain text.
struct ControlPanelModel
{
    QString caption;
    bool otherSlave = false; // the tab captions are drawn in red
    QString tabToolTip;
    QMap<QString, QString> texts;
    QMap<QString, QString> toolTips;
    // The last status and configuration words received; the bit boxes always show them.
    uint8_t StatusByteH = 0;
    uint8_t StatusByteL = 0;
    uint8_t ConfigByteH = 0;
    uint8_t ConfigByteL = 0;
    bool chk_HeatDemand = false;
    bool chk_Reset = false;

    QString text(const QString& box) const { return texts.value(box); }
    QString toolTip(const QString& box) const { return toolTips.value(box); }
};

// What the engine does to its window: the named controls whose state in the model changed
// (the window's own objectName "frm_ContPanel" for the caption, "SSTab1" for the tabs' colour
// and tooltip, an array's name such as "chk_StatusH" for its eight boxes), and closing the
// window when its port is occupied.
class ControlPanelView
{
public:
    virtual ~ControlPanelView() = default;
    virtual void panelChanged(const QStringList& controls) = 0;
    virtual void closePanel() = 0;
};

// The control panel of one controller on the Orlex bus: the queue of data items to read
// (RequestFlags), the request cycle on the panel's own port with its 3-second reply time-out,
// and the decoding of every reply into the model. One request is out at a time: a trigger
// while a reply is awaited only marks items, and the next request goes when the reply or the
// time-out comes, so a late reply is never filed under another error-history entry. Owned by
// the panel window; driven by the window's triggers, the port's receive event and the timer.
class ControlPanel : public QObject
{
    Q_OBJECT
public:
    // Loads the panel for slave `SlaveAddress` (one hexadecimal digit): the tab look, the port
    // (closed) with the tools' line settings, the error texts. Sends nothing.
    ControlPanel(ToolServices& services, QString SlaveAddress, ControlPanelView& view);
    ~ControlPanel() override;

    const ControlPanelModel& model() const { return m_model; }
    bool requestPending(int flag) const;
    // A request is out and its reply or time-out is awaited.
    bool waiting() const { return m_waiting; }
    SerialLine& line() const { return *comm_CtrlPanel; }

    // The user's triggers.
    void selectTab(int tab); // the tab control's click: the newly selected tab
    void updateTab(int tab); // a tab's "Update" button
    void setContinuousUpdate(bool checked);
    void resetError();
    void heatDemand();
    // The user ticked or unticked an acknowledge box by hand.
    void setHeatDemandChecked(bool checked);
    void setResetChecked(bool checked);
    // The window closes: the cycle stops and the port is released.
    void release();

    // Builds one frame (CR, type byte, slave, ID, data, CRC, LF) and sends it, opening the port
    // when it is closed.
    void SendKerru3Message(uint8_t Class, int16_t ID, uint8_t DataH, uint8_t DataL);
    // Decodes a reply whose CRC was found good into the model.
    void ProcessKerru3Message(const QByteArray& ReceivedMessage);

private:
    void MarkTabRequests(int16_t tab);
    void SelectTabRequests();
    void NextRequest();
    void comm_CtrlPanel_OnComm();
    void tim_CommTimeout_Timer();

    // The port could not be opened: the cycle rests (or the window closes when it is occupied).
    void openFailed(bool occupied);
    // The port went away: the box of a lost port, nothing pending is kept, the cycle rests.
    void portLost();
    // Stops the request cycle and drops the requests not yet sent.
    void dropRequests();
    void onLineError(LineError error);
    void applyReply(const PanelDataItem& item, uint8_t kind, const QByteArray& reply);
    void setText(const QString& box, const QString& text);
    void setToolTip(const QString& box, const QString& text);
    void setCaption(const QString& caption);

    ToolServices& m_services;
    const QString m_slave;
    ControlPanelView& m_view;
    std::unique_ptr<SerialLine> comm_CtrlPanel;
    std::unique_ptr<Timer> tim_CommTimeout;
    std::unique_ptr<ErrorTextTable> m_errorTexts;
    // A box that ran the event loop tells by it whether the port went away meanwhile.
    PortLossGuard m_portGuard;

    std::array<bool, kPanelFlagCount> RequestFlags{};
    int16_t ErrorBufferIndex = 0;
    QString OsNumberPartA;
    QString OsNumberPartB;

    ControlPanelModel m_model;
    int m_selectedTab = 0;
    bool m_continuous = false;
    bool m_waiting = false;
    bool m_released = false;
    // What the last Reset Error and Heat Demand writes sent: their acknowledges must carry it.
    std::optional<std::array<uint8_t, 2>> m_resetWritten;
    std::optional<std::array<uint8_t, 2>> m_heatDemandWritten;
    std::optional<uint16_t> m_resetWord;
};
