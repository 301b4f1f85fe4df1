#include "platform/conversions.h"
#include "service/slave_scan.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/tool_services_fakes.h"

#include <QMap>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The scan's window as a test sees it: the last text and colour of every box.
class RecordingScanView : public SlaveScanView
{
public:
    void setCellText(int16_t row, ScanColumn column, const QString& text) override { texts[{row, column}] = text; }
    void setCellColour(int16_t row, ScanColumn column, int32_t colour) override { colours[{row, column}] = colour; }

    QString text(int16_t row, ScanColumn column) const { return texts.value({row, column}, QStringLiteral(" ")); }
    int32_t colour(int16_t row, ScanColumn column) const { return colours.value({row, column}, kScanIdleColour); }

    QMap<std::pair<int16_t, ScanColumn>, QString> texts;
    QMap<std::pair<int16_t, ScanColumn>, int32_t> colours;
};

// A reply from `slave` with kind and class in `type`, the data ID and the data word.
QByteArray reply(uint8_t type, char slave, uint16_t dataId, uint16_t data)
{
    return orlexTestFrame(type, QByteArray(1, slave) + hexField(dataId, 4).toLatin1() + hexField(data, 4).toLatin1());
}

// The tools' fakes with COM 2 in the options.
struct OnComTwo : ToolServicesFakes
{
    OnComTwo() { options.ComPortNumber = QStringLiteral("2"); }
};

class SlaveScanTest : public ::testing::Test
{
protected:
    SlaveScanTest()
        : services(fakes.services())
        , scan(services, view)
    {}

    FakeSerialLine& line() const { return *fakes.lines.line(0); }
    FakeTimer& timer() const { return *fakes.timers.timer(0); }

    // The question now outstanding, as (address, data ID) from the last frame written.
    std::pair<char, QByteArray> asked() const
    {
        const QByteArray frame = line().lastWritten();
        return {frame.at(2), frame.mid(3, 4)};
    }

    // Answers the outstanding question with a read acknowledge of `data`.
    void acknowledge(uint16_t data)
    {
        const QByteArray frame = line().lastWritten();
        const auto type = static_cast<uint8_t>(0x10 | frame.at(1));
        line().feed(reply(type, frame.at(2), frame.mid(3, 4).toUShort(nullptr, 16), data));
    }

    // Lets addresses go unanswered until `address` is asked.
    void missUntil(char address)
    {
        for (int i = 0; i < 40 && asked().first != address; ++i) {
            timer().fire();
        }
        ASSERT_EQ(asked().first, address);
    }

    OnComTwo fakes;
    ToolServices services;
    RecordingScanView view;
    SlaveScan scan;
};

} // namespace

TEST_F(SlaveScanTest, AsksTheFiveQuestionsOnTheOptionsPortWithAFrameEach)
{
    fakes.settings.setValue(QStringLiteral("Communication"), QStringLiteral("Baudrate"), QStringLiteral("3"));
    SlaveScan own(services, view);
    FakeSerialLine& ownLine = *fakes.lines.lastLine();
    EXPECT_EQ(ownLine.portNumber(), 2);
    EXPECT_EQ(ownLine.lineSettings(), (LineSettings{9600, 'N', 8, 1}));
    EXPECT_EQ(ownLine.receiveThreshold(), 16);
    own.stop();

    scan.Form_Load();
    // Question 0 to address 0, with the reply timer armed for it.
    EXPECT_EQ(line().written(),
        QList<QByteArray>{QByteArray("\r\x01"
                                     "0003D0000279E\n")});
    EXPECT_TRUE(timer().isActive());
    EXPECT_EQ(timer().interval(), 2500);
    EXPECT_TRUE(view.colours.isEmpty()) << "the first question's box is not highlighted";

    missUntil('3');
    acknowledge(0x0201);
    EXPECT_EQ(line().lastWritten(),
        QByteArray("\r\x01"
                   "314D900003DEE\n"));

    missUntil('F');
    for (int question = 0; question < 4; ++question) {
        acknowledge(0x0105);
    }
    EXPECT_EQ(line().lastWritten(),
        QByteArray("\r\x02"
                   "F00A40000B458\n"));
}

