/*
 * Drives WrongMessageGenerator through a recording view and the tool service fakes, to check how
 * it builds a sixteen-field serial message, sends it on the stored port and shows the reply. The
 * fixture loads the window once. Tests then edit boxes through type(), which sets the box text and
 * calls the change handler, and press the send, reset and error-check controls. Line and timer
 * indices follow the order in which generators create them: the fixture's generator owns the first
 * line and timers 0 and 1. Scripted random draws, prompts and fed replies let each test follow one
 * send from lamp to reply or timeout.
 */
#include "platform/conversions.h"
#include "platform/qt_random_source.h"
#include "service/wrong_message_generator.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/tool_services_fakes.h"

#include <QSet>
#include <gtest/gtest.h>

#include <array>

namespace {

// The generator's window as a test sees it.
class RecordingGeneratorView : public WrongMessageView
{
public:
    // Colours start at -1, so a box the generator never coloured stands out; every box starts
    // enabled.
    RecordingGeneratorView()
    {
        colours.fill(-1);
        enabled.fill(true);
    }
    // at() throws for an index outside the sixteen boxes, so a wrong index fails the test instead
    // of writing past the array.
    void setFieldText(int index, const QString& text) override { fields.at(static_cast<size_t>(index)) = text; }
    void setFieldColour(int index, int32_t colour) override { colours.at(static_cast<size_t>(index)) = colour; }
    void setFieldEnabled(int index, bool on) override { enabled.at(static_cast<size_t>(index)) = on; }
    void setReplyField(int index, const QString& text, const QString& tooltip) override
    {
        replies.at(static_cast<size_t>(index)) = text;
        tooltips.at(static_cast<size_t>(index)) = tooltip;
    }
    void setReturnedData(const QString& text) override { returned = text; }
    void setStatus(const QString& text) override { status = text; }
    // Only the Tx lamp is told apart; any other lamp value lands on rx.
    void setLampColour(GeneratorLamp lamp, int32_t colour) override { (lamp == GeneratorLamp::Tx ? tx : rx) = colour; }

    // Returns the sixteen reply boxes in order, so a whole reply can be compared at once.
    QStringList replyTexts() const { return {replies.begin(), replies.end()}; }

    std::array<QString, 16> fields;
    std::array<int32_t, 16> colours{};
    std::array<bool, 16> enabled{};
    std::array<QString, 16> replies;
    std::array<QString, 16> tooltips;
    QString returned;
    QString status;
    int32_t tx = 0;
    int32_t rx = 0;
};

// Gives the options port 1 and a stored port 5 with baud setting 2, so tests can tell which source
// a send used; the first test shows that setting 2 opens at 4800 baud.
struct OnComFive : ToolServicesFakes
{
    OnComFive()
    {
        options.ComPortNumber = QStringLiteral("1");
        settings.setValue(QStringLiteral("Communication"), QStringLiteral("Commport"), QStringLiteral("5"));
        settings.setValue(QStringLiteral("Communication"), QStringLiteral("Baudrate"), QStringLiteral("2"));
    }
};

class WrongMessageGeneratorTest : public ::testing::Test
{
protected:
    // Members are built in declaration order: the fakes first, then the services taken from them,
    // then the view, then the generator that uses both.
    WrongMessageGeneratorTest()
        : services(fakes.services())
        , generator(services, view)
    {
        // Form_Load runs before every test, so each one starts with the default boxes shown.
        generator.Form_Load();
    }

    // The fixture generator's first line and timers: timer 0 waits for the reply and timer 1 turns
    // the lamps off.
    FakeSerialLine& line() const { return *fakes.lines.line(0); }
    FakeTimer& replyTimer() const { return *fakes.timers.timer(0); }
    FakeTimer& lampTimer() const { return *fakes.timers.timer(1); }

    // The user types into a box: it holds the text, and the generator hears of the change.
    void type(int index, const QString& text)
    {
        view.fields.at(static_cast<size_t>(index)) = text;
        // Calls the change handler as the window would after the text changed.
        generator.txt_ErrMsg_Change(index, text);
    }

