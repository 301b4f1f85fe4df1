/*
 * Drives ControlPanel through fake serial line, timer, prompt and settings services, and checks
 * what it writes, when its time-out runs, which boxes it shows and what its model holds. PanelRig
 * builds every panel the same way: a temporary error-code file, COM port 4 and a stored
 * confirmation word, then the panel. Each test therefore starts with a closed port and nothing
 * queued. Tests call a trigger (updateTab, selectTab, heatDemand, resetError, setContinuousUpdate)
 * and then feed replies into the fake line, either by hand or through acknowledgeLast and
 * answerUntilResting, which echo each request back until the panel stops waiting. Replies can also
 * go straight to ProcessKerru3Message, so the display can be checked with no request in flight.
 */
#include "model/setting_keys.h"
#include "platform/conversions.h"
#include "platform/prompts.h"
#include "protocol/shared_helpers.h"
#include "service/control_panel.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/recording_control_panel_view.h"
#include "tests/support/test_util.h"
#include "tests/support/tool_services_fakes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The Reset Error confirmation word the tests configure.
const QString kFixtureWord = QStringLiteral("1A2B");

// One control panel on fake services: its port, timer, prompts and settings are the test's.
struct PanelRig
{
    // The options, the error-code file and the confirmation word are all in place before the panel
    // is made, so the panel is built on the test's values. The default slave "0" is also the slave
    // that reply() and acknowledgeLast() answer as.
    explicit PanelRig(const QString& slave = QStringLiteral("0"))
    {
        EXPECT_TRUE(dir.isValid());
        // Code then description on each line. These are the texts the error-description and
        // history-tooltip checks expect for codes 7 and 42, and the markup is expected back
        // verbatim in the tooltip.
        writeLines(dir, QStringLiteral("panel.erc"),
            {QStringLiteral("7 Overheat"), QStringLiteral("42 Flame lost <b>during</b> operation")});
        fakes.options.txt_OrlexIDDef = dir.filePath(QStringLiteral("panel.ids"));
        // Given as text. The occupied and lost-port messages are expected to say "port 4", and the
        // line is expected to open as port 4.
        fakes.options.ComPortNumber = QStringLiteral("4");
        // Reset Error writes these four characters as its data, so every expected reset frame ends
        // in 1A2B.
        SettingKeys::ResetConfirmation.write(fakes.settings, kFixtureWord);
        panel = std::make_unique<ControlPanel>(services, slave, view);
    }

    // The fakes hand back the line and timer created last; each rig makes one panel, so these are
    // that panel's own.
    FakeSerialLine& line() const { return *fakes.lines.lastLine(); }
    FakeTimer& timer() const { return *fakes.timers.lastTimer(); }
    const ControlPanelModel& model() const { return panel->model(); }
    QString text(const QString& box) const { return model().text(box); }
    // The type byte (two hex digits), data ID and data of the last frame sent: "01 00010000".
    QString lastSent() const
    {
        // For example, the frame CR, 0x01, "000010000D7AF", LF has the type at index 1 and the
        // slave at index 2. The eight ID and data characters start at index 3, which gives "01
        // 00010000". An empty result means nothing has been written yet.
        const QByteArray frame = line().lastWritten();
        return frame.isEmpty()
            ? QString()
            : hexField(static_cast<uint8_t>(frame[1]), 2) + u' ' + QString::fromLatin1(frame.mid(3, 8));
    }
    // A reply from slave 0 with this type byte and these ID and data characters.
    void reply(uint8_t type, const char* idAndData) const
    {
        // The slave character "0" goes first, so idAndData is four ID characters then four data
        // characters. orlexTestFrame wraps them into a full frame with the CRC that the panel
        // checks.
        line().feed(orlexTestFrame(type, QByteArray("0") + idAndData));
    }
    // Acknowledges the last request (a read with its ID and `data`, a write with what it wrote).
    void acknowledgeLast(const QByteArray& data = "0000") const
    {
        const QByteArray sent = line().lastWritten();
        const auto type = static_cast<uint8_t>(sent[1]);
        // Bit 0x80 of the request type marks a write. The reply kind is 0x90 for a write and 0x10
        // for a read, and the low three bits of the request are kept. So a 0x83 Reset Error is
        // answered as 0x93, and a 0x06 read as 0x16.
        const bool write = (type & 0x80) != 0;
        const uint8_t kind = write ? 0x90 : 0x10;
        // sent.mid(2, 5) is the slave and the four ID characters. A write echoes the four data
        // characters it sent, and a read returns `data`. For example, 83 00AB1A2B comes back as
        // 0x93 with 0, 00AB and 1A2B, which is the answer that ticks chk_Reset.
        line().feed(orlexTestFrame(
            static_cast<uint8_t>(kind | (type & 0x07)), sent.mid(2, 5) + (write ? sent.mid(7, 4) : data)));
    }
    // Acknowledges every request until the cycle rests; the requests in the order sent.
    QStringList answerUntilResting(int limit = 100) const
    {
        QStringList sent;
        // The limit ends the loop when continuous update keeps restarting the tab, so the list
        // never holds more than 100 requests.
        while (panel->waiting() && sent.size() < limit) {
            // The request is recorded before it is answered, because answering may send the next
            // request and lastSent only shows the newest.
            sent << lastSent();
            acknowledgeLast();
        }
        return sent;
    }

