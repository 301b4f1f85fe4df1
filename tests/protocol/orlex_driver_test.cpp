/*
 * These tests drive OrlexDriver through a poll rig with a fake serial line and fake timers. A poll
 * fires the tick timer and returns the frame the driver wrote. Feeding bytes to the line hands the
 * driver a reply. The tests check request frame layout for class and memory locations, how replies
 * decode into stored values and shown text, and how corrupt, foreign or late replies are dropped.
 * They also cover per-cycle logging and spreadsheet rows, and single and two-frame writes gated by
 * per-page write codes kept in a settings store.
 */
#include "protocol/orlex_driver.h"
#include "tests/support/fake_serial_line.h"
#include "tests/support/fake_timer.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/poll_rig.h"

#include <gtest/gtest.h>

namespace {

// A frame: CR, type byte, then slave, ID and data characters (9), CRC, LF.
QByteArray frame(uint8_t type, const QByteArray& text)
{
    // Expected frames are built with the same helper the tests feed as replies, so a frame
    // compared against a written request gets its CRC digits from the same computation.
    return orlexTestFrame(type, text);
}

// PollRig supplies the engine, line, timers, view, log, prompts, options and location table used
// below; Fixture only adds the settings store and the driver, so a test that needs untouched state
// builds a fresh Fixture per case.
struct Fixture : PollRig<FakeSerialLine, FakeTimer>
{
    // settings is declared before driver, so it is already constructed when the driver receives it
    // here.
    Fixture()
        : driver(engine, settings)
    {
        // Registering the driver and selecting the same protocol number is what makes engine.Start
        // poll through this driver; both are needed before any test calls start.
        engine.setDriver(kProtocolOrlex, &driver);
        options.opt_Protocol = kProtocolOrlex;
        // These two codes reappear in written frames: page F1 writes carry 4321 and page F2 writes
        // carry A5C3. Keys match as exact text, so a lookup for "f1" finds nothing.
        settings.setValue(QStringLiteral("PageWriteCodes"), QStringLiteral("F1"), QStringLiteral("4321"));
        settings.setValue(QStringLiteral("PageWriteCodes"), QStringLiteral("F2"), QStringLiteral("A5C3"));
    }

    // A class location addresses data by a four-digit ID. SelectByte picks the byte used: 0 the
    // high byte, 1 the low byte, 2 both, as the write and decode cases show.
    LocationRecord& addClass(int index, const QString& name, uint8_t cls, const QString& id, uint8_t selectByte = 2)
    {
        LocationRecord& r = place(index, name);
        r.Specification = 1;
        r.Class = cls;
        r.Address = id;
        r.SelectByte = selectByte;
        return r;
    }

    // A memory location's Address is four hex digits, and its first two digits name the page whose
    // write code is looked up. StorageType 3 (a word) is the default, and memory reads put this
    // address in the data field.
    LocationRecord& addMemory(int index, const QString& name, const QString& address, int storageType = 3)
    {
        LocationRecord& r = place(index, name);
        r.Specification = 0;
        r.Address = address;
        r.StorageType = storageType;
        return r;
    }

    // Every test calls this after building its table, because Start reads the locations and the
    // later poll expectations rely on CommActive being set.
    void start()
    {
        engine.Start();
        ASSERT_TRUE(engine.CommActive);
    }

    // One poll tick; the frame it sent, or nothing.
    QByteArray poll()
    {
        // Clearing first means lastWritten holds only this tick's frame; an empty result marks a
        // tick that sent nothing, such as a skipped or hidden location, index 0, or a closed port.
        comm.clearWritten();
        tick.fire();
        return comm.lastWritten();
    }

    // A value write as the value write of the screen makes it.
    void userWrite(int16_t index, const QString& text)
    {
        // message_received is cleared so that a test can see the acknowledge being handled: only a
        // handled reply, or a refused write, sets it again.
        comm.clearWritten();
        engine.message_received = false;
        driver.writeValue(index, text);
        // The value write switches the poll tick and the reply watchdog on afterwards.
        tick.setEnabled(true);
        watchdog.setEnabled(true);
    }

    // A memory word write: the value write leaves the high byte pending for the driver.
    void userWordWrite(int16_t index, const QString& text)
    {
        // Only the first two characters are kept as the pending high byte: for "1234" that is
        // "12". writeValue then sends the low byte "34", and its acknowledge releases the second
        // frame.
        driver.SecondByteIndex = index;
        driver.SecondByteValue = text.left(2);
        driver.SendSecondByte = true;
        userWrite(index, text);
    }

    // Each Fixture owns its own store, so codes written in one test never reach another.
    MemorySettingsStore settings;
    OrlexDriver driver;
};

class OrlexDriverTest : public ::testing::Test, protected Fixture
{};

} // namespace

