/*
 * Exercises OrlexExchange, which writes one request frame to a serial line, arms a timer, and
 * reports either the first complete 16-character reply through the replied signal or timedOut when
 * the timer fires first. The fixture wires a fake line and a fake timer into the exchange and
 * records both signals with QSignalSpy. Each test then drives input by feeding bytes to the line
 * and drives time by firing the timer. Together the tests pin down the exchange's state rules: a
 * send is refused while busy or while the line is closed; input that arrives while idle is
 * discarded; and a cancel or a time-out makes any late reply be dropped. A receiver may also start
 * the next exchange from inside replied, and an optional reply test given to send makes the
 * exchange pass over other whole frames.
 */
#include "protocol/orlex_exchange.h"
#include "tests/support/fake_serial_line.h"
#include "tests/support/fake_timer.h"
#include "tests/support/orlex_test_frame.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A read request for ID 1234 of slave 1 and a controller's acknowledgement with data 5678.
const QByteArray kRequest = orlexTestFrame(0x01, "112340000");
const QByteArray kReply = orlexTestFrame(0x11, "112345678");

class OrlexExchangeTest : public ::testing::Test
{
protected:
    // Every test needs an open line, because send refuses to write to a closed one.
    void SetUp() override { ASSERT_EQ(line.open(), OpenResult::Opened); }

    // The reply signals so far: the frame and whether fields came with it.
    QByteArray repliedFrame(int index) const { return replied.at(index).at(0).toByteArray(); }
    // The index counts the replied signals since the spy was last cleared, and the optional is
    // empty when the frame failed its checks.
    std::optional<OrlexFrame> repliedFields(int index) const
    {
        return replied.at(index).at(1).value<std::optional<OrlexFrame>>();
    }

    FakeSerialLine line;
    FakeTimer timer;
    // Members are built in declaration order, so the line and the timer exist before the exchange
    // takes them, and the exchange exists before the spies connect to its signals.
    OrlexExchange exchange{line, timer};
    QSignalSpy replied{&exchange, &OrlexExchange::replied};
    QSignalSpy timedOut{&exchange, &OrlexExchange::timedOut};
};

} // namespace

// The stale bytes must be gone before the request is written, or they would make up the start of
// the reply. The receive threshold is one frame length, so the line signals only once a whole
// frame can be present.
TEST_F(OrlexExchangeTest, SendEmptiesTheInputWritesTheFrameAndStartsTheTimeOut)
{
    line.feed("stale input");
    ASSERT_TRUE(exchange.send(kRequest, 1500));
    EXPECT_EQ(line.bytesAvailable(), 0);
    EXPECT_EQ(line.receiveThreshold(), kOrlexFrameLength);
    EXPECT_EQ(line.written(), QList<QByteArray>{kRequest});
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 1500);
    EXPECT_TRUE(exchange.busy());
}