    // Members are built in declaration order: dir, fakes, services taken from the fakes, view, and
    // then the panel in the constructor body, which needs all of them. The panel is destroyed
    // first.
    QTemporaryDir dir;
    ToolServicesFakes fakes;
    ToolServices services = fakes.services();
    RecordingControlPanelView view;
    std::unique_ptr<ControlPanel> panel;
};

// Turns the tables' plain C strings into QString for slaves, box names and captions.
QString name(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

TEST(ControlPanelTest, OpeningSendsNothingAndLeavesThePortClosed)
{
    // Construction alone is expected to leave the line untouched: no open, no write, no running
    // timer.
    PanelRig rig;
    EXPECT_FALSE(rig.line().isOpen());
    EXPECT_EQ(rig.line().openCount(), 0);
    EXPECT_TRUE(rig.line().written().isEmpty());
    EXPECT_FALSE(rig.timer().isActive());
    EXPECT_FALSE(rig.panel->waiting());
    EXPECT_EQ(rig.model().caption, QStringLiteral("Customer Control Panel"));
    EXPECT_EQ(rig.model().tabToolTip, QStringLiteral("Slave 0"));
    EXPECT_FALSE(rig.model().otherSlave);
    // Every one of the kPanelFlagCount request flags starts clear.
    for (int flag = 0; flag < kPanelFlagCount; ++flag) {
        EXPECT_FALSE(rig.panel->requestPending(flag)) << flag;
    }
    // The panel's own port: the COM number of the options, the stored baud rate (none: 1200).
    EXPECT_EQ(rig.line().portNumber(), 4);
    EXPECT_EQ(rig.line().lineSettings(), (LineSettings{1200, 'N', 8, 1}));
    EXPECT_TRUE(rig.fakes.prompts.boxes().isEmpty());
}

TEST(ControlPanelTest, ASlaveOtherThanZeroIsMarked)
{
    // Any slave other than "0" sets otherSlave and puts the slave's number in the tooltip.
    PanelRig rig(QStringLiteral("3"));
    EXPECT_TRUE(rig.model().otherSlave);
    EXPECT_EQ(rig.model().tabToolTip, QStringLiteral("N.B.  Reading slave 3"));
}

TEST(ControlPanelTest, FramesCarryTheSlaveTheItemAndTheCrc)
{
    struct Case
    {
        const char* slave;
        std::function<void(ControlPanel&)> trigger;
        QByteArray frame;
        const char* caption;
    };
    // Each case gives the slave, the trigger, the exact frame expected (CR, type byte, slave, four
    // ID and four data characters, four CRC characters, LF) and the caption shown while the reply
    // is awaited. The caption gives the ID in decimal: 000E is 14 and 00AB is 171. Heat Demand
    // writes FFFF when unchecked and 0000 when checked.
    const std::vector<Case> cases{
        {"0", [](ControlPanel& p) { p.updateTab(0); },
            QByteArray("\r\x01"
                       "000010000D7AF\n"),
            "Slave 0, Reading ID 1"},
        {"3", [](ControlPanel& p) { p.updateTab(0); },
            QByteArray("\r\x01"
                       "300010000FAEB\n"),
            "Slave 3, Reading ID 1"},
        {"0", [](ControlPanel& p) { p.heatDemand(); },
            QByteArray("\r\x81"
                       "0000EFFFF14F1\n"),
            "Slave 0, Reading ID 14"},
        {"0",
            [](ControlPanel& p) {
                p.setHeatDemandChecked(true);
                p.heatDemand();
            },
            QByteArray("\r\x81"
                       "0000E0000A71B\n"),
            "Slave 0, Reading ID 14"},
        {"0", [](ControlPanel& p) { p.resetError(); },
            QByteArray("\r\x83"
                       "000AB1A2BBF42\n"),
            "Slave 0, Reading ID 171"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame.toStdString());
        PanelRig rig(name(c.slave));
        // Each case runs on a fresh rig, so exactly one frame is expected.
        c.trigger(*rig.panel);
        EXPECT_TRUE(rig.line().isOpen());
        ASSERT_EQ(rig.line().written().size(), 1);
        EXPECT_EQ(rig.line().lastWritten(), c.frame);
        // 16 matches the length of a frame: CR, type byte, 13 characters and LF.
        EXPECT_EQ(rig.line().receiveThreshold(), 16);
        EXPECT_EQ(rig.model().caption, name(c.caption));
        EXPECT_TRUE(rig.timer().isActive());
        // The time-out is expected to be 3000 ms, started with the request.
        EXPECT_EQ(rig.timer().interval(), 3000);
    }
}

TEST(ControlPanelTest, EachTabIsReadInItsOrderAndTheCycleThenRests)
{
    // Expected order for tab 3: one read of ID 0032, then eight reads of ID 036B and eight of ID
    // 0394, each carrying the entry index 0 to 7 in its data. Entry 5, for example, is 06
    // 036B0500.
    QStringList history;
    history << QStringLiteral("01 00320000");
    for (int entry = 0; entry < 8; ++entry) {
        history << QStringLiteral("06 036B0") + QString::number(entry) + QStringLiteral("00");
    }
    for (int entry = 0; entry < 8; ++entry) {
        history << QStringLiteral("06 03940") + QString::number(entry) + QStringLiteral("00");
    }
    const std::vector<std::pair<int, QStringList>> tabs{
        {0,
            {"01 00010000", "04 03640000", "04 177F0000", "01 003D0000", "01 14D90000", "02 00980000", "02 05040000",
                "02 00A40000", "06 14E50000", "06 14EA0000"}},
        {1, {"02 00540000", "02 005B0000", "02 00670000", "02 00680000", "02 00970000"}},
        {2,
            {"04 00F10000", "04 03020000", "04 03310000", "04 03570000", "04 03580000", "04 172A0000", "04 174C0000",
                "04 00FE0000", "04 030D0000", "04 033E0000", "04 17190000", "04 17250000", "04 17430000",
                "04 17700000"}},
        {3, history},
        {4,
            {"06 039B0000", "06 03A70000", "06 03A80000", "06 03C10000", "06 03CE0000", "06 03F20000", "06 03FD0000",
                "06 0F670000", "06 0FA40000"}},
    };
    // A fresh rig per tab, so nothing read for one tab carries into the next.
    for (const auto& [tab, order] : tabs) {
        SCOPED_TRACE(tab);
        PanelRig rig;
        rig.panel->updateTab(tab);
        EXPECT_EQ(rig.answerUntilResting(), order);
        // One frame per item: when every reply is a clean acknowledge, no item is asked twice.
        EXPECT_EQ(rig.line().written().size(), order.size());
        EXPECT_FALSE(rig.timer().isActive());
        for (int flag = 0; flag < kPanelFlagCount; ++flag) {
            EXPECT_FALSE(rig.panel->requestPending(flag)) << flag;
        }
        // The tab's items are also what a click on the tab reads.
        PanelRig clicked;
        clicked.panel->selectTab(tab);
        EXPECT_EQ(clicked.answerUntilResting(), order);
    }
}

TEST(ControlPanelTest, ContinuousUpdateStartsTheTabOverAfterItsLastReply)
{
    PanelRig rig;
    rig.panel->selectTab(1);
    // selectTab reads the five items of tab 1 once, and the panel then stops waiting.
    EXPECT_EQ(rig.answerUntilResting().size(), 5);
    rig.panel->setContinuousUpdate(true);
    QStringList sent;
    // Eleven answers cover more than two passes. Indices 0 to 4 are the first pass, and index 5
    // onward starts again at 0054.
    for (int i = 0; i < 11; ++i) {
        sent << rig.lastSent();
        rig.acknowledgeLast();
    }
    EXPECT_EQ(sent.mid(0, 6),
        QStringList({"02 00540000", "02 005B0000", "02 00670000", "02 00680000", "02 00970000", "02 00540000"}));
    // sent[5..10] equal sent[0..5], so after the fifth item the panel goes straight back to the
    // first, with no gap and no extra item.
    EXPECT_EQ(sent.mid(5), sent.mid(0, 6));
    // Unchecking the box reads the tab once more (marked again) and then rests.
    rig.panel->setContinuousUpdate(false);
    EXPECT_EQ(rig.answerUntilResting().size(), 5);
}

TEST(ControlPanelTest, ATriggerWhileAReplyIsAwaitedOnlyMarksItems)
{
    PanelRig rig;
    rig.panel->updateTab(0);
    ASSERT_EQ(rig.lastSent(), QStringLiteral("01 00010000"));
    // Clicking Reset Error twice still leaves one pending write, because the request is only a
    // flag.
    rig.panel->resetError();
    rig.panel->resetError();
    rig.panel->heatDemand();
    rig.panel->selectTab(2);
    rig.panel->updateTab(2);
    // Still the one request on the line.
    EXPECT_EQ(rig.line().written().size(), 1);
    // The new tab's reads replaced the old tab's; the writes stay.
    EXPECT_FALSE(rig.panel->requestPending(6));
    EXPECT_TRUE(rig.panel->requestPending(12));
    EXPECT_TRUE(rig.panel->requestPending(0));
    EXPECT_TRUE(rig.panel->requestPending(1));
    // The reply to ID 1 is still taken; then the writes go first, once each.
    rig.reply(0x11, "00018103");
    EXPECT_EQ(rig.model().StatusByteH, 0x81);
    // The Reset Error write goes first, then Heat Demand, then the fourteen tab-2 reads. The
    // second resetError() added no frame of its own.
    EXPECT_EQ(rig.answerUntilResting(),
        QStringList({"83 00AB1A2B", "81 000EFFFF", "04 00F10000", "04 03020000", "04 03310000", "04 03570000",
            "04 03580000", "04 172A0000", "04 174C0000", "04 00FE0000", "04 030D0000", "04 033E0000", "04 17190000",
            "04 17250000", "04 17430000", "04 17700000"}));
}

TEST(ControlPanelTest, TimeOutShowsTheBoxAndAsksTheSameItemAgainOnAReopenedPort)
{
    PanelRig rig;
    rig.panel->updateTab(0);
    // Kept so the resend after the time-out can be compared byte for byte.
    const QByteArray first = rig.line().lastWritten();
    // A reply that comes while the box is open belongs to the request that timed out: dropped.
    rig.fakes.prompts.whileNextMessageOpen([&] { rig.reply(0x11, "00018103"); });
    // fire() reports whether the timer was running. The reply queued above is fed while the
    // time-out box is open.
    ASSERT_TRUE(rig.timer().fire());
    ASSERT_EQ(rig.fakes.prompts.messages().size(), 1);
    const ShownBox box = rig.fakes.prompts.lastMessage();
    EXPECT_EQ(box.text, QStringLiteral("No communication with slave"));
    EXPECT_EQ(box.title, QStringLiteral("Communication Timeout"));
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    // StatusByteH is still 0: the reply fed during the box never reached the model.
    EXPECT_EQ(rig.model().StatusByteH, 0);
    // The port is closed once and opened again before the same frame is written a second time.
    EXPECT_EQ(rig.line().closeCount(), 1);
    EXPECT_EQ(rig.line().openCount(), 2);
    EXPECT_EQ(rig.line().written(), QList<QByteArray>({first, first}));
    EXPECT_TRUE(rig.timer().isActive());
    EXPECT_EQ(rig.model().caption, QStringLiteral("Slave 0, Reading ID 1"));

    // Silenced: no box, the item is asked every time-out.
    rig.fakes.options.chk_DisableCommErrors = 1;
    ASSERT_TRUE(rig.timer().fire());
    ASSERT_TRUE(rig.timer().fire());
    EXPECT_EQ(rig.fakes.prompts.messages().size(), 1);
    // The two silent time-outs add two more frames with no new box: 2 + 2 = 4.
    EXPECT_EQ(rig.line().written().size(), 4);
    EXPECT_EQ(rig.line().lastWritten(), first);
}

TEST(ControlPanelTest, ABadReplyIsAskedAgainAtOnceWithoutRestartingTheTimeOut)
{
    // A valid status reply, from which the two broken copies are made.
    const QByteArray good = orlexTestFrame(0x11, "000018103");
    QByteArray badCrc = good;
    // Index 14 is the last of the four CRC characters (indices 11 to 14). Swapping '0' and '1'
    // guarantees the character changes.
    badCrc[14] = badCrc[14] == '0' ? '1' : '0';
    QByteArray noCr = good;
    // Index 0 is the leading CR, so replacing it breaks the start of the frame.
    noCr[0] = 'X';
    for (const QByteArray& bad : {badCrc, noCr}) {
        SCOPED_TRACE(bad.toStdString());
        PanelRig rig;
        rig.panel->updateTab(0);
        // The start count is taken first, to show that the resend leaves the time-out running from
        // the first send.
        const int starts = rig.timer().starts();
        rig.line().feed(bad);
        EXPECT_EQ(rig.line().written().size(), 2);
        EXPECT_EQ(rig.line().written().constFirst(), rig.line().lastWritten());
        EXPECT_EQ(rig.timer().starts(), starts);
        EXPECT_TRUE(rig.timer().isActive());
        EXPECT_EQ(rig.model().StatusByteH, 0);
        // Flag 3 stays set: the status item is still owed.
        EXPECT_TRUE(rig.panel->requestPending(3));
        // A mismatched CRC or a broken frame does not reopen the port, unlike a CRC field that
        // cannot be parsed.
        EXPECT_EQ(rig.line().closeCount(), 0);
    }
}

TEST(ControlPanelTest, ACrcInLowerCaseIsAccepted)
{
    PanelRig rig;
    rig.panel->updateTab(0);
    QByteArray reply = orlexTestFrame(0x11, "000018103");
    // The CRC occupies indices 11 to 14 of the frame.
    const QByteArray upper = reply.mid(11, 4);
    reply.replace(11, 4, upper.toLower());
    // A CRC made only of digits would not change when lowered, and the test would then prove
    // nothing.
    ASSERT_NE(reply.mid(11, 4), upper) << "the fixture's CRC needs a letter";
    rig.line().feed(reply);
    EXPECT_EQ(rig.model().StatusByteH, 0x81);
    EXPECT_EQ(rig.model().StatusByteL, 0x03);
    // The reply was accepted, so the panel has moved on to the next item of tab 0.
    EXPECT_EQ(rig.lastSent(), QStringLiteral("04 03640000"));
}

TEST(ControlPanelTest, ACrcFieldThatIsNoNumberReopensThePortAndAsksAgain)
{
    PanelRig rig;
    rig.panel->updateTab(0);
    QByteArray reply = orlexTestFrame(0x11, "000018103");
    // ZZZZ cannot be read as hexadecimal, so this is a failed parse rather than a mismatch. It is
    // expected to close and reopen the port before asking again.
    reply.replace(11, 4, "ZZZZ");
    rig.line().feed(reply);
    EXPECT_EQ(rig.line().closeCount(), 1);
    EXPECT_EQ(rig.line().openCount(), 2);
    EXPECT_EQ(rig.line().written().size(), 2);
    EXPECT_EQ(rig.lastSent(), QStringLiteral("01 00010000"));
}

TEST(ControlPanelTest, AnOccupiedPortIsReportedAndClosesThePanel)
{
    PanelRig rig;
    // The next opens fail as Occupied.
    rig.line().failNextOpens(OpenResult::Occupied, 8005);
    rig.panel->updateTab(0);
    ASSERT_EQ(rig.fakes.prompts.messages().size(), 1);
    const ShownBox box = rig.fakes.prompts.lastMessage();
    EXPECT_EQ(box.text, QStringLiteral("Communication port 4 occupied.\r\nStop communication and try again."));
    EXPECT_EQ(box.title, QStringLiteral("Communication Error"));
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    // An occupied port closes the whole panel through the view, with no frame, timer or flag left
    // behind.
    EXPECT_TRUE(rig.view.closed);
    EXPECT_TRUE(rig.line().written().isEmpty());
    EXPECT_FALSE(rig.timer().isActive());
    EXPECT_EQ(rig.model().caption, QStringLiteral("Customer Control Panel"));
    for (int flag = 0; flag < kPanelFlagCount; ++flag) {
        EXPECT_FALSE(rig.panel->requestPending(flag)) << flag;
    }
}

TEST(ControlPanelTest, AMissingDeviceIsReportedAndTheCycleRests)
{
    PanelRig rig;
    rig.line().failNextOpens(OpenResult::Failed, 8002);
    // Here continuous update is the trigger, and the open fails before any frame is sent.
    rig.panel->setContinuousUpdate(true);
    ASSERT_EQ(rig.fakes.prompts.messages().size(), 1);
    EXPECT_EQ(rig.fakes.prompts.lastMessage().text, QStringLiteral("Error : 8002 Invalid port number"));
    EXPECT_EQ(rig.fakes.prompts.lastMessage().title, QStringLiteral("Communication Error"));
    // Unlike Occupied, a failed open leaves the panel open and ready for the next trigger.
    EXPECT_FALSE(rig.view.closed);
    EXPECT_FALSE(rig.panel->waiting());
    EXPECT_FALSE(rig.timer().isActive());
    EXPECT_EQ(rig.model().caption, QStringLiteral("Customer Control Panel"));
    EXPECT_FALSE(rig.panel->requestPending(3));

    // Once the device is back, the next trigger talks.
    rig.line().failNextOpens(OpenResult::Opened, 0);
    rig.panel->updateTab(0);
    EXPECT_EQ(rig.lastSent(), QStringLiteral("01 00010000"));
}

TEST(ControlPanelTest, APortThatGoesAwayIsToldOnceAndAPendingResetIsNeverSentLater)
{
    const QString lost = QStringLiteral("Communication port 4 is no longer available.\r\n"
                                        "The control panel's requests are stopped; those not yet sent are dropped.");
    PanelRig rig;
    rig.panel->updateTab(0);
    ASSERT_TRUE(rig.panel->waiting());
    rig.panel->resetError();
    // The reset is marked but waits behind the read already on the line.
    ASSERT_TRUE(rig.panel->requestPending(kResetErrorFlag));

    // The adapter is pulled: the line closes itself and will not open again.
    rig.line().close();
    rig.line().failNextOpens(OpenResult::Failed, ErrInvalidPortNumber);
    // The device is lost while the read is still awaited.
    rig.line().raiseLineError(LineError::DeviceLost);
    ASSERT_EQ(rig.fakes.prompts.messages().size(), 1);
    EXPECT_EQ(rig.fakes.prompts.lastMessage().text, lost);
    EXPECT_EQ(rig.fakes.prompts.lastMessage().title, QStringLiteral("Communication Error"));
    EXPECT_FALSE(rig.view.closed);
    EXPECT_FALSE(rig.panel->waiting());
    EXPECT_FALSE(rig.timer().isActive());
    // Every flag is cleared, the marked reset included.
    for (int flag = 0; flag < kPanelFlagCount; ++flag) {
        EXPECT_FALSE(rig.panel->requestPending(flag)) << flag;
    }

    // A trigger while it is still gone says the same; once it is back the panel reads again,
    // and the Reset Error marked before the loss never goes out.
    rig.panel->updateTab(0);
    ASSERT_EQ(rig.fakes.prompts.messages().size(), 2);
    EXPECT_EQ(rig.fakes.prompts.lastMessage().text, lost);
    rig.line().failNextOpens(OpenResult::Opened, 0);
    // Earlier frames are dropped so that only frames sent after recovery are checked.
    rig.line().clearWritten();
    rig.panel->updateTab(0);
    const QStringList sent = rig.answerUntilResting();
    ASSERT_FALSE(sent.isEmpty());
    for (const QString& frame : sent) {
        // A write's type byte has bit 0x80 set, so its two hex digits start with 8. No frame after
        // the loss may be a write.
        EXPECT_FALSE(frame.startsWith(QStringLiteral("8"))) << frame.toStdString();
    }
    EXPECT_EQ(rig.fakes.prompts.messages().size(), 2);
}

TEST(ControlPanelTest, APortLostWhileTheTimeOutBoxIsOpenGivesOneBoxOfItsOwnAndNothingMore)
{
    PanelRig rig;
    // Continuous update starts a read, so a reply is awaited when the timer fires.
    rig.panel->setContinuousUpdate(true);
    ASSERT_TRUE(rig.panel->waiting());
    // The device loss happens while the time-out box is on screen.
    rig.fakes.prompts.whileNextMessageOpen([&rig] {
        rig.line().close();
        rig.line().failNextOpens(OpenResult::Failed, ErrInvalidPortNumber);
        rig.line().raiseLineError(LineError::DeviceLost);
    });
    // Anything written after this point would be a resend.
    rig.line().clearWritten();
    ASSERT_TRUE(rig.timer().fire());
    const QList<ShownBox> boxes = rig.fakes.prompts.messages();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].text, QStringLiteral("No communication with slave"));
    EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("Communication port 4 is no longer available.")));
    EXPECT_FALSE(rig.panel->waiting());
    EXPECT_FALSE(rig.timer().isActive());
    // Once the device is gone, the time-out sends nothing again.
    EXPECT_TRUE(rig.line().written().isEmpty());
}

