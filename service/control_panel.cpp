/*
 * Runs the control panel's request cycle over a fixed table of data items. Each item ties a queue
 * index (flag) to a type byte, data ID, request data, the controls it fills and a decoding. The
 * user's triggers set flags in RequestFlags. NextRequest sends the lowest set flag through
 * SendKerru3Message and sets m_waiting, and then only the receive event or the timer ends the
 * wait. A reply whose CRC matches is traced back to its item by data ID and decoded by applyReply
 * into the model, which clears the flag and names the changed controls to the view.
 */
#include "service/control_panel.h"

#include "model/options.h"
#include "model/setting_keys.h"
#include "monitor/tool_services.h"
#include "platform/conversions.h"
#include "platform/prompts.h"
#include "platform/serial_line.h"
#include "platform/timer.h"
#include "protocol/orlex_frame.h"
#include "protocol/port_loss.h"
#include "protocol/shared_helpers.h"

#include <QLoggingCategory>

#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcService, "varnic.service")

const QString kWindowName = QStringLiteral("frm_ContPanel");
const QString kTabsName = QStringLiteral("SSTab1");
const QString kCaption = QStringLiteral("Customer Control Panel");
const QString kCommError = QStringLiteral("Communication Error");

// The value of a hexadecimal digit of either case; -1 for any other character.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The value of the hexadecimal digits at the start of a field: a character that is not one
// ends the number, and no digits give 0.
unsigned leadingHex(const QByteArray& field)
{
    // Callers pass at most four characters (the data ID or one data byte), so the value stays
    // within 16 bits. For example, "1A?3" stops at '?' and gives 0x1A = 26.
    unsigned value = 0;
    for (const char c : field) {
        const int digit = hexDigit(c);
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
}

// The value of a field that must be hexadecimal digits throughout.
std::optional<unsigned> strictHex(const QByteArray& field)
{
    // An empty field, such as the CRC of a reply that is too short, is refused rather than read as
    // 0.
    if (field.isEmpty()) {
        return std::nullopt;
    }
    for (const char c : field) {
        if (hexDigit(c) < 0) {
            return std::nullopt;
        }
    }
    // Every character was checked as a digit, so leadingHex reads the whole field here.
    return leadingHex(field);
}

QString entryName(const char* array, int entry)
{
    // For example, ("txt_ErrBufCode", 3) gives "txt_ErrBufCode(3)", the name of one box of a
    // control array.
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(entry);
}

// Items are appended in rising flag order: 0, 1, 3 to 11, sensors 12 to 25, 26 to 32, history 33
// to 48, statistics 49 to 57. ProcessKerru3Message takes the first item with a given data ID, so
// any ID other than the history ones must appear only once.
std::vector<PanelDataItem> buildPanelDataItems()
{
    using D = PanelDataItem;
    using enum PanelDecoding;
    const auto name = [](const char* text) { return QString::fromLatin1(text); };
    std::vector<PanelDataItem> items{
        D{0, -1, 0x83, 171, {}, {name("chk_Reset"), {}}, ResetAcknowledge},
        D{1, -1, 0x81, 14, {}, {name("chk_HeatDemand"), {}}, HeatDemandAcknowledge},
        D{3, 0, 0x01, 1, {}, {name("chk_StatusH"), name("chk_StatusL")}, StatusWord},
        D{4, 3, 0x01, 50, {}, {name("txt_Error"), name("txt_ErrorDescription")}, ErrorCode},
        D{5, 1, 0x02, 84, {}, {name("chk_configH"), name("chk_configL")}, ConfigurationWord},
        D{6, 0, 0x04, 868, {}, {name("txt_FlameCurrentuA"), name("txt_FlameCurrentADC")}, HighLowPlain},
        D{7, 0, 0x04, 6015, {}, {name("txt_FlameAD10bit"), {}}, WordPlain},
        D{8, 1, 0x02, 91, {}, {name("txtSafety(0)"), name("txtSafety(1)")}, FifthFifth},
        D{9, 1, 0x02, 103, {}, {name("txtSafety(2)"), name("txtSafety(3)")}, FifthFifth},
        D{10, 1, 0x02, 104, {}, {name("txtSafety(4)"), name("txtSafety(5)")}, FifthPlain},
        D{11, 1, 0x02, 151, {}, {name("txtSafety(6)"), name("txtSafety(7)")}, FifthFifth},
    };
    // Entry i of each array belongs to sensor i + 1. Flags 12 to 18 read its byte pair and flags
    // 19 to 25 its 16-bit value, all on tab 2.
    constexpr std::array<uint16_t, 7> sensorIds{241, 770, 817, 855, 856, 5930, 5964};
    constexpr std::array<uint16_t, 7> sensorWordIds{254, 781, 830, 5913, 5925, 5955, 6000};
    for (int i = 0; i < 7; ++i) {
        // For i = 0 the prefix is "txt_sensor1_", which gives the boxes "txt_sensor1_8bit" and
        // "txt_sensor1_temp".
        const QString sensor = QStringLiteral("txt_sensor%1_").arg(i + 1);
        items.push_back(D{12 + i, 2, 0x04, sensorIds[static_cast<size_t>(i)], {},
            {sensor + QStringLiteral("8bit"), sensor + QStringLiteral("temp")}, LowHighPlain});
    }
    for (int i = 0; i < 7; ++i) {
        const QString sensor = QStringLiteral("txt_sensor%1_").arg(i + 1);
        items.push_back(D{19 + i, 2, 0x04, sensorWordIds[static_cast<size_t>(i)], {},
            {sensor + QStringLiteral("16bit"), {}}, WordPlain});
    }
    items.insert(items.end(),
        {
            D{26, 0, 0x01, 61, {}, {name("txt_OSNumber"), {}}, OsModel},
            D{27, 0, 0x01, 5337, {}, {name("txt_OSNumber"), {}}, OsNumber},
            D{28, 0, 0x02, 152, {}, {name("txt_softwareversionROMLUP"), {}}, Version},
            D{29, 0, 0x02, 1284, {}, {name("txt_softwareversionROMHUP"), {}}, Version},
            D{30, 0, 0x02, 164, {}, {name("txt_softwareversion_EEPROM"), {}}, Version},
            D{31, 0, 0x06, 5349, {}, {name("txt_LUPCRC"), {}}, HexAsReceived},
            D{32, 0, 0x06, 5354, {}, {name("txt_HUPCRC"), {}}, HexAsReceived},
        });
    // All eight history entries share one data ID and differ only in the entry number in the high
    // request byte. A reply therefore cannot tell its entry, and ErrorBufferIndex records which
    // entry was asked.
    for (int i = 0; i < kErrorHistoryEntries; ++i) {
        items.push_back(D{kHistoryCodeFlag + i, 3, 0x06, 875, {static_cast<uint8_t>(i), 0},
            {entryName("txt_ErrBufCode", i), {}}, HistoryCode});
    }
    for (int i = 0; i < kErrorHistoryEntries; ++i) {
        items.push_back(D{kHistoryTimeFlag + i, 3, 0x06, 916, {static_cast<uint8_t>(i), 0},
            {entryName("txt_ErrBuffTime", i), {}}, HistoryTime});
    }
    // These become flags 49 to 57 on tab 4. The last one sits just below kNothingPending (58).
    const std::array<std::pair<uint16_t, const char*>, 9> statistics{{
        {923, "txt_BurnerSwitchings"},
        {935, "txt_Lockouts"},
        {936, "txt_BurnerSwitchingsDHW"},
        {961, "txt_HoursBurnerOn"},
        {974, "txt_HoursBurnerOnDHW"},
        {1010, "txt_HoursKerru3On"},
        {1021, "txt_DHWM3"},
        {3943, "txt_HoursCHPump"},
        {4004, "txt_HoursDHWPump"},
    }};
    for (size_t i = 0; i < statistics.size(); ++i) {
        items.push_back(
            D{49 + static_cast<int>(i), 4, 0x06, statistics[i].first, {}, {name(statistics[i].second), {}}, WordBlank});
    }
    return items;
}

QString plainForm(unsigned number)
{
    return QString::number(number);
}

// The number after a leading blank, so 42 gives " 42".
QString blankForm(unsigned number)
{
    return u' ' + QString::number(number);
}

// The number divided by 5 with as few digits as needed (one decimal at most for a whole
// number) and the user's decimal separator.
QString fifthForm(unsigned number)
{
    // A fifth is 0.2, so the remainder times 2 is the tenths digit. For example, 37 gives 7 rest
    // 2, shown as 7, separator, 4 (7.4), and 35 gives "7".
    const unsigned whole = number / 5;
    const unsigned rest = number % 5;
    if (rest == 0) {
        return QString::number(whole);
    }
    return QString::number(whole) + DecimalSeparator() + QString::number(rest * 2);
}

QString versionForm(unsigned hi, unsigned lo)
{
    // The high byte after a blank, a dot, then the low byte passed through zeroPad and rightText
    // to a two-character field.
    return blankForm(hi) + u'.' + rightText(zeroPad(QString::number(lo), 2), 2);
}

} // namespace