TEST_F(OrlexExchangeTest, TheFirstSixteenCharactersAreTheReply)
{
    struct Case
    {
        const char* name;
        std::vector<QByteArray> pieces;
    };
    // Splitting the reply at 9 keeps the first piece below the 16-character threshold. The last
    // case sends 15 characters first, so the frame only completes together with the surplus bytes.
    const Case cases[] = {
        {"in one piece", {kReply}},
        {"in two pieces", {kReply.left(9), kReply.mid(9)}},
        {"with more after it",
            {kReply +
                "\r\x11"
                "1"}},
        {"with more after it in the second piece", {kReply.left(15), kReply.mid(15) + "junk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The spy accumulates across iterations and the exchange is reused, so each case also
        // shows that a finished exchange accepts a new send.
        replied.clear();
        ASSERT_TRUE(exchange.send(kRequest, 1000));
        for (const QByteArray& piece : c.pieces) {
            line.feed(piece);
        }
        ASSERT_EQ(replied.count(), 1);
        EXPECT_EQ(repliedFrame(0), kReply);
        const std::optional<OrlexFrame> fields = repliedFields(0);
        ASSERT_TRUE(fields.has_value());
        // The type byte is kept as it is, the slave as its character, and the ID and data come
        // from the hex digits "1234" and "5678".
        EXPECT_EQ(fields->TypeByte, 0x11);
        EXPECT_EQ(fields->slave, '1');
        EXPECT_EQ(fields->dataId, 0x1234);
        EXPECT_EQ(fields->data(), 0x5678);
        EXPECT_FALSE(exchange.busy());
        EXPECT_FALSE(timer.isActive());
        // Surplus bytes after the 16th character are drained, so they cannot become the start of
        // the next reply.
        EXPECT_EQ(line.bytesAvailable(), 0);
        EXPECT_EQ(timedOut.count(), 0);
    }
}

// A reply that fails its checks still ends the exchange and stops the timer, but comes out only as
// raw bytes.
TEST_F(OrlexExchangeTest, AReplyThatDoesNotCheckComesOutRawWithoutFields)
{
    QByteArray badCrc = kReply;
    // Index 14 is the last CRC digit, after the start, the type, nine body characters and three
    // CRC digits. Toggling between '0' and '1' changes it whatever it held.
    badCrc[14] = badCrc[14] == '0' ? '1' : '0';
    struct Case
    {
        const char* name;
        QByteArray reply;
    };
    const Case cases[] = {
        {"wrong CRC", badCrc},
        {"a data field that is not hexadecimal", orlexTestFrame(0x11, "1123456G8")},
        {"noise", QByteArray(16, '\xFF')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replied.clear();
        ASSERT_TRUE(exchange.send(kRequest, 1000));
        line.feed(c.reply);
        ASSERT_EQ(replied.count(), 1);
        EXPECT_EQ(repliedFrame(0), c.reply);
        EXPECT_FALSE(repliedFields(0).has_value());
        EXPECT_FALSE(exchange.busy());
    }
}

TEST_F(OrlexExchangeTest, TheTimeOutEndsTheExchangeAndALateReplyIsDropped)
{
    ASSERT_TRUE(exchange.send(kRequest, 1000));
    // Ten characters stay below the threshold, so no reply is taken before the timer fires.
    line.feed(kReply.left(10));
    // fire returns true only when the timer was active.
    ASSERT_TRUE(timer.fire());
    EXPECT_EQ(timedOut.count(), 1);
    EXPECT_FALSE(exchange.busy());
    EXPECT_FALSE(timer.isActive());

    // The rest of the late reply completes a frame while nothing is outstanding.
    line.feed(kReply.mid(10) + kReply.left(4));
    // The buffer holds 10 + 6 + 4 = 20 characters, which reaches the threshold while the exchange
    // is idle. All 20 are discarded rather than reported.
    EXPECT_EQ(replied.count(), 0);
    EXPECT_EQ(line.bytesAvailable(), 0);

    // What is left of it when the next request goes out does not count as that one's reply.
    line.feed(kReply.left(6));
    const QByteArray secondReply = orlexTestFrame(0x11, "1123400FF");
    // Sending empties the input first, so the six leftover characters are dropped. Otherwise the
    // first 16 characters would be those 6 followed by 10 of secondReply.
    ASSERT_TRUE(exchange.send(kRequest, 1000));
    line.feed(secondReply);
    ASSERT_EQ(replied.count(), 1);
    EXPECT_EQ(repliedFrame(0), secondReply);
    EXPECT_EQ(timedOut.count(), 1);
}

TEST_F(OrlexExchangeTest, ASendIsRefusedWhileAnExchangeIsOutstandingOrTheLineIsClosed)
{
    ASSERT_TRUE(exchange.send(kRequest, 1000));
    // A refused send must neither write its frame nor restart the timer with its own 3000
    // interval.
    EXPECT_FALSE(exchange.send(orlexTestFrame(0x01, "200010000"), 3000));
    EXPECT_EQ(line.written(), QList<QByteArray>{kRequest});
    EXPECT_EQ(timer.starts(), 1);
    EXPECT_EQ(timer.interval(), 1000);

    line.feed(kReply);
    ASSERT_EQ(replied.count(), 1);
    // Once the first exchange has ended, the only reason left to refuse the next send is the
    // closed line.
    line.close();
    line.clearWritten();
    EXPECT_FALSE(exchange.send(kRequest, 1000));
    EXPECT_TRUE(line.written().isEmpty());
    EXPECT_FALSE(exchange.busy());
    EXPECT_FALSE(timer.isActive());
}

TEST_F(OrlexExchangeTest, CancelDropsTheOutstandingExchangeSilently)
{
    ASSERT_TRUE(exchange.send(kRequest, 1000));
    // The timer is stopped without emitting timedOut, so the later fire returns false and the spy
    // stays at zero.
    exchange.cancel();
    EXPECT_FALSE(exchange.busy());
    EXPECT_FALSE(timer.fire());
    line.feed(kReply);
    EXPECT_EQ(replied.count(), 0);
    EXPECT_EQ(timedOut.count(), 0);
    EXPECT_TRUE(exchange.send(kRequest, 1000));
}

TEST_F(OrlexExchangeTest, InputWhileIdleIsDroppedAtTheThreshold)
{
    // While idle, a full frame arriving at the threshold is thrown away, so it never counts as a
    // reply.
    line.setReceiveThreshold(kOrlexFrameLength);
    line.feed(kReply);
    EXPECT_EQ(replied.count(), 0);
    EXPECT_EQ(line.bytesAvailable(), 0);
}

TEST_F(OrlexExchangeTest, AReceiverMaySendTheNextRequestAtOnce)
{
    const QByteArray second = orlexTestFrame(0x01, "112350000");
    const QByteArray secondReply = orlexTestFrame(0x11, "112350001");
    QObject receiver;
    // The nested send succeeds only if the exchange is already idle when it emits replied. A send
    // made while busy is refused.
    QObject::connect(&exchange, &OrlexExchange::replied, &receiver, [&](const QByteArray& frame) {
        if (frame == kReply) {
            EXPECT_TRUE(exchange.send(second, 1000));
        }
    });
    ASSERT_TRUE(exchange.send(kRequest, 1000));
    line.feed(kReply);
    EXPECT_EQ(line.written(), (QList<QByteArray>{kRequest, second}));
    EXPECT_TRUE(exchange.busy());
    // After the nested send, the second exchange is outstanding with its own timer running.
    EXPECT_TRUE(timer.isActive());
    line.feed(secondReply);
    ASSERT_EQ(replied.count(), 2);
    EXPECT_EQ(repliedFrame(1), secondReply);
}

TEST_F(OrlexExchangeTest, EventsDuringAReceiversModalBoxFindNothingOutstanding)
{
    // A receiver that shows a box runs the event loop: the timer and more input arrive inside it.
    QObject receiver;
    // The same handler runs for both signals, firing the timer and feeding a full reply while the
    // first signal is still being emitted.
    const auto modalBox = [&] {
        timer.fire();
        line.feed(kReply);
    };
    QObject::connect(&exchange, &OrlexExchange::replied, &receiver, modalBox);
    QObject::connect(&exchange, &OrlexExchange::timedOut, &receiver, modalBox);

    ASSERT_TRUE(exchange.send(kRequest, 1000));
    line.feed(kReply);
    // The nested fire and reply find no exchange outstanding, so the exchange must clear its state
    // and stop its timer before it emits.
    EXPECT_EQ(replied.count(), 1);
    EXPECT_EQ(timedOut.count(), 0);

    ASSERT_TRUE(exchange.send(kRequest, 1000));
    timer.fire();
    // After a time-out, the nested reply is also dropped instead of being reported.
    EXPECT_EQ(timedOut.count(), 1);
    EXPECT_EQ(replied.count(), 1);
}

TEST_F(OrlexExchangeTest, WithAReplyTestOtherFramesArePassedOverUntilTheReplyOrTheTimeOut)
{
    // The frame has the same type and slave as kReply but different data, so only the reply test
    // tells the two apart.
    const QByteArray other = orlexTestFrame(0x11, "112340000");
    const auto isReply = [](const QByteArray& frame) { return frame == kReply; };
    struct Case
    {
        const char* name;
        std::vector<QByteArray> pieces;
        bool answered;
    };
    // The stray '\r' cases start a false frame of 16 characters that ends inside the reply. The
    // exchange has to move on to the next start character to find the real reply.
    const Case cases[] = {
        {"another frame, then the reply", {other, kReply}, true},
        {"another frame and the reply in one piece", {other + kReply}, true},
        {"the reply split after another frame", {other + kReply.left(5), kReply.mid(5)}, true},
        {"two other frames, then nothing", {other, other}, false},
        {"noise", {QByteArray(16, '\xFF')}, false},
        // Frames are taken from their start character, whatever came before it.
        {"a stray byte, then the reply", {"x" + kReply}, true},
        {"the tail of a frame, another frame and the reply", {other.mid(9) + other, kReply}, true},
        {"a stray byte before another frame and the reply, one piece", {"x" + other + kReply}, true},
        {"a stray start character before the reply", {"\r" + kReply}, true},
        {"a stray start character, the reply split", {"\r" + kReply.left(8), kReply.mid(8)}, true},
        {"a stray byte, then another frame", {"x" + other}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replied.clear();
        timedOut.clear();
        // The third argument makes the exchange pass over every whole frame that the test rejects.
        ASSERT_TRUE(exchange.send(kRequest, 1500, isReply));
        // The start count is read after the send's own start, so only a restart caused by a
        // passed-over frame could change it.
        const int starts = timer.starts();
        for (const QByteArray& piece : c.pieces) {
            line.feed(piece);
        }
        // A frame passed over neither ends the wait nor starts its time anew.
        EXPECT_EQ(timer.starts(), starts);
        if (!c.answered) {
            EXPECT_EQ(replied.count(), 0);
            EXPECT_TRUE(exchange.busy());
            // Frames the test rejects leave the wait running, so only the time-out ends these
            // cases.
            ASSERT_TRUE(timer.fire());
            EXPECT_EQ(timedOut.count(), 1);
        } else {
            ASSERT_EQ(replied.count(), 1);
            EXPECT_EQ(repliedFrame(0), kReply);
            EXPECT_FALSE(timer.isActive());
            EXPECT_EQ(timedOut.count(), 0);
        }
        EXPECT_FALSE(exchange.busy());
        // Whatever was left of a case, the threshold is back to one frame length for the next
        // send.
        EXPECT_EQ(line.receiveThreshold(), kOrlexFrameLength);
    }

    // The test belongs to its request: the next plain send takes the first frame again.
    replied.clear();
    ASSERT_TRUE(exchange.send(kRequest, 1000));
    line.feed(other);
    ASSERT_EQ(replied.count(), 1);
    EXPECT_EQ(repliedFrame(0), other);
}