TEST(ControlPanelTest, ResetErrorWithoutAConfirmationWordSendsNothing)
{
    // Each word differs from the accepted 1A2B: empty, too short, too long, or with
    // non-hexadecimal characters.
    for (const char* word : {"", "12", "12345", "XY12"}) {
        SCOPED_TRACE(word);
        PanelRig rig;
        // The word is changed after the panel exists, and resetError is still expected to reject
        // it, so the check uses the stored value at click time.
        SettingKeys::ResetConfirmation.write(rig.fakes.settings, name(word));
        rig.panel->resetError();
        ASSERT_EQ(rig.fakes.prompts.messages().size(), 1);
        // The message is expected to name the setting key.
        EXPECT_TRUE(rig.fakes.prompts.lastMessage().text.contains(QStringLiteral("ResetConfirmation")));
        EXPECT_EQ(rig.fakes.prompts.lastMessage().title, QStringLiteral("Reset Error"));
        EXPECT_FALSE(rig.line().isOpen());
        EXPECT_TRUE(rig.line().written().isEmpty());
        EXPECT_FALSE(rig.panel->requestPending(0));
    }
}

TEST(ControlPanelTest, TheAcknowledgeBoxesAreTickedOnlyByAWriteAcknowledgeOfWhatWasWritten)
{
    struct Case
    {
        bool reset; // else Heat Demand
        bool checkedBefore;
        uint8_t replyType;
        const char* replyData;
        bool ticked;
    };
    // Only 0x91 for Heat Demand or 0x93 for Reset Error, carrying what was written in either
    // letter case, ticks the box. 0x11 and 0x13 are read kinds, 0x21, 0x43 and 0x63 are other
    // kinds, and FF00 and 1A2C differ from the data sent. A checked Heat Demand writes 0000, so an
    // FFFF answer mismatches, while a matching 0000 answer leaves the box unticked.
    const std::vector<Case> cases{
        {false, false, 0x91, "FFFF", true},
        {false, false, 0x91, "ffff", true},
        {false, false, 0x11, "FFFF", false},
        {false, false, 0x91, "FF00", false},
        {false, false, 0x21, "FFFF", false},
        {false, true, 0x91, "0000", false},
        {false, true, 0x91, "FFFF", false},
        {true, false, 0x93, "1A2B", true},
        {true, false, 0x93, "1a2b", true},
        {true, true, 0x93, "1A2C", false},
        {true, true, 0x13, "1A2B", false},
        {true, true, 0x43, "1A2B", false},
        {true, true, 0x63, "1A2B", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.replyType) + " " + c.replyData + (c.reset ? " reset" : " heat demand"));
        PanelRig rig;
        if (c.reset) {
            rig.panel->setResetChecked(c.checkedBefore);
            rig.panel->resetError();
        } else {
            rig.panel->setHeatDemandChecked(c.checkedBefore);
            rig.panel->heatDemand();
        }
        rig.reply(c.replyType, (QByteArray(c.reset ? "00AB" : "000E") + c.replyData).constData());
        EXPECT_EQ(c.reset ? rig.model().chk_Reset : rig.model().chk_HeatDemand, c.ticked);
        // Whatever the reply, the write is settled: its flag clears and the panel stops waiting.
        EXPECT_FALSE(rig.panel->requestPending(c.reset ? 0 : 1));
        EXPECT_FALSE(rig.panel->waiting());
        // The view is told about the box even when it stays unticked.
        EXPECT_TRUE(rig.view.changed.contains(name(c.reset ? "chk_Reset" : "chk_HeatDemand")));
    }
}

