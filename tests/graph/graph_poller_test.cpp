#include "graph/graph_poller.h"
#include "graph/graphic.h"
#include "tests/support/recording_graph_poller_view.h"
#include "tests/support/tool_services_fakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Frames with CRCs worked out by hand (CRC-16/XMODEM of the 10 characters from the type byte
// on), so the poller is checked against the bus rather than against the frame code.
const QByteArray kStatusRequest("\r\x01"
                                "000010000D7AF\n");
const QByteArray kItem0Slave0("\r\x04"
                              "000F10000DDA2\n");
const QByteArray kItem0Slave10("\r\x04"
                               "A00F100009D5A\n");
const QByteArray kTestModeOn100("\r\x81"
                                "0000EFF64427D\n");
const QByteArray kTestModeOff("\r\x81"
                              "0000E0000A71B\n");
const QByteArray kMaskedRequest("\r\x04"
                                "FF0F12345346F\n");

// The graph's store with its presets and a poller on fake services: COM 3, baud index 2.
class GraphPollerTest : public ::testing::Test
{
protected:
    GraphPollerTest()
    {
        fakes.options.ComPortNumber = QStringLiteral("3");
        fakes.settings.setValue(QStringLiteral("Communication"), QStringLiteral("Baudrate"), QStringLiteral("2"));
        store.SetDefaultAttributes();
        poller = std::make_unique<GraphPoller>(services, store, view);
    }

    FakeSerialLine& line() const { return *fakes.lines.lastLine(); }
    FakeTimer& watchdog() const { return *fakes.timers.lastTimer(); }

    void show(int item)
    {
        store.GraphAttributes[static_cast<size_t>(item)].ShowLine = true;
        store.EnsureChannelBuffer(item);
    }
    // The read acknowledge an item's request gets: its class and ID with the data word.
    static QByteArray ackFor(const GraphAttribute& item, uint16_t data)
    {
        return OrlexFrame{static_cast<uint8_t>(0x10 | (item.Class & 7)), '0', static_cast<uint16_t>(item.ID),
            static_cast<uint8_t>(data >> 8), static_cast<uint8_t>(data & 0xFF)}
            .toBytes();
    }
    // Answers the outstanding request for channel PollIndex.
    void answer(uint16_t data)
    {
        ASSERT_GE(poller->PollIndex(), 0);
        line().feed(ackFor(store.GraphAttributes[static_cast<size_t>(poller->PollIndex())], data));
    }
    // The channels of the requests written so far, by their data ID (-1 for the test command).
    std::vector<int> requestedChannels() const
    {
        std::vector<int> channels;
        for (const QByteArray& frame : line().written()) {
            const auto f = OrlexFrame::fromBytes(frame);
            int channel = -2;
            for (int c = 0; c <= Graphic::kChannelBound && f; ++c) {
                if (store.GraphAttributes[static_cast<size_t>(c)].ID == f->dataId &&
                    (c == 100 || store.GraphAttributes[static_cast<size_t>(c)].isShown())) {
                    channel = c;
                }
            }
            channels.push_back(f && f->dataId == GraphPoller::kTestModeId ? -1 : channel);
        }
        return channels;
    }
    const GraphChannelBuffer& samples(int ch) const { return store.GraphChannelSamples[static_cast<size_t>(ch)]; }

    ToolServicesFakes fakes;
    ToolServices services = fakes.services();
    Graphic store;
    RecordingGraphPollerView view;
    std::unique_ptr<GraphPoller> poller;
};

} // namespace

TEST_F(GraphPollerTest, InitComOpensTheToolPortAndAsksTheStatusWord)
{
    EXPECT_FALSE(poller->OrlexCommunication());
    EXPECT_TRUE(line().written().isEmpty());
    poller->InitCom();

    EXPECT_TRUE(poller->OrlexCommunication());
    EXPECT_EQ(line().portNumber(), 3);
    EXPECT_EQ(line().lineSettings(), (LineSettings{4800, 'N', 8, 1}));
    EXPECT_EQ(line().receiveThreshold(), 16);
    EXPECT_TRUE(line().isOpen());
    // Tested by an open and a close, then opened for the first request.
    EXPECT_EQ(line().openCount(), 2);
    EXPECT_EQ(line().written(), QList<QByteArray>{kStatusRequest});
    EXPECT_EQ(poller->PollIndex(), 100);
    EXPECT_TRUE(watchdog().isActive());
    EXPECT_EQ(watchdog().interval(), 2000);
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());
}