TEST_F(SlaveScanTest, AnAcknowledgedAddressIsAskedAllFiveQuestionsAndAfterFComesZero)
{
    scan.Form_Load();
    missUntil('E');
    acknowledge(0x0201);
    QList<QByteArray> ids;
    for (int question = 1; question <= 4; ++question) {
        ASSERT_EQ(asked().first, 'E');
        ids.append(asked().second);
        acknowledge(0x0100);
    }
    EXPECT_EQ(ids, (QList<QByteArray>{"14D9", "0098", "0504", "00A4"}));
    EXPECT_EQ(asked(), std::make_pair('F', QByteArray("003D")));
    timer().fire();
    EXPECT_EQ(asked(), std::make_pair('0', QByteArray("003D")));
    EXPECT_EQ(scan.ScanRow, 0);
}

TEST_F(SlaveScanTest, ShowsTypeAndVersionsFromTheReplies)
{
    scan.Form_Load();
    missUntil('5');
    const struct
    {
        uint16_t data;
        ScanColumn column;
        const char* text;
    } answers[] = {
        {0x0201, ScanColumn::Type, "Q5101AM"},
        {0x04D2, ScanColumn::Type, "Q5101AM1234"},
        {0x0105, ScanColumn::LuP, "1.05"},
        {0x027B, ScanColumn::HuP, "2.23"},
        {0x0A00, ScanColumn::EEPROM, "10.00"},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.text);
        acknowledge(a.data);
        EXPECT_EQ(view.text(5, a.column), QString::fromLatin1(a.text));
    }
    // The next round: the model code is read again, the OS number stays until asked.
    missUntil('5');
    acknowledge(0x0E03);
    EXPECT_EQ(view.text(5, ScanColumn::Type), QStringLiteral("Q5105BD1234"));
    acknowledge(0xFFFF);
    EXPECT_EQ(view.text(5, ScanColumn::Type), QStringLiteral("Q5105BD65535"));
    EXPECT_EQ(scan.OsNumberPartA[5], QStringLiteral("Q5105BD"));
    EXPECT_EQ(scan.OsNumberPartB[5], QStringLiteral("65535"));
}

TEST_F(SlaveScanTest, VersionTexts)
{
    EXPECT_EQ(scanVersionText(1, 5), QStringLiteral("1.05"));
    EXPECT_EQ(scanVersionText(2, 123), QStringLiteral("2.23"));
    EXPECT_EQ(scanVersionText(0, 0), QStringLiteral("0.00"));
    EXPECT_EQ(scanVersionText(255, 99), QStringLiteral("255.99"));
}

TEST_F(SlaveScanTest, AReplyIsCreditedToTheCurrentAddressAndQuestionWhateverItCarries)
{
    scan.Form_Load();
    missUntil('4');
    line().feed(reply(0x11, '9', 0x1234, 0x0102));
    EXPECT_EQ(view.text(4, ScanColumn::Type), QStringLiteral("Q5104A"));
    EXPECT_EQ(view.text(9, ScanColumn::Type), QStringLiteral(" "));
    EXPECT_EQ(asked(), std::make_pair('4', QByteArray("14D9")));
}