std::span<const PanelDataItem> PanelDataItems()
{
    // Built once, on the first call. The span points into this function-local static, so it stays
    // valid for the rest of the program.
    static const std::vector<PanelDataItem> items = buildPanelDataItems();
    return items;
}

const PanelDataItem* panelDataItem(int flag)
{
    // A linear search by flag. Flag 2, flag 58 and any out-of-range index find nothing, and
    // NextRequest treats that as nothing left to send.
    for (const PanelDataItem& item : PanelDataItems()) {
        if (item.Flag == flag) {
            return &item;
        }
    }
    return nullptr;
}

ControlPanel::ControlPanel(ToolServices& services, QString SlaveAddress, ControlPanelView& view)
    : m_services(services)
    , m_slave(std::move(SlaveAddress))
    , m_view(view)
    , comm_CtrlPanel(services.makeLine())
    , tim_CommTimeout(services.makeTimer())
    , m_portGuard(services.prompts,
          QStringLiteral("The control panel's requests are stopped; those not yet sent are dropped."),
          PortLossGuard::OnLoss::Stop)
{
    // The port's receive event, its line errors and the reply timer are the only events that move
    // the cycle on besides the user's triggers.
    connect(comm_CtrlPanel.get(), &SerialLine::dataReceived, this, &ControlPanel::comm_CtrlPanel_OnComm);
    connect(tim_CommTimeout.get(), &Timer::timeout, this, &ControlPanel::tim_CommTimeout_Timer);
    connect(comm_CtrlPanel.get(), &SerialLine::lineError, this, &ControlPanel::onLineError);
    // The timer only runs while a request is out, so it is stopped until the first send.
    tim_CommTimeout->setInterval(kPanelReplyTimeoutMs);
    tim_CommTimeout->stop();

    m_model.caption = kCaption;
    // Any slave other than "0" sets otherSlave and a warning tooltip on the tabs.
    if (m_slave == QStringLiteral("0")) {
        m_model.tabToolTip = QStringLiteral("Slave 0");
    } else {
        m_model.otherSlave = true;
        m_model.tabToolTip = QStringLiteral("N.B.  Reading slave ") + m_slave;
    }
    // The CRC table is set up before any reply can reach Calc_Crc in comm_CtrlPanel_OnComm.
    InitCrcTable();
    m_errorTexts = services.loadErrorTexts();
    RequestFlags.fill(false);
}