// The class request has type 0x01, slave 0, ID 0001 and data 0000. The memory request has type
// 0x07, slave 1, ID FFAB and the address F1A0 as its data.
TEST_F(OrlexDriverTest, ClassAndMemoryReadsAreTheWorkedExampleFrames)
{
    addClass(1, QStringLiteral("Flow temp"), 1, QStringLiteral("0001"));
    LocationRecord& mem = addMemory(2, QStringLiteral("Ram"), QStringLiteral("F1A0"));
    mem.Slave = QStringLiteral("1");
    options.sld_MsgTimeout = 5;
    start();

    EXPECT_EQ(poll(),
        QByteArray("\r\x01"
                   "000010000D7AF\n"));
    // The threshold equals the frame length: 1 CR + 1 type + 9 characters + 4 CRC digits + 1 LF =
    // 16.
    EXPECT_EQ(comm.receiveThreshold(), 16);
    EXPECT_EQ(view.panelText(5), QStringLiteral("1: Flow temp"));
    // sld_MsgTimeout is given in seconds and becomes milliseconds: 5 gives 5000. The timer is set
    // up but not running after this first request.
    EXPECT_EQ(msgTimeout.interval(), 5000);
    EXPECT_FALSE(msgTimeout.isActive());

    // A reply whose type is the request type plus 0x10 completes location 1, so the next tick
    // moves on to location 2.
    comm.feed(frame(0x11, "000010000"));
    EXPECT_EQ(poll(),
        QByteArray("\r\x07"
                   "1FFABF1A0C06C\n"));
    EXPECT_EQ(view.panelText(5), QStringLiteral("2: Ram"));
}

TEST_F(OrlexDriverTest, AClassReadCarriesTheLastValueInItsDataField)
{
    // The stored value -2 goes into the four data digits as a 16-bit two's complement, FFFE, and
    // class 3 sets type 0x03.
    addClass(1, QStringLiteral("A"), 3, QStringLiteral("0010")).Value = -2;
    start();
    EXPECT_EQ(poll(), frame(0x03, "00010FFFE"));
}

// Location 1 is never requested. Location 2 has been written from the screen, so each cycle sends
// it as a write: type 0x81 is the class-1 read type plus 0x80.
TEST_F(OrlexDriverTest, ScanControlOneIsSkippedAndThreeIsWrittenEveryCycle)
{
    addClass(1, QStringLiteral("A"), 1, QStringLiteral("0001")).ScanControl = 1;
    LocationRecord& b = addClass(2, QStringLiteral("B"), 1, QStringLiteral("0002"));
    b.ScanControl = 3;
    b.writtenFromScreen = true;
    b.Value = 0x1234;
    start();

    EXPECT_EQ(poll(), frame(0x81, "000021234"));
    EXPECT_TRUE(engine.write_message);
    comm.feed(frame(0x91, "000021234"));
    // A continuous-write location shows what it wrote and polling moves on.
    EXPECT_EQ(view.valueText(2), QStringLiteral("1234"));
    // The tick that reaches index 0 closes the cycle and sends nothing. The next tick skips
    // location 1 within the same tick and writes location 2 again.
    EXPECT_EQ(poll(), QByteArray()); // index 0: the cycle ends, nothing is sent
    EXPECT_EQ(poll(), frame(0x81, "000021234"));
}

TEST_F(OrlexDriverTest, EveryLocationLeftOutStopsCommunicationWithoutSending)
{
    addClass(1, QStringLiteral("A"), 1, QStringLiteral("0001")).ScanControl = 1;
    addClass(2, QStringLiteral("B"), 1, QStringLiteral("0002")).ScanControl = 1;
    start();
    // With every location left out, the first tick finds nothing to send, stops communication and
    // resets the pointer to 0.
    EXPECT_EQ(poll(), QByteArray());
    EXPECT_FALSE(engine.CommActive);
    EXPECT_EQ(engine.MsgPointer, 0);
    EXPECT_EQ(view.panelText(4), QStringLiteral("Communication Stopped"));
}

TEST_F(OrlexDriverTest, AHiddenLocationIsPassedOverWithoutWaiting)
{
    addClass(1, QStringLiteral("A"), 1, QStringLiteral("0001"));
    addClass(2, QStringLiteral("B"), 1, QStringLiteral("0002"));
    view.hideLocation(1);
    start();
    // The tick for a hidden location sends nothing but marks the exchange as done, so the next
    // tick goes on to location 2 instead of waiting for the watchdog.
    EXPECT_EQ(poll(), QByteArray());
    EXPECT_TRUE(engine.message_received);
    EXPECT_EQ(poll(), frame(0x01, "000020000"));
}

TEST_F(OrlexDriverTest, AClosedPortSendsNothingButTheWatchdogRuns)
{
    addClass(1, QStringLiteral("A"), 1, QStringLiteral("0001"));
    start();
    // With the port closed, the tick still updates the panel and arms the watchdog, so a missing
    // reply is handled the same way as an unanswered one.
    comm.close();
    EXPECT_EQ(poll(), QByteArray());
    EXPECT_EQ(view.panelText(5), QStringLiteral("1: A"));
    EXPECT_TRUE(watchdog.isActive());
}