TEST_F(SlaveScanTest, RepliesThatFailOrRefuse)
{
    const struct
    {
        const char* name;
        QByteArray frame; // the reply to question 0
        const char* type; // the Type box after it
        bool present; // then asked question 1
    } cases[] = {
        {"lower-case CRC",
            QByteArray("\r\x11"
                       "7003D0201") +
                reply(0x11, '7', 0x003D, 0x0201).mid(11, 4).toLower() + '\n',
            "err", false},
        {"garbage",
            QByteArray("\r\x11"
                       "7zz3D02010000\n"),
            "err", false},
        {"unknown data ID", reply(0x61, '7', 0x003D, 0), "", true},
        {"corrupted message", reply(0x21, '7', 0x003D, 0), "keep", false},
        {"out of range", reply(0x41, '7', 0x003D, 0), "keep", false},
        {"write acknowledge", reply(0x91, '7', 0x003D, 0), "keep", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolServicesFakes f;
        ToolServices s = f.services();
        RecordingScanView v;
        SlaveScan sc(s, v);
        sc.Form_Load();
        FakeSerialLine& l = *f.lines.lastLine();
        for (int i = 0; i < 7; ++i) {
            f.timers.lastTimer()->fire();
        }
        ASSERT_EQ(l.lastWritten().at(2), '7');
        v.texts[{7, ScanColumn::Type}] = QStringLiteral("keep");
        v.texts[{7, ScanColumn::LuP}] = QStringLiteral("1.00");
        l.feed(c.frame);
        EXPECT_EQ(v.text(7, ScanColumn::Type), QString::fromLatin1(c.type));
        EXPECT_EQ(sc.SlavePresent[7], c.present);
        if (c.present) {
            EXPECT_EQ(l.lastWritten().mid(2, 5), QByteArray("714D9"));
        } else {
            EXPECT_EQ(l.lastWritten().mid(2, 5), QByteArray("8003D"));
        }
        const bool failedCheck = QByteArray(c.type) == "err";
        EXPECT_EQ(v.text(7, ScanColumn::LuP), failedCheck ? QString() : QStringLiteral("1.00"));
    }
}

TEST_F(SlaveScanTest, AFailedCheckOfALaterQuestionEmptiesTheVersionsAndKeepsTheType)
{
    scan.Form_Load();
    acknowledge(0x0201);
    acknowledge(0x0001);
    acknowledge(0x0105);
    ASSERT_EQ(view.text(0, ScanColumn::LuP), QStringLiteral("1.05"));
    line().feed(QByteArray("\r\x12"
                           "0050401020000\n"));
    EXPECT_EQ(view.text(0, ScanColumn::Type), QStringLiteral("Q5101AM1"));
    EXPECT_EQ(view.text(0, ScanColumn::LuP), QString());
    EXPECT_FALSE(scan.SlavePresent[0]);
    EXPECT_EQ(asked(), std::make_pair('1', QByteArray("003D")));
}

TEST_F(SlaveScanTest, APresentAddressGetsASecondTryAndAnAbsentOneNone)
{
    scan.Form_Load();
    acknowledge(0x0201);
    acknowledge(0x04D2);
    acknowledge(0x0105);
    ASSERT_EQ(asked(), std::make_pair('0', QByteArray("0504")));

    // One miss: the same question again, and an answer then goes on normally.
    timer().fire();
    EXPECT_EQ(asked(), std::make_pair('0', QByteArray("0504")));
    EXPECT_EQ(view.text(0, ScanColumn::Type), QStringLiteral("Q5101AM1234"));
    acknowledge(0x0203);
    EXPECT_EQ(view.text(0, ScanColumn::HuP), QStringLiteral("2.03"));
    ASSERT_EQ(asked(), std::make_pair('0', QByteArray("00A4")));

    // Two misses: the row shows "-" and empty versions, and the next address is asked.
    timer().fire();
    EXPECT_EQ(asked(), std::make_pair('0', QByteArray("00A4")));
    timer().fire();
    EXPECT_EQ(view.text(0, ScanColumn::Type), QStringLiteral("-"));
    for (const ScanColumn c : {ScanColumn::LuP, ScanColumn::HuP, ScanColumn::EEPROM}) {
        EXPECT_EQ(view.text(0, c), QString());
    }
    EXPECT_FALSE(scan.SlavePresent[0]);
    EXPECT_EQ(asked(), std::make_pair('1', QByteArray("003D")));

    // An absent address: "-" after one miss.
    timer().fire();
    EXPECT_EQ(view.text(1, ScanColumn::Type), QStringLiteral("-"));
    EXPECT_EQ(asked(), std::make_pair('2', QByteArray("003D")));
}

TEST_F(SlaveScanTest, ThePortIsReopenedForEveryQuestionAndTheAskingBoxIsYellow)
{
    scan.Form_Load();
    EXPECT_EQ(line().openCount(), 1);
    acknowledge(0x0201);
    EXPECT_EQ(line().openCount(), 2);
    EXPECT_EQ(line().closeCount(), 1);
    EXPECT_EQ(view.colour(0, ScanColumn::Type), kScanAskingColour);
    acknowledge(0x0001);
    EXPECT_EQ(view.colour(0, ScanColumn::Type), kScanIdleColour);
    EXPECT_EQ(view.colour(0, ScanColumn::LuP), kScanAskingColour);
    acknowledge(0x0001);
    EXPECT_EQ(view.colour(0, ScanColumn::HuP), kScanAskingColour);
    acknowledge(0x0001);
    EXPECT_EQ(view.colour(0, ScanColumn::EEPROM), kScanAskingColour);
    timer().fire();
    timer().fire();
    EXPECT_EQ(view.colour(0, ScanColumn::EEPROM), kScanIdleColour);
    EXPECT_EQ(view.colour(1, ScanColumn::Type), kScanAskingColour);
    // A time-out closes the port; the next question opens it again.
    EXPECT_EQ(line().openCount(), line().closeCount() + 1);
    EXPECT_TRUE(line().isOpen());

    // A late reply to an earlier question went with the closed port; half a frame is no reply.
    line().feed(QByteArray("\r\x11"
                           "1003D"));
    EXPECT_EQ(asked(), std::make_pair('1', QByteArray("003D")));
    EXPECT_EQ(view.text(1, ScanColumn::Type), QStringLiteral(" "));
}

TEST_F(SlaveScanTest, APortThatDoesNotOpenIsReportedOnceAndTriedAgainAtTheInterval)
{
    line().failNextOpens(OpenResult::Occupied, ErrPortAlreadyOpen);
    scan.Form_Load();
    ASSERT_EQ(fakes.prompts.messages().size(), 1);
    const ShownBox box = fakes.prompts.lastMessage();
    EXPECT_EQ(box.text, QStringLiteral("Communication port 2 occupied.\r\nStop communication and try again."));
    EXPECT_EQ(box.title, QStringLiteral("Communication Error"));
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_TRUE(line().written().isEmpty());
    EXPECT_TRUE(timer().isActive()) << "the scan must not stand still";

    // Every interval the next address is tried, without another box.
    for (int i = 0; i < 3; ++i) {
        timer().fire();
    }
    EXPECT_EQ(fakes.prompts.messages().size(), 1);
    EXPECT_EQ(view.text(0, ScanColumn::Type), QStringLiteral("-"));
    EXPECT_EQ(scan.ScanRow, 3);
    EXPECT_TRUE(timer().isActive());

    // Once the port is free the scan talks again; a later failure of another kind is told.
    line().failNextOpens(OpenResult::Opened, 0);
    timer().fire();
    EXPECT_EQ(asked(), std::make_pair('4', QByteArray("003D")));
    line().failNextOpens(OpenResult::Failed, ErrPermissionDenied);
    timer().fire();
    ASSERT_EQ(fakes.prompts.messages().size(), 2);
    EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("Error : 70 Permission denied"));
    EXPECT_EQ(fakes.prompts.lastMessage().title, QStringLiteral("Error Occured"));
    EXPECT_EQ(fakes.prompts.lastMessage().icon, MsgIcon::Critical);
    EXPECT_EQ(fakes.prompts.beeps(), 1);
    EXPECT_TRUE(timer().isActive());
}

