/*
 * Tests EepromReader against fakes for the serial line, the timers and the prompts, with a
 * recording view in place of the window. Timer 0 is the tick that sends the next word request, and
 * timer 1 is the reply time-out. Each test starts a read, steps it with sendNext, feeds replies
 * into the fake line, and then checks the frames written, the timer states, the view calls and the
 * text file left in a temporary directory. The fixture builds the reader before it takes
 * references to the line and the timers from the fakes, so it must keep its member order.
 */
#include "platform/conversions.h"
#include "platform/text_file.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/tool_services_fakes.h"
#include "transfer/eeprom_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Keeps every percent in the order it was shown and counts the end calls, so tests can check the
// progress sequence and that a read ends exactly once.
class RecordingEepromReaderView : public EepromReaderView
{
public:
    void showProgress(int percent) override { progress.append(percent); }
    void readEnded() override { ++ended; }

    QList<int> progress;
    int ended = 0;
};

// A file that cannot be opened gives an empty array rather than a failure, so an unwritten output
// compares as empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The read acknowledge of a memory word: the byte at the address is the low data byte.
QByteArray wordReply(uint8_t atAddress, uint8_t atNext, char slave = '0')
{
    // For example, wordReply(0xAA, 0xBB) carries "0FFABBBAA", and the reader stores AA at the
    // requested address and BB at the next one, as the first test's file shows.
    return orlexTestFrame(
        0x17, QByteArray(1, slave) + "FFAB" + hexField(atNext, 2).toLatin1() + hexField(atAddress, 2).toLatin1());
}

class EepromReaderTest : public ::testing::Test
{
protected:
    // Members start in declaration order: dir, fakes, services, view, reader, then the line and
    // timer references taken from what the fakes hold once the reader exists, and finally the
    // output path inside the temporary directory.
    EepromReaderTest()
        : services(fakes.services())
        , reader(services, view)
        , line(*fakes.lines.lastLine())
        , tick(*fakes.timers.timer(0))
        , timeout(*fakes.timers.timer(1))
        , output(dir.filePath(QStringLiteral("unit.def")))
    {}

    // Returns the reader's own answer, so a refused size, an unwritable file or a busy port comes
    // back as false.
    bool start(ConnectedDevice device, int size, const QString& slave = QStringLiteral("0"))
    {
        return reader.start({slave, device, size, output});
    }
    // One tick: the next request goes out; returns it.
    QByteArray sendNext()
    {
        // Clearing first makes the returned frame the one this tick sent, not an earlier one.
        line.clearWritten();
        tick.fire();
        return line.lastWritten();
    }
    // Answers every request with the low byte of the address and the low byte plus one, until
    // the read ends.
    void answerAll()
    {
        // The guard bounds the loop, so a reader that never ends makes the test fail instead of
        // hang. Because the stored line count grows with each reply, successive replies carry
        // different bytes.
        for (int guard = 0; reader.reading() && guard < 40000; ++guard) {
            sendNext();
            const auto address = static_cast<int>(reader.lines().size()); // any distinct pattern will do
            line.feed(wordReply(static_cast<uint8_t>(address), static_cast<uint8_t>(address + 1)));
        }
    }

    QTemporaryDir dir;
    ToolServicesFakes fakes;
    ToolServices services;
    RecordingEepromReaderView view;
    EepromReader reader;
    FakeSerialLine& line;
    FakeTimer& tick;
    FakeTimer& timeout;
    QString output;
};

} // namespace