    OnComFive fakes;
    ToolServices services;
    RecordingGeneratorView view;
    WrongMessageGenerator generator;
};

// The default boxes as sent: start 0D, type 01, slave 0, data ID 0001, data 0000, CRC D7AF and end
// 0A, sixteen bytes in all.
const QByteArray kDefaultMessage("\r\x01"
                                 "00001"
                                 "0000"
                                 "D7AF\n");

} // namespace

TEST_F(WrongMessageGeneratorTest, SendsTheDefaultMessageOnTheStoredPortAndWaitsASecond)
{
    // Loading sets up the line on the options' port without opening it.
    EXPECT_EQ(line().portNumber(), 1) << "the options' port when the window loads";
    EXPECT_FALSE(line().isOpen());
    EXPECT_EQ(view.fields[1], QStringLiteral("01"));
    generator.cmd_SendErrMsg_Click();
    EXPECT_EQ(line().written(), QList<QByteArray>{kDefaultMessage});
    EXPECT_EQ(line().portNumber(), 5) << "the stored port when sending";
    EXPECT_EQ(line().lineSettings(), (LineSettings{4800, 'N', 8, 1}));
    // The receive threshold equals the sixteen bytes of a message.
    EXPECT_EQ(line().receiveThreshold(), 16);
    EXPECT_TRUE(line().isOpen());
    EXPECT_TRUE(replyTimer().isActive());
    EXPECT_EQ(replyTimer().interval(), 1000);

    // The timeout ends the first send, so the next one is not refused.
    replyTimer().fire();
    generator.cmd_ResetDefault_Click();
    // A changed CRC box is overwritten by the computed CRC when the message is sent.
    type(11, QStringLiteral("0"));
    generator.cmd_SendErrMsg_Click();
    EXPECT_EQ(line().lastWritten(), kDefaultMessage) << "the CRC boxes are not read";
    EXPECT_EQ((QStringList{view.fields[11], view.fields[12], view.fields[13], view.fields[14]}),
        (QStringList{"D", "7", "A", "F"}));
}

TEST_F(WrongMessageGeneratorTest, AWrongCrcIsFourRandomDigitsDrawnAfterOneSeed)
{
    // Error check 0 replaces the CRC with random digits.
    generator.chk_IPMsgErr_Click(0, true);
    for (const int digit : {3, 1, 9, 5}) {
        // The scripted draws are returned in this order.
        fakes.random.willDraw(digit);
    }
    generator.cmd_SendErrMsg_Click();
    EXPECT_EQ(line().lastWritten(),
        QByteArray("\r\x01"
                   "000010000"
                   "3195\n"));
    EXPECT_EQ((QStringList{view.fields[11], view.fields[12], view.fields[13], view.fields[14]}),
        (QStringList{"3", "1", "9", "5"}));
    // The source is seeded once per send, then drawn once in 1..9 for each digit, so a wrong CRC
    // never holds a 0.
    EXPECT_EQ(fakes.random.calls(), (QStringList{"seed", "1..9", "1..9", "1..9", "1..9"}));
}

TEST_F(WrongMessageGeneratorTest, WrongCrcDigitsAreIndependentOfEachOther)
{
    // The program's own random source, seeded from the test's clock: a user sends every second
    // and a half.
    QtRandomSource clockSeeded(fakes.clock);
    // These services use the program's random source in place of the scripted one.
    ToolServices seeded = fakes.services(nullptr, nullptr, nullptr, &clockSeeded);
    RecordingGeneratorView seededView;
    WrongMessageGenerator sender(seeded, seededView);
    sender.Form_Load();
    sender.chk_IPMsgErr_Click(0, true);
    FakeSerialLine& senderLine = *fakes.lines.lastLine();
    // The second generator's reply timer, created after the fixture's two timers.
    FakeTimer& senderReplyTimer = *fakes.timers.timer(2);
    QSet<QByteArray> crcs;
    int mixed = 0; // sends whose four digits are not all the same
    for (int send = 0; send < 100; ++send) {
        // Moving the clock between sends changes the seed each time.
        fakes.clock.advance(1500);
        sender.cmd_SendErrMsg_Click();
        // The CRC starts at offset 11: one start byte, one type byte, one slave character, then
        // eight characters of data ID and data.
        const QByteArray crc = senderLine.lastWritten().mid(11, 4);
        for (const char digit : crc) {
            ASSERT_TRUE(digit >= '1' && digit <= '9') << crc.constData();
        }
        crcs.insert(crc);
        // Counts the sends whose four digits are not all equal to the first one.
        mixed += crc.count(crc.at(0)) < 4 ? 1 : 0;
        // Ends the wait so the next send is not refused.
        senderReplyTimer.fire();
    }
    EXPECT_GT(crcs.size(), 9) << "nine CRCs are all that four equal digits can make";
    // More than 90 of the 100 sends must mix their digits.
    EXPECT_GT(mixed, 90);
}