namespace {

// Each row places one reply on a single fresh location and states the text it shows and the raw
// Value it stores.
struct DecodeCase
{
    const char* name;
    int locationKind;
    int storageType;
    int selectByte;
    int representation;
    int bitAddress;
    // locationKind 0 is memory and 1 is class. The four digits are the high byte and then the low
    // byte.
    const char* data; // high and low byte digits of the reply
    const char* shown;
    int32_t value;
};

// Value keeps the unsigned raw bytes and the sign shows only in the text: signed byte 80 shows
// -128 but stores 128. A memory bit reads the low byte only: FF04 with bit 1 clear shows FALSE and
// stores 4. Class bit 4 of the msb of 0010 sees 00, so it shows FALSE and stores 0. Octal 8 shows
// 10, and binary is padded to 8 or 16 digits.
const DecodeCase kDecodeCases[] = {
    {"memory bit set", 0, 0, 2, 0, 2, "0004", "TRUE", 4},
    {"memory bit clear, high byte ignored", 0, 0, 2, 1, 1, "FF04", "FALSE", 4},
    {"memory unsigned byte decimal", 0, 1, 2, 0, 0, "12FF", "255", 255},
    {"memory byte hex keeps two digits", 0, 1, 2, 1, 0, "0005", "05", 5},
    {"memory byte binary eight digits", 0, 1, 2, 2, 0, "0005", "00000101", 5},
    {"memory byte octal without zeros", 0, 1, 2, 3, 0, "0008", "10", 8},
    {"memory signed byte 7F", 0, 2, 2, 0, 0, "007F", "127", 127},
    {"memory signed byte 80", 0, 2, 2, 0, 0, "0080", "-128", 128},
    {"memory signed byte FF", 0, 2, 2, 0, 0, "00FF", "-1", 255},
    {"memory signed byte in hex is unsigned", 0, 2, 2, 1, 0, "00FF", "FF", 255},
    {"memory word is high then low", 0, 3, 2, 0, 0, "1234", "4660", 0x1234},
    {"memory word hex keeps four digits", 0, 3, 2, 1, 0, "0005", "0005", 5},
    {"memory word binary sixteen digits", 0, 3, 2, 2, 0, "0005", "0000000000000101", 5},
    {"memory signed word 7FFF", 0, 4, 2, 0, 0, "7FFF", "32767", 32767},
    {"memory signed word 8000", 0, 4, 2, 0, 0, "8000", "-32768", 32768},
    {"memory signed word FFFF", 0, 4, 2, 0, 0, "FFFF", "-1", 65535},
    {"class msb", 1, 3, 0, 1, 0, "1234", "12", 0x12},
    {"class lsb", 1, 3, 1, 1, 0, "1234", "34", 0x34},
    {"class both", 1, 1, 2, 1, 0, "1234", "1234", 0x1234},
    {"class signed byte msb", 1, 2, 0, 0, 0, "80FF", "-128", 0x80},
    {"class signed word with one byte shows a signed byte", 1, 4, 1, 0, 0, "00FE", "-2", 0xFE},
    {"class signed word both", 1, 4, 2, 0, 0, "FFFF", "-1", 0xFFFF},
    {"class unsigned word both decimal", 1, 3, 2, 0, 0, "FFFF", "65535", 0xFFFF},
    {"class bit of the lsb", 1, 0, 1, 0, 4, "0010", "TRUE", 0x10},
    {"class bit of the msb", 1, 0, 0, 0, 4, "0010", "FALSE", 0},
    {"class bit of both bytes, high bit", 1, 0, 2, 0, 12, "1000", "TRUE", 0x1000},
    {"class bit of both bytes, clear bit", 1, 0, 2, 0, 0, "1000", "FALSE", 0x1000},
    {"class word octal", 1, 3, 2, 3, 0, "0008", "10", 8},
};

} // namespace

// Each case gets a fresh Fixture so earlier decodes leave no state behind. Class cases use class
// 2, so the reply type is 0x12; memory replies use 0x17.
TEST_F(OrlexDriverTest, RepliesDecodeIntoEveryStorageTypeAndRepresentation)
{
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        LocationRecord& r = c.locationKind == 0 ? f.addMemory(1, QStringLiteral("L"), QStringLiteral("F1A0"))
                                                : f.addClass(1, QStringLiteral("L"), 2, QStringLiteral("0123"));
        r.StorageType = c.storageType;
        r.SelectByte = static_cast<uint8_t>(c.selectByte);
        r.Representation = c.representation;
        r.BitAddress = static_cast<uint8_t>(c.bitAddress);
        f.start();
        f.poll();
        // A memory reply carries the ID FFAB rather than the location's address, matching the
        // request's ID field.
        const QByteArray id = c.locationKind == 0 ? "FFAB" : "0123";
        // The data field is slave "0", then the four-character ID, then the four data digits,
        // giving the nine characters a frame needs.
        f.comm.feed(frame(c.locationKind == 0 ? 0x17 : 0x12, "0" + id + c.data));
        EXPECT_EQ(f.view.valueText(1), QString::fromLatin1(c.shown));
        EXPECT_EQ(f.table[1].Value, c.value);
        EXPECT_TRUE(f.engine.message_received);
    }
}

// Representation 7 matches no format, so the box keeps its earlier text, yet the reply still
// counts as received and polling goes on.
TEST_F(OrlexDriverTest, AnUnknownRepresentationLeavesTheBoxAlone)
{
    addClass(1, QStringLiteral("A"), 1, QStringLiteral("0001")).Representation = 7;
    start();
    view.setValueText(1, QStringLiteral("old"));
    poll();
    comm.feed(frame(0x11, "000011234"));
    EXPECT_EQ(view.valueText(1), QStringLiteral("old"));
    EXPECT_TRUE(engine.message_received);
}