TEST(ControlPanelTest, HeatDemandTogglesWithTheAcknowledgedState)
{
    PanelRig rig;
    rig.panel->heatDemand();
    EXPECT_EQ(rig.lastSent(), QStringLiteral("81 000EFFFF"));
    // The acknowledged FFFF ticks the box, so the next click writes 0000.
    rig.acknowledgeLast();
    EXPECT_TRUE(rig.model().chk_HeatDemand);
    rig.panel->heatDemand();
    EXPECT_EQ(rig.lastSent(), QStringLiteral("81 000E0000"));
    rig.acknowledgeLast();
    EXPECT_FALSE(rig.model().chk_HeatDemand);
}

TEST(ControlPanelTest, RepliesAreShownInTheirBoxes)
{
    // Decimal texts are expected with the locale's separator, so the expected values are built
    // with it rather than with a fixed dot.
    const QString sep = DecimalSeparator();
    struct Case
    {
        std::vector<std::pair<uint8_t, const char*>> replies;
        std::vector<std::pair<const char*, QString>> texts;
    };
    // Each case feeds its replies in order and checks the boxes after the last one. Worked values:
    // data 0100 shows 256 and data 0400 shows 1024. 1234 splits into 0x34 = 52 for the 8-bit box
    // and 0x12 = 18 for the temperature.
    const std::vector<Case> cases{
        {{{0x12, "005B0F07"}}, {{"txtSafety(0)", "3"}, {"txtSafety(1)", "1" + sep + "4"}}},
        {{{0x12, "00670105"}}, {{"txtSafety(2)", "0" + sep + "2"}, {"txtSafety(3)", "1"}}},
        {{{0x12, "00680A03"}}, {{"txtSafety(4)", "2"}, {"txtSafety(5)", "3"}}},
        {{{0x12, "0097FF04"}}, {{"txtSafety(6)", "51"}, {"txtSafety(7)", "0" + sep + "8"}}},
        {{{0x12, "00980205"}}, {{"txt_softwareversionROMLUP", " 2.05"}}},
        {{{0x12, "00980205"}, {0x62, "00980000"}}, {{"txt_softwareversionROMLUP", " 2.05"}}},
        {{{0x12, "0504037B"}}, {{"txt_softwareversionROMHUP", " 3.23"}}},
        {{{0x12, "00A40A00"}}, {{"txt_softwareversion_EEPROM", " 10.00"}}},
        {{{0x16, "039B0100"}}, {{"txt_BurnerSwitchings", " 256"}}},
        {{{0x16, "0FA40000"}}, {{"txt_HoursDHWPump", " 0"}}},
        {{{0x14, "00FE0100"}}, {{"txt_sensor1_16bit", "256"}}},
        {{{0x14, "177F0400"}}, {{"txt_FlameAD10bit", "1024"}}},
        {{{0x14, "00F11234"}}, {{"txt_sensor1_8bit", "52"}, {"txt_sensor1_temp", "18"}}},
        {{{0x14, "174CFF01"}}, {{"txt_sensor7_8bit", "1"}, {"txt_sensor7_temp", "255"}}},
        {{{0x14, "03640A05"}}, {{"txt_FlameCurrentuA", "10"}, {"txt_FlameCurrentADC", "5"}}},
        {{{0x14, "03640A05"}, {0x64, "03640000"}}, {{"txt_FlameCurrentuA", ""}, {"txt_FlameCurrentADC", ""}}},
        {{{0x14, "03640A05"}, {0x44, "03641111"}, {0x24, "03641111"}, {0x94, "03641111"}},
            {{"txt_FlameCurrentuA", "10"}, {"txt_FlameCurrentADC", "5"}}},
        {{{0x11, "003D0201"}, {0x11, "14D904D2"}}, {{"txt_OSNumber", "Q5101AM1234"}}},
        {{{0x11, "14D904D2"}, {0x11, "003D0201"}}, {{"txt_OSNumber", "Q5101AM1234"}}},
        {{{0x11, "003D0201"}, {0x11, "14D904D2"}, {0x61, "003D0000"}}, {{"txt_OSNumber", "1234"}}},
        {{{0x11, "003D6301"}}, {{"txt_OSNumber", "Q5101modem"}}},
        {{{0x16, "14E5a10f"}}, {{"txt_LUPCRC", "a10f"}}},
        {{{0x16, "14EA00FF"}}, {{"txt_HUPCRC", "00FF"}}},
        {{{0x11, "00320700"}}, {{"txt_Error", "7"}, {"txt_ErrorDescription", "Overheat"}}},
        {{{0x11, "00320900"}}, {{"txt_Error", "9"}, {"txt_ErrorDescription", ""}}},
        {{{0x11, "00320700"}, {0x61, "00320000"}}, {{"txt_Error", ""}, {"txt_ErrorDescription", ""}}},
        // A character that is not a hexadecimal digit ends the number read so far.
        {{{0x16, "039B1G00"}}, {{"txt_BurnerSwitchings", " 256"}}},
        {{{0x14, "0364G105"}}, {{"txt_FlameCurrentuA", "0"}, {"txt_FlameCurrentADC", "5"}}},
        // An ID that is no item of the panel changes nothing.
        {{{0x14, "03640A05"}, {0x11, "03E70101"}}, {{"txt_FlameCurrentuA", "10"}, {"txt_FlameCurrentADC", "5"}}},
    };
    for (const Case& c : cases) {
        // The last reply's text identifies the case in a failure.
        SCOPED_TRACE(c.replies.back().second);
        PanelRig rig;
        for (const auto& [type, text] : c.replies) {
            // Direct calls bypass the line, the timer and the request flags.
            rig.panel->ProcessKerru3Message(orlexTestFrame(type, QByteArray("0") + text));
        }
        for (const auto& [box, expected] : c.texts) {
            EXPECT_EQ(rig.text(name(box)), expected) << box;
        }
    }
}