TEST_F(WrongMessageGeneratorTest, AWrongCrcThatIsTheRightOneIsDrawnAgain)
{
    // Data ID 002A: the right CRC is 4169, all digits.
    type(5, QStringLiteral("2"));
    type(6, QStringLiteral("A"));
    generator.chk_IPMsgErr_Click(0, true);
    // The first four draws give exactly the right CRC, so the generator draws four more.
    for (const int digit : {4, 1, 6, 9, 1, 1, 1, 2}) {
        fakes.random.willDraw(digit);
    }
    generator.cmd_SendErrMsg_Click();
    EXPECT_EQ(line().lastWritten(),
        QByteArray("\r\x01"
                   "0002A0000"
                   "1112\n"));

    // A generator that keeps drawing the right digits gets its last digit moved on.
    replyTimer().fire();
    // All thirty-two draws give the right CRC.
    for (int i = 0; i < 8; ++i) {
        for (const int digit : {4, 1, 6, 9}) {
            fakes.random.willDraw(digit);
        }
    }
    generator.cmd_SendErrMsg_Click();
    EXPECT_EQ(line().lastWritten(),
        QByteArray("\r\x01"
                   "0002A0000"
                   "4161\n"));
}

TEST_F(WrongMessageGeneratorTest, NonAsciiDataBytesAreSentAndTheDataBoxesShowX)
{
    // Error check 1 puts non-ASCII bytes into the data and gives the data boxes the warning colour
    // at once.
    generator.chk_IPMsgErr_Click(1, true);
    for (int i = 7; i <= 10; ++i) {
        EXPECT_EQ(view.colours[static_cast<size_t>(i)], kFieldWarningColour);
    }
    generator.cmd_SendErrMsg_Click();
    EXPECT_EQ(line().lastWritten(),
        QByteArray("\r\x01"
                   "00001"
                   "\x01\x02\x03\x04"
                   "0026\n"));
    for (int i = 7; i <= 10; ++i) {
        EXPECT_EQ(view.fields[static_cast<size_t>(i)], QStringLiteral("x"));
        EXPECT_EQ(view.colours[static_cast<size_t>(i)], kFieldWarningColour);
    }
    // The CRC boxes show the CRC that went out with those bytes.
    EXPECT_EQ(view.fields[11] + view.fields[12] + view.fields[13] + view.fields[14], QStringLiteral("0026"));

    // Unchecked, the data boxes go back to "0".
    generator.chk_IPMsgErr_Click(1, false);
    for (int i = 7; i <= 10; ++i) {
        EXPECT_EQ(view.fields[static_cast<size_t>(i)], QStringLiteral("0"));
        EXPECT_EQ(view.colours[static_cast<size_t>(i)], kFieldNormalColour);
    }
}

TEST_F(WrongMessageGeneratorTest, FieldsThatCannotBeSentSendNothingAndLeaveThePortClosed)
{
    const struct
    {
        int field;
        const char* text;
    } cases[] = {
        {1, "101"}, // a type above FF is no character
        {0, "FFF"}, {15, "1FF"}, {3, ""}, // nine characters after the start: no CRC can be computed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " = " + c.text);
        // Each case starts from the default boxes.
        generator.cmd_ResetDefault_Click();
        type(c.field, QString::fromLatin1(c.text));
        // Clearing earlier writes and prompts lets each case see only its own send.
        line().clearWritten();
        fakes.prompts.clear();
        generator.cmd_SendErrMsg_Click();
        EXPECT_TRUE(line().written().isEmpty());
        // A message that cannot be built is dropped without any prompt.
        EXPECT_TRUE(fakes.prompts.boxes().isEmpty());
        EXPECT_FALSE(line().isOpen());
        EXPECT_FALSE(replyTimer().isActive());
        EXPECT_EQ(view.tx, kTxLitColour) << "the send lamp was lit before the message failed";
    }
    // The next good message goes out.
    generator.cmd_ResetDefault_Click();
    // The failed sends left nothing waiting, so this send is not refused.
    generator.cmd_SendErrMsg_Click();
    EXPECT_EQ(line().written(), QList<QByteArray>{kDefaultMessage});
}