namespace {

struct KindCase
{
    const char* name;
    int locationKind;
    // The raw reply bytes, so cases can include truncated frames and frames with a CRC that does
    // not match.
    QByteArray reply;
    const char* shown; // "" when the box keeps "old"
};

} // namespace

TEST_F(OrlexDriverTest, ReplyKindsAndCorruptRepliesDecideWhatIsShown)
{
    // The CRC occupies characters 11 to 14, after the CR, the type and the nine data characters.
    QByteArray lowerCrc = frame(0x11, "000011234");
    lowerCrc.replace(11, 4, lowerCrc.mid(11, 4).toLower());
    // This guards the case itself: if every CRC digit were numeric, lowering the case would change
    // nothing and the test would prove nothing.
    ASSERT_NE(lowerCrc, frame(0x11, "000011234"));
    // Error kinds 0x20 and 0x40 and any bad frame keep the old text and log nothing. Kind 0x60
    // shows "can not read" and logs NA even with XXXX in place of the CRC. For memory, the slave
    // and ID in the reply are not checked, but a class-1 kind is rejected.
    const KindCase cases[] = {
        {"class read answered as a write acknowledge", 1, frame(0x91, "000011234"), "1234"},
        {"any class bits are accepted", 1, frame(0x15, "000011234"), "1234"},
        {"corrupted message", 1, frame(0x21, "000011234"), ""},
        {"out of range", 1, frame(0x41, "000011234"), ""},
        {"unknown data ID, CRC not even looked at", 1,
            QByteArray("\r\x61"
                       "000010000XXXX\n"),
            "can not read"},
        {"lower-case CRC digits", 1, lowerCrc, ""},
        {"bad CRC", 1, frame(0x11, "000011234").replace(14, 1, "0"), ""},
        {"short reply", 1,
            QByteArray("\r\x11"
                       "00001"),
            ""},
        {"memory from another slave and address", 0, frame(0x17, "9FFAB1234"), "1234"},
        {"memory written-acknowledge kind", 0, frame(0x97, "0FFAB1234"), "1234"},
        {"memory answered with a class-1 kind", 0, frame(0x11, "0FFAB1234"), ""},
        {"memory unknown", 0, frame(0x67, "0FFAB0000"), "can not read"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        LocationRecord& r = c.locationKind == 0 ? f.addMemory(1, QStringLiteral("L"), QStringLiteral("F1A0"))
                                                : f.addClass(1, QStringLiteral("L"), 1, QStringLiteral("0001"));
        r.LogToFile = 1;
        f.start();
        f.poll();
        f.view.setValueText(1, QStringLiteral("old"));
        f.log.clearCalls();
        f.comm.feed(c.reply);
        if (c.reply.size() < 16) {
            // Fewer than 16 characters raise no receive event; the handler reads what is there.
            f.engine.Comm_OnComm_Receive();
        }
        // An empty expectation means the reply must leave the "old" text untouched.
        const QString shown = *c.shown ? QString::fromLatin1(c.shown) : QStringLiteral("old");
        EXPECT_EQ(f.view.valueText(1), shown);
        EXPECT_TRUE(f.engine.message_received);
        EXPECT_FALSE(f.engine.write_message);
        // Accepted replies are not checked against the log here; only the NA entry and the absence
        // of any entry for rejected replies are.
        if (shown == QStringLiteral("can not read")) {
            EXPECT_EQ(f.log.calls(), QStringList{QStringLiteral("value 1 NA")});
        } else if (shown == QStringLiteral("old")) {
            EXPECT_TRUE(f.log.calls().isEmpty());
        }
    }
}

TEST_F(OrlexDriverTest, AReplyForAnotherIdOrSlaveIsIgnoredWhileWaiting)
{
    addClass(1, QStringLiteral("A"), 1, QStringLiteral("0001"));
    start();
    poll();
    // Each ignored reply restarts the watchdog, so a stream of foreign frames keeps postponing the
    // timeout for the request still in flight.
    const int startsBefore = watchdog.starts();
    comm.feed(frame(0x11, "000021234")); // another data ID
    comm.feed(frame(0x11, "100011234")); // another slave
    EXPECT_FALSE(engine.message_received);
    EXPECT_EQ(view.valueText(1), QString());
    EXPECT_TRUE(watchdog.isActive());
    EXPECT_EQ(watchdog.starts(), startsBefore + 2); // each restarts the full interval
    EXPECT_EQ(poll(), QByteArray());

    comm.feed(frame(0x11, "000014321"));
    EXPECT_EQ(view.valueText(1), QStringLiteral("4321"));
    EXPECT_TRUE(engine.message_received);
}

// Location 1 keeps its default representation and logs "0012", while location 2 is set to
// representation 0 and logs the same bytes as decimal 18. Both values are poked into row 2.
TEST_F(OrlexDriverTest, ValuesAreLoggedAndPokedAndTheCycleEndsAtMaxId)
{
    options.chk_GeneralLogging = {1, 1};
    log.scriptStart(CommLog::StartResult::Opened);
    addClass(1, QStringLiteral("Temp"), 1, QStringLiteral("0001"));
    addClass(2, QStringLiteral("Press"), 1, QStringLiteral("0002")).Representation = 0;
    start();
    log.clearCalls();
    poll();
    comm.feed(frame(0x11, "000010012"));
    poll();
    comm.feed(frame(0x11, "000020012"));
    // Location 2 is the last one, so its reply ends the cycle: the pointer returns to 0, the row
    // counter moves from 2 to 3, and endLine is logged.
    EXPECT_EQ(engine.MsgPointer, 0);
    EXPECT_EQ(engine.DDERowCounter, 3);
    EXPECT_EQ(log.calls(),
        (QStringList{QStringLiteral("tab 1"), QStringLiteral("value 1 0012"), QStringLiteral("poke 1 2 Temp 0012"),
            QStringLiteral("tab 2"), QStringLiteral("value 2 18"), QStringLiteral("poke 2 2 Press 18"),
            QStringLiteral("endLine")}));
    log.clearCalls();
    poll();
    EXPECT_EQ(log.calls(), QStringList{QStringLiteral("tab 1")});
}

TEST_F(OrlexDriverTest, ARequestPastMaxIdBeginsANewLogLineAndANewRow)
{
    options.chk_GeneralLogging = {1, 0};
    log.scriptStart(CommLog::StartResult::Opened);
    addClass(1, QStringLiteral("A"), 1, QStringLiteral("0001"));
    start();
    poll(); // no answer: the watchdog gives up
    watchdog.fire();
    log.clearCalls();
    EXPECT_EQ(poll(), QByteArray());
    // After the watchdog gives up on the last location, the tick past the end closes the log line,
    // starts the next one at "tab 0" and advances the row.
    EXPECT_EQ(log.calls(), (QStringList{QStringLiteral("endLine"), QStringLiteral("tab 0")}));
    EXPECT_EQ(engine.DDERowCounter, 3);
}

// Both loop passes share one Fixture. Stop and Start in between, with the same indexes refilled,
// restart the rows at 2, so each pass expects rows 2, 3 and 4.
TEST_F(OrlexDriverTest, EachCycleGetsItsOwnSpreadsheetRowWhenTheLastLocationIsNotRead)
{
    for (const uint8_t lastScan : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(lastScan == 0 ? "unanswered" : "left out");
        // The first pass has not started the engine yet, so this Stop only matters from the second
        // pass on.
        engine.Stop();
        addClass(1, QStringLiteral("Temp"), 1, QStringLiteral("0001"));
        addClass(2, QStringLiteral("Press"), 1, QStringLiteral("0002")).ScanControl = lastScan;
        start();
        log.clearCalls();
        for (int cycle = 0; cycle < 3; ++cycle) {
            ASSERT_FALSE(poll().isEmpty()); // location 1
            comm.feed(frame(0x11, "000010012"));
            if (lastScan == 0) {
                ASSERT_FALSE(poll().isEmpty()); // location 2, which never answers
                watchdog.fire();
            }
            EXPECT_TRUE(poll().isEmpty()); // past the last location: index 0
        }
        // Three cycles give three pokes of location 1 on successive rows, whether the last
        // location times out or is left out of the scan.
        const QStringList pokes = log.calls().filter(QStringLiteral("poke"));
        EXPECT_EQ(pokes,
            (QStringList{QStringLiteral("poke 1 2 Temp 0012"), QStringLiteral("poke 1 3 Temp 0012"),
                QStringLiteral("poke 1 4 Temp 0012")}));
    }
}

namespace {

struct ClassWriteCase
{
    uint8_t selectByte;
    const char* value;
    const char* data;
};

} // namespace

TEST_F(OrlexDriverTest, AClassWritePlacesTheValueBySelectByte)
{
    // The value is placed by SelectByte: "12" with 0 gives 1200, with 1 gives 0012, and "1234"
    // with 2 is sent as it is.
    const ClassWriteCase cases[] = {{0, "12", "1200"}, {1, "12", "0012"}, {2, "1234", "1234"}};
    for (const ClassWriteCase& c : cases) {
        SCOPED_TRACE(c.selectByte);
        Fixture f;
        f.addClass(3, QStringLiteral("A"), 2, QStringLiteral("0040"), c.selectByte).Slave = QStringLiteral("5");
        f.start();
        // The tick is stopped first so the test can show that writeValue switches it back on.
        f.tick.stop();
        const int flushes = f.comm.flushCount();
        f.comm.clearWritten();
        f.driver.writeValue(3, QString::fromLatin1(c.value));
        // Type 0x82 is a class-2 write. Slave 5 and ID 0040 open the data field, followed by the
        // four placed digits.
        EXPECT_EQ(f.comm.written(), QList<QByteArray>{frame(0x82, QByteArray("50040") + c.data)});
        EXPECT_EQ(f.comm.flushCount(), flushes + 1);
        // The pointer is set to the written location, so the next tick reads index 3 back rather
        // than resuming where polling left off.
        EXPECT_EQ(f.engine.MsgPointer, 3);
        EXPECT_TRUE(f.engine.write_message);
        EXPECT_TRUE(f.tick.isActive());
    }
}

TEST_F(OrlexDriverTest, AnAcknowledgedWriteShowsADashAndIsReadBack)
{
    addClass(1, QStringLiteral("A"), 1, QStringLiteral("0001"));
    addClass(2, QStringLiteral("B"), 1, QStringLiteral("0002"));
    start();
    userWrite(2, QStringLiteral("00AA"));
    comm.feed(frame(0x91, "0000200AA"));
    EXPECT_EQ(view.valueText(2), QStringLiteral("-"));
    EXPECT_FALSE(engine.write_message);
    // After a write from the screen the box shows "-" until the next tick reads location 2 back
    // with a plain 0x01 request.
    EXPECT_EQ(poll(), frame(0x01, "000020000"));
}

TEST_F(OrlexDriverTest, AFailedWriteAcknowledgeReadsTheLocationBack)
{
    // The failures are an acknowledge with one CRC digit changed, a read kind 0x11, the unknown
    // kind 0x61, and a truncated acknowledge.
    const QByteArray failures[] = {frame(0x91, "0000200AA").replace(12, 1, "0"), frame(0x11, "0000200AA"),
        frame(0x61, "0000200AA"),
        QByteArray("\r\x91"
                   "000020")};
    for (const QByteArray& failure : failures) {
        SCOPED_TRACE(failure.toHex().toStdString());
        Fixture f;
        f.addMemory(1, QStringLiteral("M"), QStringLiteral("F1A0"));
        f.addClass(2, QStringLiteral("B"), 1, QStringLiteral("0002"));
        f.start();
        f.view.setValueText(2, QStringLiteral("old"));
        f.userWrite(2, QStringLiteral("00AA"));
        f.comm.feed(failure);
        if (failure.size() < 16) {
            f.engine.Comm_OnComm_Receive();
        }
        EXPECT_EQ(f.view.valueText(2), QStringLiteral("old"));
        EXPECT_TRUE(f.engine.message_received);
        EXPECT_FALSE(f.engine.write_message);
        // Whatever the failure, the wait for an acknowledge ends and the written location is
        // requested again.
        EXPECT_EQ(f.poll(), frame(0x01, "000020000"));
    }
}

TEST_F(OrlexDriverTest, AMemoryByteWriteUsesThePageCodeAndKeepsOnlyTheLastTwoDigits)
{
    addMemory(1, QStringLiteral("M"), QStringLiteral("F1A0"), 1).Slave = QStringLiteral("1");
    start();
    int16_t index = 1;
    QString value = QStringLiteral("015A");
    comm.clearWritten();
    engine.message_received = false;
    // value is passed by reference and trimmed in place to its last two digits, so "015A" becomes
    // "5A".
    driver.BuildKerru3WriteMessage(index, value);
    EXPECT_EQ(value, QStringLiteral("5A"));
    // The memory write's data field is slave 1, the page code 4321, the low address byte A0 and
    // the data 5A, with type 0x87.
    EXPECT_EQ(comm.written(), QList<QByteArray>{frame(0x87, "14321A05A")});
}

TEST_F(OrlexDriverTest, AMemoryWordIsWrittenAsTwoFramesThenReadBack)
{
    addMemory(1, QStringLiteral("M"), QStringLiteral("F1A0"));
    addMemory(2, QStringLiteral("W"), QStringLiteral("F1FF"), 4);
    start();
    userWordWrite(2, QStringLiteral("1234"));
    // Only the low byte 34 goes out at first, addressed to FF on page F1 under the code 4321.
    EXPECT_EQ(comm.written(), QList<QByteArray>{frame(0x87, "04321FF34")});

    comm.clearWritten();
    comm.feed(frame(0x97, "04321FF34"));
    // The high byte goes to the next address, here on the next page.
    EXPECT_EQ(comm.written(), QList<QByteArray>{frame(0x87, "0A5C30012")});
    EXPECT_FALSE(driver.SendSecondByte);
    EXPECT_FALSE(driver.ChangeVariableToSecondByteValues);
    EXPECT_TRUE(engine.write_message);
    EXPECT_FALSE(engine.message_received);
    EXPECT_TRUE(watchdog.isActive());

    comm.feed(frame(0x97, "0A5C30012"));
    EXPECT_EQ(view.valueText(2), QStringLiteral("-"));
    // After the second acknowledge the box shows "-" and the next tick reads location 2 back, with
    // F1FF as the data of the FFAB request.
    EXPECT_EQ(poll(), frame(0x07, "0FFABF1FF"));
}

TEST_F(OrlexDriverTest, AWriteToAProtectedPageShowsTheWriteErrorAndSendsNothing)
{
    // Page E0 has no stored code, so every write to this location is refused.
    addMemory(1, QStringLiteral("M"), QStringLiteral("E0A0"), 3);
    start();
    userWordWrite(1, QStringLiteral("1234"));
    EXPECT_TRUE(comm.written().isEmpty());
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.lastMessage().text, QStringLiteral("Write attempt to protected area !"));
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Write Error"));
    EXPECT_EQ(prompts.lastMessage().icon, MsgIcon::Critical);
    EXPECT_EQ(prompts.lastMessage().buttons, MsgButtons::Ok);
    EXPECT_FALSE(driver.SendSecondByte);
    // Nothing was sent: no acknowledge is awaited.
    EXPECT_FALSE(engine.write_message);
    EXPECT_TRUE(engine.message_received);
    // The refusal also marks the exchange as done, so polling resumes from location 1 without
    // waiting for a watchdog timeout.
    EXPECT_EQ(engine.MsgPointer, 1);
}