TEST_F(SlaveScanTest, StopReleasesThePortAndIgnoresWhatComesAfter)
{
    scan.Form_Load();
    scan.stop();
    EXPECT_FALSE(line().isOpen());
    EXPECT_FALSE(timer().isActive());
    const int written = static_cast<int>(line().written().size());
    ASSERT_EQ(line().open(), OpenResult::Opened);
    line().feed(reply(0x11, '0', 0x003D, 0x0201));
    timer().start(1);
    timer().fire();
    EXPECT_EQ(line().written().size(), written);
    EXPECT_TRUE(view.texts.isEmpty());
}

namespace {

// How the scan finds out that its adapter was pulled: the line reports it while a question is
// out, or the open before the next question finds no device.
enum class LossFound
{
    ByTheLine,
    ByAnOpen,
    // The port goes while a question is outstanding and the line does not tell: the open at the
    // tick that ends the reply time finds it gone.
    AtTheTick,
};

class SlaveScanPortLossTest : public SlaveScanTest, public ::testing::WithParamInterface<LossFound>
{
protected:
    // Controllers at these addresses answer every question; the others stay silent.
    static constexpr std::array<int16_t, 4> kPresent{0, 3, 0xA, 0xC};

    static bool present(char address)
    {
        const int16_t row = static_cast<int16_t>(QString(QChar::fromLatin1(address)).toInt(nullptr, 16));
        return std::find(kPresent.begin(), kPresent.end(), row) != kPresent.end();
    }

    // Answers as the bus would until `address` is asked question 0.
    void runUntil(char address)
    {
        for (int i = 0; i < 100 && asked() != std::make_pair(address, QByteArray("003D")); ++i) {
            if (present(asked().first)) {
                acknowledge(0x0201);
            } else {
                timer().fire();
            }
        }
        ASSERT_EQ(asked(), std::make_pair(address, QByteArray("003D")));
    }