TEST_F(WrongMessageGeneratorTest, FieldValuesAreReadAsLeadingHexDigits)
{
    // Only hex digits are read, and reading stops at the first other character.
    EXPECT_EQ(fieldCharacterCode(QStringLiteral("0D")), 13);
    EXPECT_EQ(fieldCharacterCode(QStringLiteral("0a")), 10);
    EXPECT_EQ(fieldCharacterCode(QStringLiteral("FF")), 255);
    EXPECT_EQ(fieldCharacterCode(QStringLiteral("1G")), 1);
    // Empty or non-hex text counts as 0.
    EXPECT_EQ(fieldCharacterCode(QStringLiteral("")), 0);
    EXPECT_EQ(fieldCharacterCode(QStringLiteral("x")), 0);
    // Values above 255 give no code, and so does a number too long to hold.
    EXPECT_EQ(fieldCharacterCode(QStringLiteral("100")), std::nullopt);
    EXPECT_EQ(fieldCharacterCode(QStringLiteral("FFFFFFFFFFFF")), std::nullopt);

    // A longer type or a lower-case digit goes out as typed.
    type(1, QStringLiteral("8"));
    type(2, QStringLiteral("b"));
    // An empty end box sends byte 0.
    type(15, QStringLiteral(""));
    generator.cmd_SendErrMsg_Click();
    const QByteArray head("\r\x08"
                          "b0001"
                          "0000");
    // The expected CRC comes from crcDigits over everything after the start byte.
    EXPECT_EQ(line().lastWritten(), head + crcDigits(head.mid(1)).value() + QByteArray(1, '\0'));
}

TEST_F(WrongMessageGeneratorTest, BoxColoursFollowTheirTexts)
{
    // Data ID and data boxes keep the normal colour only with one upper-case hex digit; lower
    // case, empty, non-hex and two characters all warn.
    const struct
    {
        int field;
        const char* text;
        int32_t colour;
    } cases[] = {
        {3, "a", kFieldWarningColour},
        {3, "A", kFieldNormalColour},
        {4, "", kFieldWarningColour},
        {5, "x", kFieldWarningColour},
        {6, "F", kFieldNormalColour},
        {10, "9", kFieldNormalColour},
        {7, "AB", kFieldWarningColour},
        {2, "0", kFieldWarningColour}, // start, type, slave and end: any change warns
        {0, "0D", kFieldWarningColour},
        {1, "1", kFieldWarningColour},
        {15, "0A", kFieldWarningColour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " = " + c.text);
        type(c.field, QString::fromLatin1(c.text));
        EXPECT_EQ(view.colours[static_cast<size_t>(c.field)], c.colour);
    }
    // The CRC boxes keep their colour.
    type(12, QStringLiteral("z"));
    EXPECT_EQ(view.colours[12], kFieldNormalColour);

    // Reset gives every box its default text from WrongMessageFields and the normal colour.
    generator.cmd_ResetDefault_Click();
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(view.colours[static_cast<size_t>(i)], kFieldNormalColour);
        EXPECT_EQ(view.fields[static_cast<size_t>(i)],
            QString::fromLatin1(WrongMessageFields.at(static_cast<size_t>(i)).defaultText));
    }

    // Error check 0 gives the CRC boxes the warning colour and disables them; unchecking it
    // restores both.
    generator.chk_IPMsgErr_Click(0, true);
    for (int i = 11; i <= 14; ++i) {
        EXPECT_EQ(view.colours[static_cast<size_t>(i)], kFieldWarningColour);
        EXPECT_FALSE(view.enabled[static_cast<size_t>(i)]);
    }
    generator.chk_IPMsgErr_Click(0, false);
    for (int i = 11; i <= 14; ++i) {
        EXPECT_EQ(view.colours[static_cast<size_t>(i)], kFieldNormalColour);
        EXPECT_TRUE(view.enabled[static_cast<size_t>(i)]);
    }
    // IsHexDigit accepts upper-case digits only, matching the box colours.
    EXPECT_TRUE(WrongMessageGenerator::IsHexDigit(QStringLiteral("0")));
    EXPECT_FALSE(WrongMessageGenerator::IsHexDigit(QStringLiteral("G")));
    EXPECT_FALSE(WrongMessageGenerator::IsHexDigit(QStringLiteral("f")));
}