TEST_F(OrlexDriverTest, OnlyTheThirtyListedPagesWithAStoredCodeAreWritable)
{
    settings.setValue(QStringLiteral("PageWriteCodes"), QStringLiteral("00"), QStringLiteral("1111"));
    settings.setValue(QStringLiteral("PageWriteCodes"), QStringLiteral("93"), QStringLiteral("12G4"));
    // Only the pages in this fixed list of 30 can be written; a code stored for any other page is
    // never used.
    EXPECT_EQ(OrlexDriver::PageWriteCodes().size(), 30);
    EXPECT_EQ(driver.pageWriteCodeFor(QStringLiteral("F1")), std::optional<uint16_t>(0x4321));
    // Pages 00 and 93 both have stored codes yet yield nothing. Lookup is case-sensitive ("f1"),
    // and FB has no stored code.
    EXPECT_EQ(driver.pageWriteCodeFor(QStringLiteral("00")), std::nullopt);
    EXPECT_EQ(driver.pageWriteCodeFor(QStringLiteral("93")), std::nullopt);
    EXPECT_EQ(driver.pageWriteCodeFor(QStringLiteral("f1")), std::nullopt);
    EXPECT_EQ(driver.pageWriteCodeFor(QStringLiteral("FB")), std::nullopt);
}