// Size 4 is two words of two bytes, so two requests go out, at 0x8000 and 0x8002. Progress goes 0
// at the start, 50 after two of the four bytes, and 100 at the end. Each file line is the hex
// byte, its decimal value and its address; for example, 0xBB gives "BB,187,0X8001, ".
TEST_F(EepromReaderTest, PelkUnitSizeFourSendsTwoRequestsAndWritesFourLines)
{
    ASSERT_TRUE(start(ConnectedDevice::PelkUnit, 4));
    EXPECT_TRUE(line.isOpen());
    EXPECT_EQ(tick.interval(), 100);
    EXPECT_EQ(sendNext(),
        QByteArray("\r\x07"
                   "0FFAB8000C738\n"));
    EXPECT_EQ(timeout.interval(), 1000);
    EXPECT_TRUE(timeout.isActive());
    // A reply stops the time-out, so the time-out runs only while a request is waiting for its
    // answer.
    line.feed(wordReply(0xAA, 0xBB));
    EXPECT_FALSE(timeout.isActive());
    EXPECT_EQ(sendNext(),
        QByteArray("\r\x07"
                   "0FFAB8002E77A\n"));
    line.feed(wordReply(0x34, 0x12));

    EXPECT_FALSE(reader.reading());
    EXPECT_FALSE(line.isOpen());
    EXPECT_FALSE(tick.isActive());
    EXPECT_FALSE(timeout.isActive());
    EXPECT_EQ(view.ended, 1);
    EXPECT_EQ(view.progress, (QList<int>{0, 50, 100}));
    EXPECT_EQ(fileBytes(output),
        QByteArray("AA,170,0X8000, \r\n"
                   "BB,187,0X8001, \r\n"
                   "34,52,0X8002, \r\n"
                   "12,18,0X8003, \r\n"));
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());
}

// A DSP read starts at 0x9000 and its file opens with a " " line. For 32 bytes that gives 32 word
// lines plus a separator before each group of sixteen, 34 lines in all, with the second separator
// at index 17 just before 0X9010.
TEST_F(EepromReaderTest, DspStartsAt9000AndPartsEverySixteenBytes)
{
    ASSERT_TRUE(start(ConnectedDevice::Dsp, 32));
    EXPECT_EQ(sendNext(),
        QByteArray("\r\x07"
                   "0FFAB9000B18C\n"));
    // The first request is already out from sendNext, so its reply is fed by hand before answerAll
    // takes over.
    line.feed(wordReply(0, 1));
    answerAll();
    const QStringList lines = readTextFile(output).lines;
    ASSERT_EQ(lines.size(), 34);
    EXPECT_EQ(lines[0], QStringLiteral(" "));
    EXPECT_EQ(lines[1], QStringLiteral("00,00,0X9000, "));
    EXPECT_TRUE(lines[16].endsWith(QStringLiteral(",0X900F, ")));
    EXPECT_EQ(lines[17], QStringLiteral(" "));
    EXPECT_TRUE(lines[18].endsWith(QStringLiteral(",0X9010, ")));
    EXPECT_TRUE(lines[33].endsWith(QStringLiteral(",0X901F, ")));
}

TEST_F(EepromReaderTest, RequestsGoToTheChosenSlave)
{
    ASSERT_TRUE(start(ConnectedDevice::PelkUnit, 2, QStringLiteral("A")));
    EXPECT_EQ(sendNext(), orlexTestFrame(0x07, "AFFAB8000"));
    line.feed(wordReply(1, 2, 'A'));
    EXPECT_FALSE(reader.reading());
}

// A Pelk file has no leading separator. For 48 bytes the separators sit at index 16 and at index
// 33 (16 words, a separator, then 16 more words), so the last word is at index 49.
TEST_F(EepromReaderTest, PelkFileHasASeparatorBeforeEveryFurtherSixteenBytes)
{
    ASSERT_TRUE(start(ConnectedDevice::PelkUnit, 48));
    answerAll();
    const QStringList lines = readTextFile(output).lines;
    ASSERT_EQ(lines.size(), 48 + 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(",0X8000, ")));
    EXPECT_EQ(lines[16], QStringLiteral(" "));
    EXPECT_EQ(lines[33], QStringLiteral(" "));
    EXPECT_TRUE(lines[49].endsWith(QStringLiteral(",0X802F, ")));
}