TEST(ControlPanelTest, StatusAndConfigurationWordsAreStoredForTheirBitBoxes)
{
    PanelRig rig;
    // Data 8103 gives StatusByteH 0x81 and StatusByteL 0x03. Data A55A for ID 0005 gives
    // ConfigByteH 0xA5 and ConfigByteL 0x5A.
    rig.panel->ProcessKerru3Message(orlexTestFrame(0x11, "000018103"));
    rig.panel->ProcessKerru3Message(orlexTestFrame(0x12, "00054A55A"));
    EXPECT_EQ(rig.model().StatusByteH, 0x81);
    EXPECT_EQ(rig.model().StatusByteL, 0x03);
    EXPECT_EQ(rig.model().ConfigByteH, 0xA5);
    EXPECT_EQ(rig.model().ConfigByteL, 0x5A);
    EXPECT_TRUE(rig.view.changed.contains(QStringLiteral("chk_StatusH")));
    EXPECT_TRUE(rig.view.changed.contains(QStringLiteral("chk_configL")));
    // Other kinds leave the words; an unknown ID clears them.
    rig.panel->ProcessKerru3Message(orlexTestFrame(0x21, "000010000"));
    EXPECT_EQ(rig.model().StatusByteH, 0x81);
    rig.panel->ProcessKerru3Message(orlexTestFrame(0x61, "000010000"));
    rig.panel->ProcessKerru3Message(orlexTestFrame(0x62, "000540000"));
    EXPECT_EQ(rig.model().StatusByteH, 0);
    EXPECT_EQ(rig.model().StatusByteL, 0);
    EXPECT_EQ(rig.model().ConfigByteH, 0);
    EXPECT_EQ(rig.model().ConfigByteL, 0);
}