TEST_F(GraphPollerTest, RequestFramesCarryTheItemsFieldsMasked)
{
    GraphAttribute item = store.GraphAttributes[0];
    EXPECT_EQ(GraphPoller::readRequest(item), kItem0Slave0);
    item.SlaveAddress = 10;
    EXPECT_EQ(GraphPoller::readRequest(item), kItem0Slave10);
    EXPECT_EQ(GraphPoller::readRequest(store.GraphAttributes[100]), kStatusRequest);
    // Class 0x0C is sent as class 4 in a read; ID and Data keep their low 16 bits.
    item.Class = 0x0C;
    item.SlaveAddress = 15;
    item.ID = 0x1F0F1;
    item.Data = 0x7F12345;
    EXPECT_EQ(GraphPoller::readRequest(item), kMaskedRequest);

    EXPECT_EQ(GraphPoller::TestModeCommand(true, 100), kTestModeOn100);
    EXPECT_EQ(GraphPoller::TestModeCommand(false, 100), kTestModeOff);
}

TEST_F(GraphPollerTest, EachCycleAsksTheShownChannelsAndThenTheStatusWord)
{
    poller->InitCom();
    for (int n = 0; n < 3; ++n) {
        answer(0x0301);
    }
    EXPECT_EQ(requestedChannels(), (std::vector<int>{100, 100, 100, 100}));

    show(7);
    show(3);
    store.GraphAttributes[3].ShowLine = false;
    store.GraphAttributes[3].ShowCaption = true; // a listed item is polled as well
    line().clearWritten();
    poller->SetCommunication(false);
    poller->SetCommunication(true);
    for (int n = 0; n < 6; ++n) {
        answer(0x1900);
    }
    EXPECT_EQ(requestedChannels(), (std::vector<int>{3, 7, 100, 3, 7, 100, 3}));
}

TEST_F(GraphPollerTest, AReadAcknowledgeIsStoredWithTheClocksSecond)
{
    show(30);
    poller->InitCom();
    ASSERT_EQ(poller->PollIndex(), 30);
    answer(0x1900);
    ASSERT_EQ(samples(30).count(), 1);
    EXPECT_EQ(samples(30).at(Graphic::kNewest), (GraphSample{0x1900, graphNow(fakes.clock)}));
    EXPECT_FLOAT_EQ(store.GetValueAtCursor(30, kNoGraphTime), 2.5F);
    answer(0x0301);
    EXPECT_EQ(samples(100).newestTime(), graphNow(fakes.clock));

    // Within the same second the next cycle's replies store nothing.
    answer(0x2000);
    answer(0x0000);
    EXPECT_EQ(samples(30).count(), 1);
    EXPECT_EQ(samples(100).count(), 1);
    fakes.clock.advance(1000);
    answer(0x2000);
    EXPECT_EQ(samples(30).count(), 2);
    EXPECT_EQ(store.LastMeasurementTime, graphNow(fakes.clock));
}

TEST_F(GraphPollerTest, SamplesFollowASetClockAndANewZoneWithoutReadingTheZoneForEveryReply)
{
    show(30);
    poller->InitCom();
    answer(0x0100);
    answer(0x0000);
    for (int second = 1; second <= 3; ++second) {
        fakes.clock.advance(1000);
        const int zoneReads = fakes.clock.zoneReads();
        answer(0x0100 + second);
        answer(0x0000);
        EXPECT_EQ(fakes.clock.zoneReads(), zoneReads);
        EXPECT_EQ(samples(30).newestTime(), toGraphTime(QDate(2017, 3, 3), QTime(14, 5, second)));
    }

    // The clock is set: the next sample has the new time.
    fakes.clock.set(QDateTime(QDate(2017, 3, 3), QTime(9, 30, 0)));
    answer(0x0200);
    answer(0x0000);
    EXPECT_EQ(samples(30).newestTime(), toGraphTime(QDate(2017, 3, 3), QTime(9, 30, 0)));
    // Another zone: the samples of the next minute have its time.
    fakes.clock.setZoneOffset(2 * 3600);
    fakes.clock.advance(60000);
    answer(0x0300);
    EXPECT_EQ(samples(30).newestTime(), toGraphTime(QDate(2017, 3, 3), QTime(11, 31, 0)));
}