// Both paths check the high byte's page before sending the first frame, so a refusal leaves
// nothing half-written.
TEST_F(OrlexDriverTest, AWordWhoseHighByteLiesOnAProtectedPageIsNotWrittenAtAll)
{
    // F2FF is writable, its high byte's F300 is not: no half of the word goes out.
    for (const bool continuous : {false, true}) {
        SCOPED_TRACE(continuous ? "continuous write" : "write from the screen");
        Fixture f;
        LocationRecord& w = f.addMemory(1, QStringLiteral("W"), QStringLiteral("F2FF"), 3);
        f.addClass(2, QStringLiteral("C"), 1, QStringLiteral("0002"));
        f.start();
        if (continuous) {
            w.ScanControl = 2;
            w.writtenFromScreen = true;
            w.Value = 0x1234;
            EXPECT_EQ(f.poll(), QByteArray());
        } else {
            // In the screen path, location 1 is first read and answered so that no exchange is
            // open when the word write begins.
            f.tick.fire();
            f.comm.feed(frame(0x17, "0FFAB0000"));
            f.userWordWrite(1, QStringLiteral("1234"));
            EXPECT_TRUE(f.comm.written().isEmpty());
        }
        ASSERT_EQ(f.prompts.messages().size(), 1);
        EXPECT_EQ(f.prompts.lastMessage().text, QStringLiteral("Write attempt to protected area !"));
        EXPECT_EQ(f.prompts.lastMessage().title, QStringLiteral("Write Error"));
        EXPECT_FALSE(f.driver.SendSecondByte);
        // Nothing was sent, so nothing is awaited: polling goes on at once.
        EXPECT_TRUE(f.engine.message_received);
        EXPECT_FALSE(f.engine.write_message);
        EXPECT_EQ(f.poll(), frame(0x01, "000020000"));
        EXPECT_EQ(f.prompts.messages().size(), 1);
    }
}