TEST(ControlPanelTest, AStatusWordThatIsNoNumberLeavesTheItemPending)
{
    PanelRig rig;
    rig.panel->updateTab(0);
    rig.reply(0x11, "00018103");
    rig.answerUntilResting();
    rig.panel->updateTab(0);
    // G is not a hex digit. StatusByteH keeps the 0x81 from the earlier good reply.
    rig.reply(0x11, "0001G103");
    EXPECT_EQ(rig.model().StatusByteH, 0x81);
    EXPECT_TRUE(rig.panel->requestPending(3));
    // The status item is asked again at once.
    EXPECT_EQ(rig.lastSent(), QStringLiteral("01 00010000"));
}

TEST(ControlPanelTest, AnUnrelatedIdClearsNothingAndTheItemIsAskedAgain)
{
    PanelRig rig;
    rig.panel->updateTab(0);
    // The change log is emptied so that any update caused by the stray reply would show.
    rig.view.changed.clear();
    // ID 03E7 matches no item on the panel.
    rig.reply(0x11, "03E70101");
    EXPECT_TRUE(rig.panel->requestPending(3));
    EXPECT_EQ(rig.line().written().size(), 2);
    EXPECT_EQ(rig.lastSent(), QStringLiteral("01 00010000"));
    EXPECT_TRUE(rig.view.changed.isEmpty());
}