// readSize rounds an odd size up to even, so "5" becomes 6 and "28671" becomes 28672. It takes a
// leading number followed by text, so " 7 bytes" becomes 8. The upper limit depends on the device:
// 32768 for a Pelk unit and 28672 for a DSP. Zero, negative, text, empty and too-large inputs give
// nullopt.
TEST_F(EepromReaderTest, SizesAreCheckedBeforeAnythingIsOpened)
{
    struct Case
    {
        ConnectedDevice device;
        const char* text;
        std::optional<int> size;
    };
    const Case cases[] = {
        {ConnectedDevice::PelkUnit, "512", 512},
        {ConnectedDevice::PelkUnit, "5", 6},
        {ConnectedDevice::PelkUnit, " 7 bytes", 8},
        {ConnectedDevice::PelkUnit, "32768", 32768},
        {ConnectedDevice::Dsp, "28672", 28672},
        {ConnectedDevice::Dsp, "28671", 28672},
        {ConnectedDevice::PelkUnit, "0", std::nullopt},
        {ConnectedDevice::PelkUnit, "-1", std::nullopt},
        {ConnectedDevice::PelkUnit, "40000", std::nullopt},
        {ConnectedDevice::PelkUnit, "32769", std::nullopt},
        {ConnectedDevice::Dsp, "28673", std::nullopt},
        {ConnectedDevice::PelkUnit, "abc", std::nullopt},
        {ConnectedDevice::PelkUnit, "", std::nullopt},
        {ConnectedDevice::PelkUnit, "99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fakes.prompts.clear();
        EXPECT_EQ(reader.readSize(c.device, QString::fromLatin1(c.text)), c.size);
        // A refusal shows exactly one message and an accepted size shows none.
        EXPECT_EQ(fakes.prompts.messages().size(), c.size ? 0 : 1);
    }
    fakes.prompts.clear();
    reader.readSize(ConnectedDevice::Dsp, QStringLiteral("0"));
    EXPECT_EQ(fakes.prompts.lastMessage().text,
        QStringLiteral("The size must be a whole number of bytes from 1 to 28672 for a DSP."));
    // Checking a size never opens the port.
    EXPECT_EQ(line.openCount(), 0);
    // A size that was not checked does not start a read either.
    EXPECT_FALSE(start(ConnectedDevice::PelkUnit, 0));
    EXPECT_FALSE(start(ConnectedDevice::PelkUnit, 40000));
    EXPECT_EQ(line.openCount(), 0);
}

// Size 5 is rounded to 6, which is three two-byte requests and six lines in the file.
TEST_F(EepromReaderTest, AnOddSizeReadsOneByteMore)
{
    ASSERT_TRUE(start(ConnectedDevice::PelkUnit, 5));
    int requests = 0;
    while (reader.reading() && requests < 10) {
        sendNext();
        ++requests;
        line.feed(wordReply(1, 2));
    }
    EXPECT_EQ(requests, 3);
    EXPECT_EQ(readTextFile(output).lines.size(), 6);
}

// Each rejected reply makes the reader send the same request again at once and drop whatever input
// is left. The time-out is then restarted at 1500 instead of 1000.
TEST_F(EepromReaderTest, AnUnacceptableReplySendsTheRequestAgainAtOnce)
{
    ASSERT_TRUE(start(ConnectedDevice::PelkUnit, 4));
    const QByteArray request = sendNext();
    QByteArray badCrc = wordReply(1, 2);
    // Changes one character of the frame body so that its check field no longer matches.
    badCrc[12] = badCrc[12] == 'A' ? 'B' : 'A';
    const struct
    {
        const char* name;
        QByteArray reply;
    } bad[] = {
        {"bad CRC", badCrc},
        {"unknown data ID", orlexTestFrame(0x67, "0FFAB0102")},
        {"corrupted", orlexTestFrame(0x27, "0FFAB0102")},
        {"not a class-7 read acknowledge", orlexTestFrame(0x1F, "0FFAB0102")},
        {"another data ID", orlexTestFrame(0x17, "0FFAC0102")},
        {"cut short",
            orlexTestFrame(0x17, "0FFAB0102").left(12) +
                "\r\x17"
                "0F"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.name);
        line.clearWritten();
        line.feed(b.reply);
        EXPECT_EQ(line.written(), QList<QByteArray>{request});
        // The rejected bytes are drained, so they cannot be combined with the next reply.
        EXPECT_EQ(line.bytesAvailable(), 0);
        EXPECT_TRUE(timeout.isActive());
        EXPECT_EQ(timeout.interval(), 1500);
        EXPECT_TRUE(reader.lines().isEmpty()) << "corrupted bytes are never stored";
    }
    // Nothing new is sent by the tick while the request is outstanding; a silent line still
    // gets the request again when the time-out runs out.
    line.clearWritten();
    tick.fire();
    EXPECT_TRUE(line.written().isEmpty());
    ASSERT_TRUE(timeout.fire());
    EXPECT_EQ(line.written(), QList<QByteArray>{request});

    line.feed(wordReply(0x34, 0x12));
    // The one accepted reply stores both of its bytes as two lines at consecutive addresses.
    EXPECT_EQ(reader.lines(), (QStringList{QStringLiteral("34,52,0X8000, "), QStringLiteral("12,18,0X8001, ")}));
    // The longer time-out stays for the next request.
    sendNext();
    EXPECT_EQ(timeout.interval(), 1500);
}

// Bytes before a frame start are skipped, and a reply split over several feeds is put back
// together. In every case only the one request goes out and the read ends after the reply.
TEST_F(EepromReaderTest, AReplyBehindStrayBytesIsTakenWithoutAResend)
{
    const QByteArray reply = wordReply(0x34, 0x12);
    const QByteArray stray("4A\n");
    // The rest of an earlier frame or noise, then the reply: in one piece, or cut where the
    // first sixteen bytes end, the rest of the reply still on the way.
    const std::pair<const char*, QList<QByteArray>> arrivals[] = {
        {"in one piece", {stray + reply}},
        {"cut", {stray + reply.left(13), reply.mid(13)}},
        // Noise without a frame start is no reply: the reply it came before is waited for.
        {"after noise", {QByteArray(16, 'x'), reply}},
        {"after noise in pieces", {QByteArray(20, 'x'), reply.left(12), reply.mid(12)}},
    };
    for (const auto& [name, pieces] : arrivals) {
        SCOPED_TRACE(name);
        // Each case's read ends after its single reply, so start can be called again on the same
        // fixture.
        ASSERT_TRUE(start(ConnectedDevice::PelkUnit, 2));
        sendNext();
        for (const QByteArray& piece : pieces) {
            line.feed(piece);
        }
        EXPECT_EQ(line.written().size(), 1) << "no request into the middle of a reply";
        EXPECT_FALSE(reader.reading());
        EXPECT_EQ(reader.lines(), (QStringList{QStringLiteral("34,52,0X8000, "), QStringLiteral("12,18,0X8001, ")}));
    }
}

// After a resend, a second identical reply to the same request is dropped, so the word count stays
// at two and the input is drained.
TEST_F(EepromReaderTest, ALateDuplicateNeverWritesAnAddressTwice)
{
    ASSERT_TRUE(start(ConnectedDevice::PelkUnit, 4));
    sendNext();
    timeout.fire(); // resent: two replies may come
    line.feed(wordReply(0x34, 0x12));
    line.feed(wordReply(0x34, 0x12));
    EXPECT_EQ(reader.lines().size(), 2);
    EXPECT_EQ(line.bytesAvailable(), 0);
    // The next request empties the input first.
    line.feed(QByteArray("\r\x17"
                         "0FF"));
    // Sending the next request discards the partial frame waiting in the input.
    sendNext();
    EXPECT_EQ(line.bytesAvailable(), 0);
    EXPECT_EQ(reader.lines().size(), 2);
}

// Cancelling after one word replaces the earlier file with the lines read so far and ends the view
// once. A reply that arrives afterwards is ignored, and a new start begins again at 0x8000.
TEST_F(EepromReaderTest, CancelWritesTheWordsReadSoFar)
{
    ASSERT_EQ(writeTextFile(output, {QStringLiteral("old")}), 0);
    ASSERT_TRUE(start(ConnectedDevice::PelkUnit, 512));
    sendNext();
    line.feed(wordReply(0x34, 0x12));
    sendNext();
    reader.cancel();
    EXPECT_FALSE(reader.reading());
    EXPECT_FALSE(line.isOpen());
    EXPECT_FALSE(tick.isActive());
    EXPECT_FALSE(timeout.isActive());
    EXPECT_EQ(view.ended, 1);
    EXPECT_EQ(fileBytes(output), QByteArray("34,52,0X8000, \r\n12,18,0X8001, \r\n"));

    // A late reply after the cancel changes nothing; a new read starts over.
    line.feed(wordReply(1, 2));
    ASSERT_TRUE(start(ConnectedDevice::PelkUnit, 2));
    EXPECT_EQ(sendNext(), orlexTestFrame(0x07, "0FFAB8000"));
}

// With no word read, cancelling leaves the earlier file as it was.
TEST_F(EepromReaderTest, CancelBeforeTheFirstWordLeavesAnEarlierFile)
{
    ASSERT_EQ(writeTextFile(output, {QStringLiteral("old")}), 0);
    ASSERT_TRUE(start(ConnectedDevice::PelkUnit, 512));
    sendNext();
    reader.cancel();
    EXPECT_EQ(fileBytes(output), QByteArray("old\r\n"));
    EXPECT_EQ(view.ended, 1);
}

// An occupied port gives a critical box titled "Error Occured" with one beep. The output file is
// not touched and the tick never starts.
TEST_F(EepromReaderTest, ABusyPortLeavesAnExistingFileUntouched)
{
    ASSERT_EQ(writeTextFile(output, {QStringLiteral("old")}), 0);
    line.failNextOpens(OpenResult::Occupied, ErrPortAlreadyOpen);
    EXPECT_FALSE(start(ConnectedDevice::PelkUnit, 4));
    const ShownBox box = fakes.prompts.lastMessage();
    EXPECT_EQ(box.text, QStringLiteral("Error : 8005 Port already open"));
    EXPECT_EQ(box.title, QStringLiteral("Error Occured"));
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(fakes.prompts.beeps(), 1);
    EXPECT_EQ(fileBytes(output), QByteArray("old\r\n"));
    EXPECT_FALSE(reader.reading());
    EXPECT_FALSE(tick.isActive());
}

// The output path is checked before the port is opened, so a missing folder stops the read with
// the file error and the line stays closed.
TEST_F(EepromReaderTest, AnOutputThatCannotBeWrittenIsToldBeforeTheRead)
{
    output = dir.filePath(QStringLiteral("missing/unit.def"));
    EXPECT_FALSE(start(ConnectedDevice::PelkUnit, 4));
    EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("Error : 76 Path not found"));
    EXPECT_FALSE(line.isOpen());
    EXPECT_FALSE(reader.reading());
}