ControlPanel::~ControlPanel()
{
    // Stops the timer and closes the port, so no event reaches this object while it is being
    // destroyed.
    release();
}

bool ControlPanel::requestPending(int flag) const
{
    // Out-of-range flags give false instead of indexing past the array.
    return flag >= 0 && flag < kPanelFlagCount && RequestFlags[static_cast<size_t>(flag)];
}

void ControlPanel::selectTab(int tab)
{
    // Replaces the marked reads with the new tab's items. MarkTabRequests leaves flags 0 and 1
    // alone, so a pending write is kept.
    m_selectedTab = tab;
    SelectTabRequests();
    NextRequest();
}

void ControlPanel::updateTab(int tab)
{
    // Marks the given tab's reads without changing m_selectedTab. The continuous refill therefore
    // still uses the selected tab.
    MarkTabRequests(static_cast<int16_t>(tab));
    NextRequest();
}

void ControlPanel::setContinuousUpdate(bool checked)
{
    // When checked, NextRequest re-marks the selected tab each time the queue empties, so the tab
    // is read over and over. When unchecked, the marks already set still run out.
    m_continuous = checked;
    SelectTabRequests();
    NextRequest();
}

void ControlPanel::resetError()
{
    // The controller takes a reset only with its confirmation word, which the maker supplies
    // through the settings; without one nothing is sent.
    m_resetWord =
        pageWriteCode(m_services.settings, SettingKeys::ResetConfirmation.section, SettingKeys::ResetConfirmation.key);
    // Read afresh at each press, so a change to the setting counts from the next press on.
    if (!m_resetWord) {
        m_services.prompts.message(
            QStringLiteral("Reset Error is not configured: the settings file needs the controller's confirmation "
                           "word (section \"ControlPanel\", key \"ResetConfirmation\", four hexadecimal digits). "
                           "Nothing was sent."),
            MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Reset Error"));
        return;
    }
    RequestFlags[kResetErrorFlag] = true;
    NextRequest();
}

void ControlPanel::heatDemand()
{
    RequestFlags[kHeatDemandFlag] = true;
    NextRequest();
}

void ControlPanel::setHeatDemandChecked(bool checked)
{
    m_model.chk_HeatDemand = checked;
}

void ControlPanel::setResetChecked(bool checked)
{
    m_model.chk_Reset = checked;
}

void ControlPanel::release()
{
    // With m_released set, NextRequest and the timer handler do nothing. With m_waiting cleared,
    // any late input is read and dropped.
    m_released = true;
    m_waiting = false;
    tim_CommTimeout->stop();
    if (comm_CtrlPanel->isOpen()) {
        comm_CtrlPanel->close();
    }
}

void ControlPanel::MarkTabRequests(int16_t tab)
{
    // Clears flags 2 to 57 only, so the two writes stay queued. Their items have Tab -1, which the
    // Tab >= 0 test keeps out of every tab.
    std::fill(RequestFlags.begin() + 2, RequestFlags.begin() + kNothingPending, false);
    for (const PanelDataItem& item : PanelDataItems()) {
        if (item.Tab >= 0 && item.Tab == tab) {
            RequestFlags[static_cast<size_t>(item.Flag)] = true;
        }
    }
}

void ControlPanel::SelectTabRequests()
{
    // A tab outside 0 to 4 marks nothing.
    if (m_selectedTab >= 0 && m_selectedTab < kPanelTabCount) {
        MarkTabRequests(static_cast<int16_t>(m_selectedTab));
    }
}

void ControlPanel::NextRequest()
{
    if (m_waiting || m_released) {
        // The request that is out is answered (or times out) first; what was marked meanwhile
        // goes after it.
        return;
    }
    // The scan starts at 0, so Reset Error and Heat Demand always go before any read. It returns
    // 58 when nothing is set.
    const auto firstPending = [this] {
        int flag = 0;
        while (flag < kNothingPending && !RequestFlags[static_cast<size_t>(flag)]) {
            ++flag;
        }
        return flag;
    };
    int flag = firstPending();
    // The refill happens only once the queue is empty, so a full tab is read before it starts
    // again.
    if (flag == kNothingPending && m_continuous) {
        SelectTabRequests();
        flag = firstPending();
    }
    // Nothing found (58): the cycle rests until the next trigger.
    const PanelDataItem* item = panelDataItem(flag);
    if (item == nullptr) {
        return;
    }
    std::array<uint8_t, 2> data = item->RequestData;
    if (item->Decoding == PanelDecoding::ResetAcknowledge) {
        // Without a confirmation word the flag is dropped and the next item is taken, so Reset
        // Error never goes out with its table data.
        if (!m_resetWord) {
            RequestFlags[kResetErrorFlag] = false;
            NextRequest();
            return;
        }
        // The word is split into the two data bytes, so 0x1234 sends 0x12 and 0x34.
        data = {static_cast<uint8_t>(*m_resetWord >> 8), static_cast<uint8_t>(*m_resetWord & 0xFF)};
        m_resetWritten = data;
    } else if (item->Decoding == PanelDecoding::HeatDemandAcknowledge) {
        // The box's state picks what is written: ticked writes 00 00 and unticked writes FF FF.
        // Since the acknowledge ticks the box only for FF FF, each press flips the demand.
        data = m_model.chk_HeatDemand ? std::array<uint8_t, 2>{0x00, 0x00} : std::array<uint8_t, 2>{0xFF, 0xFF};
        m_heatDemandWritten = data;
    } else if (item->Decoding == PanelDecoding::HistoryCode || item->Decoding == PanelDecoding::HistoryTime) {
        // Kept for ProcessKerru3Message. Only one request is out at a time, so the reply belongs
        // to this entry.
        ErrorBufferIndex = item->RequestData[0];
    }
    setCaption(QStringLiteral("Slave ") + m_slave + QStringLiteral(", Reading ID ") + QString::number(item->DataID));
    // The item's flag stays set until a decoded reply clears it, so a failed send leaves it
    // queued.
    SendKerru3Message(item->TypeByte, static_cast<int16_t>(item->DataID), data[0], data[1]);
}

void ControlPanel::SendKerru3Message(uint8_t Class, int16_t ID, uint8_t DataH, uint8_t DataL)
{
    // The head is the start character, the type byte, the slave text, the ID as four hexadecimal
    // digits and each data byte as two. OrlexFrame::seal adds the rest, or gives nothing when no
    // frame can be made.
    QByteArray head;
    head += kOrlexFrameStart;
    head += static_cast<char>(Class);
    head += m_slave.toLatin1();
    head += Stuff(hexText16(ID), 4).toLatin1();
    head += Stuff(hexText(DataH), 2).toLatin1();
    head += Stuff(hexText(DataL), 2).toLatin1();
    const std::optional<QByteArray> message = OrlexFrame::seal(head);
    if (!message) {
        qCWarning(lcService) << "no frame for slave" << m_slave << "and data ID" << ID;
        return;
    }
    // The port is opened on demand because a time-out or a bad CRC field closes it.
    if (!comm_CtrlPanel->isOpen()) {
        const OpenResult opened = m_portGuard.open(*comm_CtrlPanel);
        if (opened != OpenResult::Opened) {
            // The guard tells a port that went away from one that could not be opened.
            if (m_portGuard.lost()) {
                portLost();
            } else {
                openFailed(opened == OpenResult::Occupied);
            }
            return;
        }
    }
    // The receive event fires once a full frame's worth of bytes is in.
    comm_CtrlPanel->setReceiveThreshold(kOrlexFrameLength);
    // Old bytes are flushed before the write so they cannot be read as the start of this reply.
    comm_CtrlPanel->flushInput();
    // m_waiting is set before the write, so a reply that comes back at once is still accepted.
    m_waiting = true;
    comm_CtrlPanel->write(*message);
    // A timer that runs already (the resend after a bad reply) keeps counting from its start.
    tim_CommTimeout->setEnabled(true);
}

void ControlPanel::openFailed(bool occupied)
{
    // All pending flags are dropped, so nothing is retried until the user triggers again.
    tim_CommTimeout->stop();
    m_waiting = false;
    RequestFlags.fill(false);
    setCaption(kCaption);
    if (occupied) {
        // An occupied port ends the panel: the port is released and the window closes. Any other
        // open error leaves the window open for a later try.
        m_services.prompts.message(QStringLiteral("Communication port ") +
                QString::number(comm_CtrlPanel->portNumber()) +
                QStringLiteral(" occupied.\r\nStop communication and try again."),
            MsgButtons::Ok, MsgIcon::Critical, kCommError);
        release();
        m_view.closePanel();
        return;
    }
    m_services.prompts.message(
        QStringLiteral("Error :") + numberText(comm_CtrlPanel->errorNumber()) + u' ' + comm_CtrlPanel->errorText(),
        MsgButtons::Ok, MsgIcon::Critical, kCommError);
}

void ControlPanel::onLineError(LineError error)
{
    // The guard is told whether the panel is still live, and it is given dropRequests to call when
    // it decides the port is gone.
    m_portGuard.lineError(error, *comm_CtrlPanel, !m_released, [this] { dropRequests(); });
}

void ControlPanel::portLost()
{
    dropRequests();
    m_portGuard.tell(*comm_CtrlPanel);
}

void ControlPanel::dropRequests()
{
    // Nothing marked is sent once the port is back, so a stale Reset Error never goes out
    // later; the next trigger starts the cycle again.
    tim_CommTimeout->stop();
    m_waiting = false;
    RequestFlags.fill(false);
    setCaption(kCaption);
}

void ControlPanel::comm_CtrlPanel_OnComm()
{
    if (!m_waiting) {
        // Nothing was asked (or the time-out box is open): a late or stray frame is dropped,
        // never taken for the reply to the next request.
        comm_CtrlPanel->readAll();
        return;
    }
    // Part of a frame is kept in the port until the rest arrives.
    if (comm_CtrlPanel->bytesAvailable() < kOrlexFrameLength) {
        return;
    }
    // Cleared before decoding, so the NextRequest below may send.
    m_waiting = false;
    const QByteArray received = comm_CtrlPanel->readAll();
    // The CRC field is characters 11 to 14, and Calc_Crc covers everything after the start
    // character. On a mismatch nothing is decoded and the flag stays set, so the same item goes
    // again while the timer keeps running.
    const std::optional<unsigned> crcField = strictHex(received.mid(11, 4));
    if (!crcField) {
        // A CRC field that is no number: the port is closed and opened again by the resend.
        comm_CtrlPanel->close();
    } else if (static_cast<int32_t>(*crcField) == Calc_Crc(received.mid(1))) {
        // Even with a good CRC, a reply that matches no item leaves its flag set, and the item is
        // sent again.
        ProcessKerru3Message(received);
    }
    // After a good reply the next item goes; after a bad one the same item again at once.
    NextRequest();
}

void ControlPanel::tim_CommTimeout_Timer()
{
    if (m_released) {
        return;
    }
    tim_CommTimeout->stop();
    // While the box is open the request counts as answered: input is dropped and nothing is
    // sent until the user has seen the box.
    m_waiting = false;
    // The option only hides the box. The wait still ends and the item is retried.
    if (m_services.options.chk_DisableCommErrors == 0) {
        m_services.prompts.message(QStringLiteral("No communication with slave"), MsgButtons::Ok, MsgIcon::Critical,
            QStringLiteral("Communication Timeout"));
    }
    if (m_released || m_waiting || m_portGuard.lost()) {
        // The window closed, something was sent, or the port went away (and said so) while the
        // box was open.
        return;
    }
    // Closed so the next send opens the port afresh.
    if (comm_CtrlPanel->isOpen()) {
        comm_CtrlPanel->close();
    }
    // A time-out does not clear the flag, so the same item goes again unless a lower flag was
    // marked while the box was open.
    NextRequest();
}

void ControlPanel::ProcessKerru3Message(const QByteArray& ReceivedMessage)
{
    // Characters 7 to 10 are read later, so shorter input or a wrong start character is ignored.
    if (ReceivedMessage.size() < kOrlexFrameLength || ReceivedMessage[0] != kOrlexFrameStart) {
        return;
    }
    // Stopped here, not on every received frame, so a bad reply leaves the original time-out
    // running.
    tim_CommTimeout->stop();
    const uint8_t kind = typeKind(static_cast<uint8_t>(ReceivedMessage[1]));
    // The ID is characters 3 to 6, after the start character, the type byte and the one-character
    // slave address.
    const unsigned dataId = leadingHex(ReceivedMessage.mid(3, 4));
    const PanelDataItem* item = nullptr;
    // The two history IDs are shared by all entries, so the entry asked last decides the item.
    if (dataId == 875) {
        item = panelDataItem(kHistoryCodeFlag + ErrorBufferIndex);
    } else if (dataId == 916) {
        item = panelDataItem(kHistoryTimeFlag + ErrorBufferIndex);
    } else {
        for (const PanelDataItem& candidate : PanelDataItems()) {
            if (candidate.DataID == dataId) {
                item = &candidate;
                break;
            }
        }
    }
    // A reply for an ID in no item changes nothing and clears no flag.
    if (item == nullptr) {
        return;
    }
    applyReply(*item, kind, ReceivedMessage);
}

void ControlPanel::applyReply(const PanelDataItem& item, uint8_t kind, const QByteArray& reply)
{
    // The data bytes are characters 7 to 8 (high) and 9 to 10 (low). For example, "12" and "34"
    // give hi 18, lo 52 and word 18 * 256 + 52 = 4660.
    const QByteArray hiText = reply.mid(7, 2);
    const QByteArray loText = reply.mid(9, 2);
    const unsigned hi = leadingHex(hiText);
    const unsigned lo = leadingHex(loText);
    const unsigned word = hi * 256 + lo;
    const bool acknowledge = kind == kKindReadAck;
    const bool unknown = kind == kKindUnknownId;
    const QString& first = item.Controls[0];
    const QString& second = item.Controls[1];

    // The write acknowledge must carry exactly what was written.
    const auto writeConfirmed = [&](const std::optional<std::array<uint8_t, 2>>& written) {
        // Strict parsing, so a byte like "1G" is not taken for the 0x01 that was written.
        const std::optional<unsigned> high = strictHex(hiText);
        const std::optional<unsigned> low = strictHex(loText);
        return kind == kKindWriteAck && written && high && low && *high == (*written)[0] && *low == (*written)[1];
    };

    switch (item.Decoding) {
    case PanelDecoding::ResetAcknowledge:
        // Ticked only by a confirmed write acknowledge. Any other answer unticks the box.
        m_model.chk_Reset = writeConfirmed(m_resetWritten);
        m_view.panelChanged({first});
        break;
    case PanelDecoding::HeatDemandAcknowledge:
        // Ticked when the controller confirmed that the heat demand is on (FF FF written).
        m_model.chk_HeatDemand = writeConfirmed(m_heatDemandWritten) && (*m_heatDemandWritten)[0] == 0xFF;
        m_view.panelChanged({first});
        break;
    case PanelDecoding::StatusWord:
    case PanelDecoding::ConfigurationWord: {
        const bool status = item.Decoding == PanelDecoding::StatusWord;
        uint8_t& high = status ? m_model.StatusByteH : m_model.ConfigByteH;
        uint8_t& low = status ? m_model.StatusByteL : m_model.ConfigByteL;
        // The bytes are written through the references into the model's status or configuration
        // fields.
        if (acknowledge) {
            const std::optional<unsigned> strictHigh = strictHex(hiText);
            const std::optional<unsigned> strictLow = strictHex(loText);
            if (!strictHigh || !strictLow) {
                // Not a word: the item stays pending and is asked again.
                return;
            }
            high = static_cast<uint8_t>(*strictHigh);
            low = static_cast<uint8_t>(*strictLow);
        } else if (unknown) {
            high = 0;
            low = 0;
        }
        if (acknowledge || unknown) {
            m_view.panelChanged({first, second});
        }
        break;
    }
    default:
        // Only a read acknowledge or an unknown-ID answer changes the boxes. Any other kind leaves
        // them as they were.
        if (acknowledge || unknown) {
            const auto show = [&](const QString& box, const QString& text) {
                if (!box.isEmpty()) {
                    // An unknown ID empties the box instead of showing a number.
                    setText(box, unknown ? QString() : text);
                }
            };
            switch (item.Decoding) {
            case PanelDecoding::ErrorCode:
                show(first, plainForm(hi));
                // The second box gets the error table's text for the same high byte.
                show(second, m_errorTexts->ErrorTexts(static_cast<uint8_t>(hi)));
                break;
            case PanelDecoding::HighLowPlain:
                show(first, plainForm(hi));
                show(second, plainForm(lo));
                break;
            case PanelDecoding::LowHighPlain:
                show(first, plainForm(lo));
                show(second, plainForm(hi));
                break;
            case PanelDecoding::WordPlain:
                show(first, plainForm(word));
                break;
            case PanelDecoding::FifthFifth:
                show(first, fifthForm(hi));
                show(second, fifthForm(lo));
                break;
            case PanelDecoding::FifthPlain:
                show(first, fifthForm(hi));
                show(second, plainForm(lo));
                break;
            case PanelDecoding::OsModel:
                // The OS number comes from two replies, flag 26 then flag 27. Each part is kept,
                // so either reply redraws the combined text, and part A shows alone until part B
                // arrives.
                OsNumberPartA = unknown
                    ? QString()
                    : ControllerModelName(static_cast<uint8_t>(lo)) + DeviceTypeName(static_cast<uint8_t>(hi));
                setText(first, OsNumberPartA + OsNumberPartB);
                break;
            case PanelDecoding::OsNumber:
                OsNumberPartB = unknown ? QString() : plainForm(word);
                setText(first, OsNumberPartA + OsNumberPartB);
                break;
            case PanelDecoding::Version:
                // A version the controller does not know keeps what was shown.
                if (acknowledge) {
                    setText(first, versionForm(hi, lo));
                }
                break;
            case PanelDecoding::HexAsReceived:
                // The four data characters are shown as they came, with no conversion.
                show(first, QString::fromLatin1(hiText + loText));
                break;
            case PanelDecoding::HistoryCode:
                show(first, blankForm(lo));
                // The history code's error text goes into the tooltip and is emptied for an
                // unknown ID.
                setToolTip(first, unknown ? QString() : m_errorTexts->ErrorTexts(static_cast<uint8_t>(lo)));
                break;
            case PanelDecoding::HistoryTime:
            case PanelDecoding::WordBlank:
                show(first, blankForm(word));
                break;
            default:
                break;
            }
        }
        break;
    }
    // Answered, whatever the answer: a read the controller reports as corrupted or out of range
    // is not asked again until it is marked again.
    RequestFlags[static_cast<size_t>(item.Flag)] = false;
}

// Every text change goes into the model first and then names only that box to the view.
void ControlPanel::setText(const QString& box, const QString& text)
{
    m_model.texts.insert(box, text);
    m_view.panelChanged({box});
}

void ControlPanel::setToolTip(const QString& box, const QString& text)
{
    m_model.toolTips.insert(box, text);
    m_view.panelChanged({box});
}

void ControlPanel::setCaption(const QString& caption)
{
    // The view is told only on a real change. NextRequest sets the caption on every send, so this
    // spares a redraw for each repeat.
    if (m_model.caption != caption) {
        m_model.caption = caption;
        m_view.panelChanged({kWindowName});
    }
}