TEST(ControlPanelTest, AnErrorHistoryReplyGoesToTheEntryAsked)
{
    PanelRig rig;
    rig.panel->updateTab(3);
    // Answer each request until entry 5 of ID 036B is the one on the line.
    while (rig.lastSent() != QStringLiteral("06 036B0500")) {
        ASSERT_TRUE(rig.panel->waiting());
        rig.acknowledgeLast();
    }
    // Flag 38 is set while entry 5 is asked and clears once it is answered below.
    EXPECT_TRUE(rig.panel->requestPending(38));
    // The tab is marked again while entry 5 is asked: the reply still belongs to entry 5.
    rig.panel->updateTab(3);
    // 0x002A = 42, shown as " 42", with code 42's description from the error-code file as the
    // tooltip.
    rig.reply(0x16, "036B002A");
    EXPECT_EQ(rig.text(QStringLiteral("txt_ErrBufCode(5)")), QStringLiteral(" 42"));
    EXPECT_EQ(
        rig.model().toolTip(QStringLiteral("txt_ErrBufCode(5)")), QStringLiteral("Flame lost <b>during</b> operation"));
    EXPECT_FALSE(rig.panel->requestPending(38));
    // Marking the tab again restarted it from its first item, ID 0032, whose flag is 33.
    EXPECT_TRUE(rig.panel->requestPending(33));
    EXPECT_EQ(rig.lastSent(), QStringLiteral("01 00320000"));

    // The hours of entry 2, and an unknown ID that empties an entry and its tooltip.
    while (rig.lastSent() != QStringLiteral("06 03940200")) {
        ASSERT_TRUE(rig.panel->waiting());
        rig.acknowledgeLast();
    }
    // 0x0102 = 258, shown for entry 2, after which entry 3 is asked.
    rig.reply(0x16, "03940102");
    EXPECT_EQ(rig.text(QStringLiteral("txt_ErrBuffTime(2)")), QStringLiteral(" 258"));
    EXPECT_EQ(rig.lastSent(), QStringLiteral("06 03940300"));
    rig.panel->updateTab(3);
    rig.answerUntilResting();
    rig.panel->updateTab(3);
    while (rig.lastSent() != QStringLiteral("06 036B0500")) {
        rig.acknowledgeLast();
    }
    // The entry on the line is 5, so entry 5 is the one emptied.
    rig.reply(0x66, "036B0500");
    EXPECT_EQ(rig.text(QStringLiteral("txt_ErrBufCode(5)")), QString());
    EXPECT_EQ(rig.model().toolTip(QStringLiteral("txt_ErrBufCode(5)")), QString());
}

TEST(ControlPanelTest, ReleasingStopsTheCycleAndClosesThePort)
{
    PanelRig rig;
    rig.panel->setContinuousUpdate(true);
    ASSERT_TRUE(rig.line().isOpen());
    // release is expected to close the port and stop the timer even with continuous update on.
    rig.panel->release();
    EXPECT_FALSE(rig.line().isOpen());
    EXPECT_FALSE(rig.timer().isActive());
    rig.panel->updateTab(0);
    // Still one frame: after release, a trigger writes nothing.
    EXPECT_EQ(rig.line().written().size(), 1);
}