TEST_F(WrongMessageGeneratorTest, AReplyIsSplitIntoSixteenBoxesWithItsKind)
{
    generator.cmd_SendErrMsg_Click();
    // A well-formed frame of type 11, followed by bytes beyond the sixteen that are shown.
    const QByteArray answer = orlexTestFrame(0x11, "000011234");
    line().feed(answer + "extra");
    // Start, type and end are shown in hex; every other byte is shown as its character.
    EXPECT_EQ(view.replyTexts(),
        (QStringList{"0D", "11", "0", "0", "0", "0", "1", "1", "2", "3", "4", "4", "E", "3", "A", "0A"}));
    // Each tooltip gives its byte in hex.
    EXPECT_EQ(view.tooltips[0], QStringLiteral("Hex 0D"));
    EXPECT_EQ(view.tooltips[6], QStringLiteral("Hex 31"));
    EXPECT_EQ(view.status, QStringLiteral("Read Acknowledge"));
    // The returned-data box keeps everything received, including the extra bytes.
    EXPECT_EQ(view.returned, QString::fromLatin1(answer + "extra"));
    // A reply ends the wait: the port closes, the reply timer stops and the receive lamp lights.
    EXPECT_FALSE(line().isOpen());
    EXPECT_FALSE(replyTimer().isActive());
    EXPECT_EQ(view.rx, kRxLitColour);
    // The lamp timer turns both lamps back to idle, then stops.
    EXPECT_TRUE(lampTimer().isActive());
    lampTimer().fire();
    EXPECT_EQ(view.tx, kTxIdleColour);
    EXPECT_EQ(view.rx, kRxIdleColour);
    EXPECT_FALSE(lampTimer().isActive());

    // Nothing of a reply is checked: a wrong CRC and a type 05 are shown as they came.
    generator.cmd_SendErrMsg_Click();
    line().feed(QByteArray("\r\x05"
                           "0zzzz"
                           "\xE9\x01"
                           "00"
                           "0000\n"));
    EXPECT_EQ(view.replies[1], QStringLiteral("05"));
    // Byte E9 is shown as its Latin-1 character.
    EXPECT_EQ(view.replies[7], QStringLiteral("\u00E9"));
    EXPECT_EQ(view.tooltips[8], QStringLiteral("Hex 01"));
    // Type 05 has no status text, so the status is blank.
    EXPECT_EQ(view.status, QString());
}

TEST_F(WrongMessageGeneratorTest, StatusTexts)
{
    const struct
    {
        const char* type;
        const char* status;
    } cases[] = {{"11", "Read Acknowledge"}, {"21", "Corrupted Message"}, {"41", "Parameter outside range"},
        {"61", "Unknown Data ID"}, {"91", "Write Acknowledge"}, {"05", ""}, {"A1", ""}, {"", ""}};
    for (const auto& c : cases) {
        // Only the five listed types have texts; any other type, and empty text, give an empty
        // status.
        EXPECT_EQ(WrongMessageGenerator::ReplyStatusText(QString::fromLatin1(c.type)), QString::fromLatin1(c.status))
            << c.type;
    }
}