TEST_F(GraphPollerTest, BadRepliesStoreNothingAndTheNextRequestGoesAtOnce)
{
    show(30);
    poller->InitCom();
    struct Case
    {
        const char* what;
        QByteArray reply;
        bool resetsRetries;
    };
    const GraphAttribute& water = store.GraphAttributes[30];
    QByteArray badCrc = ackFor(water, 0x1900);
    badCrc[12] = badCrc[12] == 'A' ? 'B' : 'A';
    const Case cases[] = {
        {"a wrong CRC", badCrc, false},
        {"a corrupted-message reply", OrlexFrame{0x24, '0', 4368, 0x19, 0}.toBytes(), false},
        {"out of range", OrlexFrame{0x44, '0', 4368, 0x19, 0}.toBytes(), false},
        {"an unknown data ID", OrlexFrame{0x64, '0', 4368, 0x19, 0}.toBytes(), false},
        {"a write acknowledge", OrlexFrame{0x94, '0', 4368, 0x19, 0}.toBytes(), false},
        {"a read acknowledge for another ID", OrlexFrame{0x14, '0', 4369, 0x19, 0}.toBytes(), true},
        {"16 bytes of noise", QByteArray(16, 'x'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two silences first (status, then item 30 asked again), so a reset of the count shows.
        ASSERT_EQ(poller->PollIndex(), 30);
        watchdog().fire();
        watchdog().fire();
        ASSERT_EQ(poller->PollIndex(), 30);
        ASSERT_EQ(poller->RetryCount(), 2);
        const qsizetype sent = line().written().size();
        line().feed(c.reply);
        EXPECT_EQ(samples(30).count(), 0);
        EXPECT_EQ(line().written().size(), sent + 1);
        EXPECT_EQ(poller->PollIndex(), 100);
        EXPECT_EQ(poller->RetryCount(), c.resetsRetries ? 0 : 2);
        answer(0);
    }
}

TEST_F(GraphPollerTest, SixSilencesAskOnAndTheSeventhShowsTheErrorAndReopens)
{
    show(3);
    show(7);
    poller->InitCom();
    answer(0x1000); // 3 answered; 7 outstanding
    const int opensBefore = line().openCount();
    for (int n = 1; n <= 6; ++n) {
        ASSERT_TRUE(watchdog().fire());
        EXPECT_EQ(poller->RetryCount(), n);
    }
    // Six further requests, the unanswered ones not repeated, and no label.
    EXPECT_EQ(requestedChannels(), (std::vector<int>{3, 7, 100, 3, 7, 100, 3, 7}));
    EXPECT_FALSE(view.labelVisible);
    EXPECT_EQ(line().openCount(), opensBefore);

    ASSERT_TRUE(watchdog().fire());
    EXPECT_TRUE(view.labelVisible);
    EXPECT_EQ(view.labelCaption, QStringLiteral("Communication error"));
    // The port was closed, tested and opened again; the cycle starts from the first channel.
    EXPECT_EQ(line().openCount(), opensBefore + 2);
    EXPECT_EQ(requestedChannels().back(), 3);
    EXPECT_EQ(poller->RetryCount(), 6);

    // Every further silence reopens the port, until a read acknowledge.
    ASSERT_TRUE(watchdog().fire());
    EXPECT_EQ(line().openCount(), opensBefore + 4);
    EXPECT_EQ(requestedChannels().back(), 3);
    answer(0x1000);
    EXPECT_FALSE(view.labelVisible);
    EXPECT_EQ(view.labelCaption, QStringLiteral("Communication error"));
    EXPECT_EQ(poller->RetryCount(), 0);
    EXPECT_EQ(samples(3).count(), 1);
}

TEST_F(GraphPollerTest, ALostByteIsFollowedByGoodSamplesWithinTwoRequests)
{
    show(30);
    poller->InitCom();
    answer(0x0A00);
    answer(0x0301); // status
    fakes.clock.advance(1000);

    // The reply to item 30 loses a byte in mid-stream: 15 bytes never reach the threshold.
    QByteArray reply = ackFor(store.GraphAttributes[30], 0x1400);
    reply.remove(7, 1);
    line().feed(reply);
    EXPECT_EQ(samples(30).count(), 1);
    const int flushes = line().flushCount();
    watchdog().fire(); // the next request (status) empties the input first
    EXPECT_EQ(line().flushCount(), flushes + 1);
    answer(0x0301);
    ASSERT_EQ(poller->PollIndex(), 30);
    answer(0x1E00);
    EXPECT_EQ(samples(30).count(), 2);
    EXPECT_FLOAT_EQ(store.GetValueAtCursor(30, kNoGraphTime), 3.0F);

    // An extra byte in front of a reply spoils that one reply only.
    fakes.clock.advance(1000);
    answer(0x0301);
    line().feed(QByteArray("\n") + ackFor(store.GraphAttributes[30], 0x2800));
    EXPECT_EQ(samples(30).count(), 2);
    answer(0x0301);
    answer(0x2800);
    EXPECT_EQ(samples(30).count(), 3);
    EXPECT_FLOAT_EQ(store.GetValueAtCursor(30, kNoGraphTime), 4.0F);
}

TEST_F(GraphPollerTest, TheTestCommandIsSlippedInBetweenTwoRequests)
{
    show(3);
    show(7);
    poller->InitCom();
    answer(0x1000); // 3
    poller->requestTestCommand();
    EXPECT_TRUE(poller->TestCommandPending());
    answer(0x1000); // 7, then the test command goes
    EXPECT_EQ(line().lastWritten(), kTestModeOn100);
    EXPECT_FALSE(poller->TestCommandPending());
    EXPECT_EQ(poller->PollIndex(), 7);

    // The write acknowledge stores nothing; the cycle goes on after the last channel asked.
    line().feed(OrlexFrame{0x91, '0', 14, 0xFF, 0x64}.toBytes());
    EXPECT_EQ(poller->PollIndex(), 100);
    EXPECT_EQ(requestedChannels(), (std::vector<int>{3, 7, -1, 100}));

    poller->setTestModeOn(false);
    poller->requestTestCommand();
    answer(0x0301);
    EXPECT_EQ(line().lastWritten(), kTestModeOff);
    poller->setTestModeOn(true);
    poller->setTestModePower(50);
    poller->requestTestCommand();
    watchdog().fire(); // an unanswered test command counts as a silence
    EXPECT_EQ(line().lastWritten(),
        QByteArray("\r\x81"
                   "0000EFF32DD4E\n"));
}

TEST_F(GraphPollerTest, AReplyToNoReadOfThatChannelStoresNothing)
{
    // The status item asks data ID 14 here, so a read acknowledge for 14 could be taken for it.
    store.GraphAttributes[100].ID = GraphPoller::kTestModeId;
    poller->InitCom();
    poller->requestTestCommand();
    answer(0x0301);
    ASSERT_EQ(samples(100).count(), 1);
    fakes.clock.advance(1000);
    ASSERT_EQ(line().lastWritten(), kTestModeOn100);
    line().feed(OrlexFrame{0x11, '0', 14, 0x03, 0x01}.toBytes());
    EXPECT_EQ(samples(100).count(), 1);

    // Nothing outstanding after a stop: a late reply stores nothing and asks nothing.
    poller->SetCommunication(false);
    const qsizetype sent = line().written().size();
    line().feed(OrlexFrame{0x11, '0', 14, 0x03, 0x01}.toBytes());
    EXPECT_EQ(samples(100).count(), 1);
    EXPECT_EQ(line().written().size(), sent);
}

TEST_F(GraphPollerTest, StopPausesWithThePortOpenAndStartReopensFromTheFirstChannel)
{
    show(3);
    show(7);
    poller->InitCom();
    answer(0x1000);
    answer(0x1000);
    ASSERT_EQ(poller->PollIndex(), 100);

    poller->SetCommunication(false);
    EXPECT_FALSE(poller->OrlexCommunication());
    EXPECT_TRUE(view.labelVisible);
    EXPECT_EQ(view.labelCaption, QStringLiteral("Communication stopped"));
    EXPECT_FALSE(view.checked);
    EXPECT_TRUE(line().isOpen());
    const qsizetype sent = line().written().size();
    EXPECT_FALSE(watchdog().fire());
    poller->CommWatch_Timer();
    answer(0x0301);
    EXPECT_EQ(line().written().size(), sent);
    EXPECT_EQ(samples(100).count(), 0);

    // The options changed meanwhile: the new port number is taken.
    fakes.options.ComPortNumber = QStringLiteral("4");
    const int closes = line().closeCount();
    poller->SetCommunication(true);
    EXPECT_TRUE(poller->OrlexCommunication());
    EXPECT_FALSE(view.labelVisible);
    EXPECT_TRUE(view.checked);
    EXPECT_EQ(line().closeCount(), closes + 2);
    EXPECT_EQ(line().portNumber(), 4);
    EXPECT_EQ(requestedChannels().back(), 3);
    EXPECT_EQ(view.calls,
        (QStringList{QStringLiteral("label shown: Communication stopped"), QStringLiteral("switched off"),
            QStringLiteral("label hidden: Communication stopped"), QStringLiteral("switched on")}));
}

TEST_F(GraphPollerTest, ABusyPortIsReportedOnceAndPollingStaysStopped)
{
    line().failNextOpens(OpenResult::Occupied, 8005);
    poller->InitCom();

    ASSERT_EQ(fakes.prompts.boxes().size(), 1);
    const ShownBox box = fakes.prompts.boxes().constFirst();
    EXPECT_EQ(box.text, QStringLiteral("Com port busy."));
    EXPECT_EQ(box.title, QStringLiteral("Communication port"));
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    EXPECT_FALSE(poller->OrlexCommunication());
    EXPECT_TRUE(view.labelVisible);
    EXPECT_EQ(view.labelCaption, QStringLiteral("Communication stopped"));
    EXPECT_FALSE(view.checked);
    EXPECT_FALSE(line().isOpen());
    EXPECT_TRUE(line().written().isEmpty());
    EXPECT_FALSE(watchdog().isActive());
    EXPECT_FALSE(watchdog().fire());

    // Starting again tries once more and reports once more; once the port is free it runs.
    poller->SetCommunication(true);
    EXPECT_EQ(fakes.prompts.boxes().size(), 2);
    EXPECT_FALSE(poller->OrlexCommunication());
    line().failNextOpens(OpenResult::Opened, 0);
    poller->SetCommunication(true);
    EXPECT_TRUE(poller->OrlexCommunication());
    EXPECT_EQ(line().written(), QList<QByteArray>{kStatusRequest});
}

TEST_F(GraphPollerTest, APortThatVanishesWhilePollingStopsItWithOneMessage)
{
    poller->InitCom();
    // The adapter is pulled: the line closes and will not open again.
    line().close();
    line().failNextOpens(OpenResult::Failed, 8002);
    for (int n = 0; n < 10 && watchdog().isActive(); ++n) {
        watchdog().fire();
    }
    EXPECT_FALSE(poller->OrlexCommunication());
    EXPECT_EQ(fakes.prompts.boxes().size(), 1);
    EXPECT_EQ(fakes.prompts.lastMessage().text,
        QStringLiteral("Communication port 3 is no longer available.\r\nGraph communication is stopped."));
    EXPECT_EQ(fakes.prompts.lastMessage().title, QStringLiteral("Communication Error"));
    EXPECT_FALSE(watchdog().isActive());
    EXPECT_FALSE(view.checked);
}

TEST_F(GraphPollerTest, ClosingTheWindowReleasesThePort)
{
    poller->InitCom();
    FakeSerialLine* made = &line();
    ASSERT_TRUE(made->isOpen());
    poller.reset();
    EXPECT_EQ(fakes.lines.lastLine(), nullptr);
}