// A lost device ends the read without writing any file, not even the words already read, and tells
// the user that the port is gone.
TEST_F(EepromReaderTest, AVanishedPortEndsTheReadWithoutAFile)
{
    ASSERT_TRUE(start(ConnectedDevice::PelkUnit, 8));
    sendNext();
    line.feed(wordReply(1, 2));
    sendNext();
    line.close();
    line.raiseLineError(LineError::DeviceLost);
    EXPECT_FALSE(reader.reading());
    EXPECT_EQ(view.ended, 1);
    EXPECT_FALSE(tick.isActive());
    EXPECT_FALSE(timeout.isActive());
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_TRUE(fakes.prompts.lastMessage().text.startsWith(QStringLiteral("Communication port ")));
    EXPECT_TRUE(fakes.prompts.lastMessage().text.contains(QStringLiteral("is no longer available")));
}

// shutDown closes the port and writes the two lines from the one answered request.
TEST_F(EepromReaderTest, ShutDownEndsARunningReadAsCancelDoes)
{
    ASSERT_TRUE(start(ConnectedDevice::PelkUnit, 8));
    sendNext();
    line.feed(wordReply(1, 2));
    reader.shutDown();
    EXPECT_FALSE(line.isOpen());
    EXPECT_EQ(readTextFile(output).lines.size(), 2);
}