TEST_F(OrlexDriverTest, AStaleHighByteNeverReachesAnotherLocation)
{
    addMemory(1, QStringLiteral("W"), QStringLiteral("F1A0"), 3);
    addClass(2, QStringLiteral("C"), 1, QStringLiteral("0002"));
    addMemory(3, QStringLiteral("B"), QStringLiteral("F1B0"), 1);
    start();

    // Left over from a word write whose first frame went unanswered: the watchdog drops it.
    userWordWrite(1, QStringLiteral("1234"));
    // The watchdog timeout for the first frame drops the pending high byte along with the
    // exchange.
    watchdog.fire();
    EXPECT_FALSE(driver.SendSecondByte);

    // Set for another location, or for a location that is no memory word: not sent.
    for (const int16_t target : {int16_t{2}, int16_t{3}}) {
        driver.SecondByteIndex = 1;
        driver.SecondByteValue = QStringLiteral("12");
        driver.SendSecondByte = true;
        userWrite(target, QStringLiteral("AA"));
        comm.clearWritten();
        comm.feed(target == 2 ? frame(0x91, "0000200AA") : frame(0x97, "04321B0AA"));
        EXPECT_TRUE(comm.written().isEmpty()) << target;
        EXPECT_TRUE(engine.message_received);
    }

    // A new start drops it too.
    driver.SendSecondByte = true;
    // Stop and then Start clears any pending high byte left from before.
    engine.Stop();
    engine.Start();
    EXPECT_FALSE(driver.SendSecondByte);
}

TEST_F(OrlexDriverTest, AContinuousMemoryWordWritesItsOwnValueInTwoFrames)
{
    LocationRecord& w = addMemory(1, QStringLiteral("W"), QStringLiteral("F1A0"), 3);
    w.ScanControl = 2;
    w.writtenFromScreen = true;
    w.Value = 0x1234;
    start();
    // The location's own Value 0x1234 is split: the low byte 34 goes to A0 first, and the high
    // byte 12 goes to A1 on the same page.
    EXPECT_EQ(poll(), frame(0x87, "04321A034"));
    comm.clearWritten();
    comm.feed(frame(0x97, "04321A034"));
    EXPECT_EQ(comm.written(), QList<QByteArray>{frame(0x87, "04321A112")});
    comm.feed(frame(0x97, "04321A112"));
    // Unlike a write from the screen, a continuous write shows the value it wrote instead of "-".
    EXPECT_EQ(view.valueText(1), QStringLiteral("1234"));
    EXPECT_TRUE(engine.message_received);
    EXPECT_FALSE(engine.write_message);
}