    // The next open finds no device; the line closes itself and tells when `byTheLine`.
    void pullAdapter(bool byTheLine)
    {
        line().failNextOpens(OpenResult::Failed, ErrInvalidPortNumber);
        if (byTheLine) {
            line().close();
            line().raiseLineError(LineError::DeviceLost);
        }
    }
};

} // namespace

// Controllers at 0, 3, A and C were found when the adapter is pulled in the middle of address
// 3's questions: while the port is gone the scan neither sends nor steps nor marks any row, however
// long it is left, and once the port is back it asks the question it stood at.
TEST_P(SlaveScanPortLossTest, WhileThePortIsGoneTheScanStandsStillAndGoesOnWhereItStoodWhenItIsBack)
{
    scan.Form_Load();
    // A whole round, and address 3 answers its first two questions of the next.
    runUntil('F');
    runUntil('3');
    acknowledge(0x0201);
    if (GetParam() == LossFound::ByAnOpen) {
        // The reply comes; the open for the next question finds no device.
        pullAdapter(false);
    }
    acknowledge(0x0201);
    if (GetParam() == LossFound::ByTheLine) {
        ASSERT_EQ(asked(), std::make_pair('3', QByteArray("0098")));
        pullAdapter(true);
    }
    if (GetParam() == LossFound::AtTheTick) {
        ASSERT_EQ(asked(), std::make_pair('3', QByteArray("0098")));
        pullAdapter(false);
        ASSERT_TRUE(timer().fire());
    }
    ASSERT_EQ(fakes.prompts.messages().size(), 1);
    EXPECT_EQ(fakes.prompts.lastMessage().text,
        QStringLiteral("Communication port 2 is no longer available.\r\nThe scan goes on when the port is back."));
    EXPECT_EQ(fakes.prompts.lastMessage().title, QStringLiteral("Communication Error"));
    const auto texts = view.texts;
    const auto colours = view.colours;
    const qsizetype written = line().written().size();

    // A minute without the port.
    for (int tick = 0; tick < 24; ++tick) {
        ASSERT_TRUE(timer().fire()) << "the scan keeps trying the port at its interval";
    }
    EXPECT_EQ(line().written().size(), written);
    EXPECT_EQ(view.texts, texts);
    EXPECT_EQ(view.colours, colours);
    for (const int16_t address : kPresent) {
        EXPECT_EQ(view.text(address, ScanColumn::Type), QStringLiteral("Q5101AM513")) << address;
        EXPECT_TRUE(scan.SlavePresent.at(static_cast<size_t>(address))) << address;
    }
    EXPECT_EQ(scan.ScanRow, 3);
    EXPECT_EQ(scan.ScanQuestion, 2);
    EXPECT_EQ(scan.ScanTimeouts, 0) << "the silence while the port is gone spends no try";
    EXPECT_EQ(fakes.prompts.messages().size(), 1);

    // The adapter is plugged in again: the scan asks address 3 its LuP version and goes on.
    line().failNextOpens(OpenResult::Opened, 0);
    ASSERT_TRUE(timer().fire());
    EXPECT_EQ(line().written().size(), written + 1);
    EXPECT_EQ(asked(), std::make_pair('3', QByteArray("0098")));
    acknowledge(0x0105);
    EXPECT_EQ(view.text(3, ScanColumn::LuP), QStringLiteral("1.05"));
    EXPECT_EQ(asked(), std::make_pair('3', QByteArray("0504")));
    EXPECT_EQ(fakes.prompts.messages().size(), 1);

    // A second loss is told again.
    pullAdapter(true);
    timer().fire();
    EXPECT_EQ(fakes.prompts.messages().size(), 2);
    EXPECT_EQ(asked(), std::make_pair('3', QByteArray("0504")));
}

INSTANTIATE_TEST_SUITE_P(EitherWay, SlaveScanPortLossTest,
    ::testing::Values(LossFound::ByTheLine, LossFound::ByAnOpen, LossFound::AtTheTick),
    [](const ::testing::TestParamInfo<LossFound>& info) {
        switch (info.param) {
        case LossFound::ByTheLine:
            return std::string("ByTheLine");
        case LossFound::ByAnOpen:
            return std::string("ByAnOpen");
        case LossFound::AtTheTick:
            break;
        }
        return std::string("AtTheTick");
    });