TEST_F(WrongMessageGeneratorTest, NoReplyInASecondClosesThePortAndSaysSo)
{
    generator.cmd_SendErrMsg_Click();
    // The timer has to be running after a send for the timeout to happen.
    ASSERT_TRUE(replyTimer().fire());
    EXPECT_FALSE(line().isOpen());
    ASSERT_EQ(fakes.prompts.messages().size(), 1);
    EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("No Response"));
    EXPECT_EQ(fakes.prompts.lastMessage().title, QStringLiteral("Communication Problem"));
    EXPECT_EQ(fakes.prompts.lastMessage().icon, MsgIcon::Critical);
    // A timeout clears every reply box.
    for (const QString& box : view.replies) {
        EXPECT_EQ(box, QString());
    }
    generator.cmd_SendErrMsg_Click();
    // The next send goes out, so the timeout ended the wait.
    EXPECT_EQ(line().written().size(), 2);
}

TEST_F(WrongMessageGeneratorTest, ASecondSendWhileWaitingIsRefusedAndTheFirstGoesOn)
{
    generator.cmd_SendErrMsg_Click();
    // The lamp is set back by hand, so that a relit lamp would show.
    view.tx = kTxIdleColour;
    generator.cmd_SendErrMsg_Click();
    ASSERT_EQ(fakes.prompts.messages().size(), 1);
    EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("Stop Communication First"));
    EXPECT_EQ(fakes.prompts.lastMessage().title, QStringLiteral("Communication Error"));
    EXPECT_EQ(fakes.prompts.lastMessage().icon, MsgIcon::Critical);
    EXPECT_EQ(line().written().size(), 1);
    EXPECT_EQ(view.tx, kTxIdleColour) << "the refused send lights nothing";
    // The first send still takes its reply.
    line().feed(orlexTestFrame(0x91, "000010000"));
    EXPECT_EQ(view.status, QStringLiteral("Write Acknowledge"));
}

TEST_F(WrongMessageGeneratorTest, APortThatDoesNotOpenIsReportedAndTheNextSendWorks)
{
    // An occupied port gives the same prompt as sending while waiting.
    line().failNextOpens(OpenResult::Occupied, ErrPortAlreadyOpen);
    generator.cmd_SendErrMsg_Click();
    EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("Stop Communication First"));
    line().failNextOpens(OpenResult::Failed, ErrInvalidPortNumber);
    generator.cmd_SendErrMsg_Click();
    // Other failures show the error number and its text.
    EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("Error : 8002 Invalid port number"));
    EXPECT_EQ(fakes.prompts.lastMessage().title, QStringLiteral("Error Occured"));
    EXPECT_EQ(fakes.prompts.messages().size(), 2);
    // Neither failure wrote anything or started waiting.
    EXPECT_TRUE(line().written().isEmpty());
    EXPECT_FALSE(replyTimer().isActive());

    // Clears the scripted failures.
    line().failNextOpens(OpenResult::Opened, 0);
    generator.cmd_SendErrMsg_Click();
    EXPECT_EQ(line().written(), QList<QByteArray>{kDefaultMessage});
}

TEST_F(WrongMessageGeneratorTest, AMissingStoredPortIsNoPort)
{
    // The stored port text " 3.5 " opens port 4.
    fakes.settings.setValue(QStringLiteral("Communication"), QStringLiteral("Commport"), QStringLiteral(" 3.5 "));
    generator.cmd_SendErrMsg_Click();
    EXPECT_EQ(line().portNumber(), 4);
    // With no stored port, the send uses port 0.
    ToolServicesFakes bare;
    ToolServices s = bare.services();
    RecordingGeneratorView v;
    WrongMessageGenerator g(s, v);
    g.Form_Load();
    g.cmd_SendErrMsg_Click();
    EXPECT_EQ(bare.lines.lastLine()->portNumber(), 0);
}

TEST_F(WrongMessageGeneratorTest, ReleaseDropsAnOutstandingSend)
{
    generator.cmd_SendErrMsg_Click();
    // release() closes the port, stops the reply timer and puts the send lamp out.
    generator.release();
    EXPECT_FALSE(line().isOpen());
    EXPECT_FALSE(replyTimer().isActive());
    EXPECT_EQ(view.tx, kTxIdleColour);
    // A late timeout after release shows no prompt.
    replyTimer().start(1000);
    replyTimer().fire();
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());
    // Sending works again after release.
    generator.cmd_SendErrMsg_Click();
    EXPECT_EQ(line().written().size(), 2);
}