TEST_F(OrlexDriverTest, AFrameThatComesWhenNoRequestIsOutstandingIsDropped)
{
    LocationRecord& w = addMemory(1, QStringLiteral("W"), QStringLiteral("F1A0"), 3);
    w.ScanControl = 2;
    w.writtenFromScreen = true;
    w.Value = 0x1234;
    start();
    EXPECT_EQ(poll(), frame(0x87, "04321A034"));
    // Noise in place of the acknowledge ends the exchange; the real acknowledge comes late.
    comm.feed(QByteArray(16, 'x'));
    // Sixteen characters reach the receive threshold, so this noise is handled as a reply and
    // closes the exchange.
    ASSERT_TRUE(engine.message_received);
    view.clearValueLog();
    comm.feed(frame(0x97, "04321A034"));
    EXPECT_TRUE(view.valueLog().isEmpty());
    EXPECT_EQ(w.Value, 0x1234);
    // The next round writes the location's own value again, not one read from the late frame.
    EXPECT_EQ(poll(), QByteArray()); // location 0, the hidden template
    EXPECT_EQ(poll(), frame(0x87, "04321A034"));
    comm.clearWritten();
    comm.feed(frame(0x97, "04321A034"));
    EXPECT_EQ(comm.written(), QList<QByteArray>{frame(0x87, "04321A112")});
}

TEST_F(OrlexDriverTest, AContinuousClassWritePlacesItsByteAsASingleWriteDoes)
{
    LocationRecord& c = addClass(1, QStringLiteral("C"), 1, QStringLiteral("0001"), 0);
    c.ScanControl = 2;
    c.writtenFromScreen = true;
    c.Value = 0x12;
    start();
    // SelectByte 0 places 0x12 in the high byte, giving 1200, exactly as a single class write
    // does.
    EXPECT_EQ(poll(), frame(0x81, "000011200"));
}

TEST_F(OrlexDriverTest, AContinuousWriteToAProtectedPageIsRefusedAndPollingGoesOn)
{
    LocationRecord& protectedByte = addMemory(1, QStringLiteral("P"), QStringLiteral("E000"), 1);
    protectedByte.ScanControl = 2;
    protectedByte.writtenFromScreen = true;
    addClass(2, QStringLiteral("C"), 1, QStringLiteral("0002"));
    start();
    // The refusal sends nothing on this tick, and the next tick goes straight on to location 2.
    EXPECT_EQ(poll(), QByteArray());
    EXPECT_EQ(prompts.lastMessage().text, QStringLiteral("Write attempt to protected area !"));
    EXPECT_EQ(poll(), frame(0x01, "000020000"));
}

TEST_F(OrlexDriverTest, AContinuousProtectedWriteComingRoundWhileItsBoxIsOpenShowsNoSecondBox)
{
    LocationRecord& protectedByte = addMemory(1, QStringLiteral("P"), QStringLiteral("E000"), 1);
    protectedByte.ScanControl = 2;
    protectedByte.writtenFromScreen = true;
    start();
    // While the box is open, polling comes round to the same location again.
    prompts.whileNextMessageOpen([this] {
        // Resetting the pointer to 0 lets the re-entered request advance to location 1 again while
        // the first box is still open.
        engine.MsgPointer = 0;
        driver.request();
    });
    EXPECT_EQ(poll(), QByteArray());
    EXPECT_EQ(prompts.messages().size(), 1);
    // Once it is closed, the next refusal shows its box again.
    engine.MsgPointer = 0;
    EXPECT_EQ(poll(), QByteArray());
    EXPECT_EQ(prompts.messages().size(), 2);
}

TEST(OrlexCheckMessageTest, ComparesTheCrcDigitsAsText)
{
    // A false result marks a frame that passed. Bytes after the LF are not looked at, as the
    // second frame with its trailing text shows.
    EXPECT_FALSE(OrlexDriver::CheckMessage(QByteArray("\r\x01"
                                                      "000010000D7AF\n")));
    EXPECT_FALSE(OrlexDriver::CheckMessage(QByteArray("\r\x07"
                                                      "1FFABF1A0C06C\nextra")));
    // The CRC digits are compared as text, so a lower-case form of a correct CRC is rejected.
    EXPECT_TRUE(OrlexDriver::CheckMessage(QByteArray("\r\x01"
                                                     "000010000d7af\n")));
    // Changing one data digit while keeping the old CRC is rejected.
    EXPECT_TRUE(OrlexDriver::CheckMessage(QByteArray("\r\x01"
                                                     "000010001D7AF\n")));
    // Truncated input and empty input are both rejected rather than read past their end.
    EXPECT_TRUE(OrlexDriver::CheckMessage(QByteArray("\r\x01"
                                                     "0000")));
    EXPECT_TRUE(OrlexDriver::CheckMessage(QByteArray()));
}
