/*
 * Tests for the sniffer window's capture service and its display text buffer. Each fixture test
 * builds a SniffCapture over fakes, with a temporary folder for the name file and logs, a fixed
 * clock and a fake serial line. load() creates the capture and runs Form_Load. feed() pushes bytes
 * into the fake line as if they had been received. Assertions then read the display text, the
 * recording view, the layout boxes and the capture's lists. Table-driven tests reset the text and
 * view and call load() again for each case, so every case starts with a fresh sniffer.
 */
#include "platform/prompts.h"
#include "platform/serial_line_factory.h"
#include "platform/text_file.h"
#include "service/sniff_capture.h"
#include "service/sniff_decode.h"
#include "service/sniff_display_text.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/recording_sniffer_view.h"
#include "tests/support/test_util.h"
#include "tests/support/tool_services_fakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// A frame from slave 0: type byte, data ID and data as hexadecimal text.
QByteArray frame(uint8_t type, const char* id, const char* data)
{
    // The body is the slave digit "0" followed by the ID and data text. For example, frame(0x01,
    // "0001", "002A") wraps the body "00001002A", which the display test below shows framed
    // between CR plus the type byte and the check digits plus LF.
    return orlexTestFrame(type, QByteArray("0") + id + data);
}

// Counts CRLF pairs, which is one per display line, so text without any CRLF gives 0.
int lineCount(const QString& text)
{
    return static_cast<int>(text.count(QStringLiteral("\r\n")));
}

class SniffCaptureTest : public ::testing::Test
{
protected:
    // The log folder is the temporary folder, so log proposals and log files land in it. The clock
    // is fixed so the date-time prefix of display and log lines is predictable. The test below
    // expects the Baudrate setting "3" to yield 9600 baud.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        fakes.options.txt_OrlexIDDef = dir.filePath(QStringLiteral("bus.ids"));
        fakes.options.txt_LogPath = dir.path();
        fakes.options.ComPortNumber = QStringLiteral("3");
        fakes.settings.setValue(QStringLiteral("Communication"), QStringLiteral("Baudrate"), QStringLiteral("3"));
        fakes.clock.set(QDateTime(QDate(2026, 3, 5), QTime(14, 5, 0)));
    }

    // Writes the name file into the temporary folder; it must be written before load(), because
    // Form_Load reads it.
    void names(const QStringList& lines) { writeLines(dir, QStringLiteral("bus.snf"), lines); }

    // Each call replaces the previous capture. With the default factory the fakes make a
    // FakeSerialLine, and line points at it. With a custom factory, line stays null, so feed()
    // must not be used afterwards.
    bool load(SerialLineFactory* lines = nullptr)
    {
        capture = std::make_unique<SniffCapture>(fakes.services(lines), text, view, QLocale::c());
        const bool opened = capture->Form_Load();
        line = lines == nullptr ? fakes.lines.lastLine() : nullptr;
        return opened;
    }

    // Requires a previous load() with the default factory, since line is null otherwise.
    void feed(const QByteArray& bytes) { line->feed(bytes); }

    // The reference points into the current capture's layout and does not outlive the next load().
    const SniffLocationBoxes& boxes(int index) const { return capture->layout().boxes(index); }

    QTemporaryDir dir;
    ToolServicesFakes fakes;
    // The capture holds text and view by reference; tests reset them by assignment so the same
    // objects stay bound.
    SniffDisplayText text;
    RecordingSnifferView view;
    std::unique_ptr<SniffCapture> capture;
    FakeSerialLine* line = nullptr;
};

// The port number comes from the options, the line settings from the Baudrate setting, and the
// receive threshold of 1 means every byte is delivered. The single name-file line becomes one
// SniffItems entry.
TEST_F(SniffCaptureTest, LoadOpensItsOwnListeningPortWithTheToolLineSettings)
{
    names({QStringLiteral("Boiler temp,1A2,0,L")});
    ASSERT_TRUE(load());
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isOpen());
    EXPECT_EQ(line->portNumber(), 3);
    EXPECT_EQ(line->lineSettings(), (LineSettings{9600, 'N', 8, 1}));
    EXPECT_EQ(line->receiveThreshold(), 1);
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());
    feed(frame(0x01, "0001", "002A"));
    EXPECT_TRUE(line->written().isEmpty()); // a listener sends nothing
    EXPECT_EQ(capture->SniffItems().size(), 1U);
}

TEST_F(SniffCaptureTest, APortThatCannotBeOpenedIsShownAndTheWindowDoesNotOpen)
{
    // Every line this factory makes fails its next opens as occupied, so Form_Load cannot open the
    // port.
    class BusyLines : public SerialLineFactory
    {
    public:
        std::unique_ptr<SerialLine> makeLine() override
        {
            auto made = std::make_unique<FakeSerialLine>();
            made->failNextOpens(OpenResult::Occupied, 8005);
            return made;
        }
    } busy;
    names({QStringLiteral("Boiler temp,1A2,0,L")});
    // load() returns false here and line stays null, so the message is the only effect to check.
    EXPECT_FALSE(load(&busy));
    ASSERT_EQ(fakes.prompts.messages().size(), 1);
    EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("Communication port 3 occupied."));
    EXPECT_EQ(fakes.prompts.lastMessage().title, QStringLiteral("Communication Error"));
}

// Every frame of the table is fed to a fresh sniffer; the last one is checked.
struct FrameCase
{
    const char* title;
    QList<QByteArray> frames;
    // nullopt means the last frame got no location, and then location 0 is checked to still hold
    // its design text.
    std::optional<int> index; // the location of the last frame
    // In the table, master-to-slave frames expect -1 and slave-to-master frames expect 0.
    int32_t direction;
    int32_t colour;
    const char* nameText;
    const char* valueText;
    const char* displayEnd; // how the last display line ends
    // detected gets one entry per location, keyed by data ID and direction. displayed lists each
    // data ID text once, so a read and its acknowledge give {id1, id1} and {id1}.
    QStringList detected;
    QStringList displayed;
};

TEST_F(SniffCaptureTest, EachKindOfFrameIsShownAndDecodedIntoItsLocation)
{
    const QString id1 = QStringLiteral("0001");
    // The display line shows the type byte with its low four bits cleared, in hex: 0x81 shows "80"
    // and 0x91 shows "90". The first frame seen takes location 0 and renames it " Name 0". A
    // limits frame leaves the design texts "Name 1" and "Value 1".
    const FrameCase cases[] = {
        {"master read", {frame(0x01, "0001", "002A")}, 0, -1, 0xC0C000, " Name 0", "0x002A",
            " 0x0001 0x00 0x2A 0 M->S Read\r\n", {id1}, {id1}},
        {"master write", {frame(0x81, "0001", "0005")}, 0, -1, 0xC0C000, " Name 0", "0x0005",
            " 0x0001 0x00 0x05 80 M->S Write\r\n", {id1}, {id1}},
        {"NUL type byte", {frame(0x00, "0003", "0001")}, 0, -1, 0xC0C000, " Name 0", "0x0001",
            " 0x0003 0x00 0x01 0 M->S Read\r\n", {QStringLiteral("0003")}, {QStringLiteral("0003")}},
        {"read acknowledge makes a second location", {frame(0x01, "0001", "0000"), frame(0x11, "0001", "1234")}, 1, 0,
            0x00C0C0, " Name 1", "0x1234", " 0x0001 0x12 0x34 10 S->M Read ACK\r\n", {id1, id1}, {id1}},
        {"write acknowledge", {frame(0x91, "0001", "0102")}, 0, 0, 0x00C0C0, " Name 0", "0x0102",
            " 0x0001 0x01 0x02 90 S->M Write ACK\r\n", {id1}, {id1}},
        {"unknown data ID", {frame(0x61, "0001", "0000")}, 0, 0, 0x00C0C0, " Name 0", "0x0000",
            " 0x0001 0x00 0x00 60 S->M Unknown ID\r\n", {id1}, {id1}},
        {"corrupted", {frame(0x21, "0001", "0000")}, 0, 0, 0x00C0C0, " Name 0", "0x0000",
            " 0x0001 0x00 0x00 20 S->M Corrupted\r\n", {id1}, {id1}},
        {"a kind without a text", {frame(0x31, "0001", "0000")}, 0, 0, 0x00C0C0, " Name 0", "0x0000",
            " 0x0001 0x00 0x00 30 \r\n", {id1}, {id1}},
        {"a new data ID at index 1", {frame(0x01, "0001", "0000"), frame(0x01, "0002", "1234")}, 1, -1, 0xC0C000,
            " Name 1", "0x1234", " 0x0002 0x12 0x34 0 M->S Read\r\n", {id1, QStringLiteral("0002")},
            {id1, QStringLiteral("0002")}},
        {"data ID text kept as received", {frame(0x01, "01a2", "0000"), frame(0x01, "01A2", "0001")}, 1, -1, 0xC0C000,
            " Name 1", "0x0001", " 0x01A2 0x00 0x01 0 M->S Read\r\n", {QStringLiteral("01a2"), QStringLiteral("01A2")},
            {QStringLiteral("01a2"), QStringLiteral("01A2")}},
        {"limits: shown without a location", {frame(0x41, "0001", "0000")}, std::nullopt, 0, 0, "Name 1", "Value 1",
            " 0x0001 0x00 0x00 40 *->* Limits\r\n", {}, {}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Assigning fresh objects clears the previous case's text and recorded calls without
        // rebinding the capture's references.
        text = SniffDisplayText();
        view = RecordingSnifferView();
        ASSERT_TRUE(load());
        for (const QByteArray& bytes : c.frames) {
            feed(bytes);
        }
        // Every frame, the limits frame included, adds exactly one display line.
        EXPECT_EQ(lineCount(text.text()), c.frames.size());
        EXPECT_TRUE(text.text().endsWith(QString::fromLatin1(c.displayEnd))) << text.text().toStdString();
        EXPECT_EQ(capture->List_DetectedID(), c.detected);
        EXPECT_EQ(capture->List_DisplayDetectedID(), c.displayed);
        EXPECT_EQ(view.displayedIds, c.displayed);
        // For a limits frame, location 0 is checked, because no location was created.
        const int index = c.index.value_or(0);
        EXPECT_EQ(boxes(index).nameText, QString::fromLatin1(c.nameText));
        EXPECT_EQ(boxes(index).valueText, QString::fromLatin1(c.valueText));
        if (c.index) {
            EXPECT_EQ(capture->LastSniffIndex(), *c.index);
            EXPECT_EQ(capture->SniffLocations(index).SniffDirection, c.direction);
            EXPECT_EQ(boxes(index).colour, c.colour);
            EXPECT_EQ(boxes(index).idText, capture->SniffLocations(index).Address.text());
            EXPECT_EQ(capture->SniffLocations(index).Alias, QStringLiteral(" No name "));
            EXPECT_TRUE(boxes(index).name.visible && boxes(index).id.visible && boxes(index).value.visible);
        } else {
            // No colour was applied and the view heard of no location update.
            EXPECT_FALSE(boxes(0).colour.has_value());
            EXPECT_TRUE(view.updatedLocations.isEmpty());
        }
    }
}

TEST_F(SniffCaptureTest, TheDisplayLineCarriesDateTimeAndTheFrameWithVisibleControlCharacters)
{
    ASSERT_TRUE(load());
    const QByteArray read = frame(0x01, "0001", "002A");
    // Pins the built frame, so the expected display text below rests on known bytes.
    ASSERT_EQ(read,
        QByteArray("\r\x01"
                   "00001002ADF7B\n"));
    feed(read);
    // CR, the type byte and LF are shown as the Unicode control pictures U+240D, U+2401 and
    // U+240A. The decoded part follows after a space.
    EXPECT_EQ(text.text(),
        QStringLiteral("Thursday, 5 March 2026 14:05:00 \u240D\u2401"
                       "00001002ADF7B\u240A 0x0001 0x00 0x2A 0 M->S Read\r\n"));
    // One fed frame causes one text change in the view.
    EXPECT_EQ(view.textChanges, 1);
}

// The value box of location 0 after a frame with `data`, its storage kind and representation
// set as the settings dialog sets them.
struct ValueCase
{
    // One of the kSniff storage kinds. In the table, representation 0 is decimal, 1 is hex, 2 is
    // binary and 3 is octal: 200 shows as "11001000" and "310", and 256 shows as "400".
    int32_t kind;
    int32_t representation;
    // The bit index read by kSniffBit. Bit 3 of 0x08 gives TRUE, bit 3 of 0xF7 gives FALSE, and
    // bit 8 of the byte 0xFF gives FALSE.
    uint8_t bit;
    const char* data;
    // The stored value is unsigned: the low byte, the high byte or the whole word, by kind. The
    // sign applies only in the text. For example, 0xC8 is stored as 200 and shown signed as -56,
    // and 0xFFFE is stored as 65534 and shown signed as -2.
    int32_t value;
    const char* text;
};

TEST_F(SniffCaptureTest, TheValueFollowsTheStorageKindAndRepresentation)
{
    const ValueCase cases[] = {
        {kSniffSignedLsb, 0, 0, "00C8", 200, "-56"}, {kSniffSignedLsb, 1, 0, "00C8", 200, "0xC8"},
        {kSniffSignedLsb, 2, 0, "00C8", 200, "11001000"}, {kSniffSignedLsb, 3, 0, "00C8", 200, "310"},
        {kSniffUnsignedLsb, 0, 0, "00C8", 200, "200"}, {kSniffSignedLsb, 0, 0, "007F", 127, "127"},
        {kSniffSignedMsb, 0, 0, "8000", 128, "-128"}, {kSniffUnsignedMsb, 1, 0, "AB00", 171, "0xAB"},
        {kSniffSignedWord, 0, 0, "FFFE", 65534, "-2"}, {kSniffSignedWord, 0, 0, "0005", 5, "5"},
        {kSniffUnsignedWord, 0, 0, "FFFE", 65534, "65534"}, {kSniffUnsignedWord, 2, 0, "0005", 5, "0000000000000101"},
        {kSniffUnsignedWord, 3, 0, "0100", 256, "400"}, {kSniffBit, 0, 3, "0008", 8, "TRUE"},
        {kSniffBit, 1, 3, "00F7", 247, "FALSE"}, {kSniffBit, 0, 8, "00FF", 255, "FALSE"},
        {kSniffBit, 2, 0, "FF01", 1, "TRUE"},
        {kSniffUnsignedWord, 7, 0, "1234", 4660, "0x0000"}, // no such representation: the box keeps its text
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(
            std::string(c.data) + " kind " + std::to_string(c.kind) + " as " + std::to_string(c.representation));
        ASSERT_TRUE(load());
        // The first acknowledge creates location 0 before its settings exist, so it still shows in
        // hex.
        feed(frame(0x11, "0001", "0000"));
        ASSERT_EQ(boxes(0).valueText, QStringLiteral("0x0000"));
        // The fields are the data ID, bit, name, storage kind and representation. The next frame
        // with the same key reuses location 0.
        capture->storeLocationSettings(
            0, {QStringLiteral("0001"), c.bit, QStringLiteral("Item"), c.kind, c.representation});
        feed(frame(0x11, "0001", c.data));
        EXPECT_EQ(capture->SniffLocations(0).Value, c.value);
        EXPECT_EQ(boxes(0).valueText, QString::fromLatin1(c.text));
    }
}

TEST_F(SniffCaptureTest, TheValueBoxUpdatedLastIsGreyedUnlessItWasUpdatedTwiceInARow)
{
    ASSERT_TRUE(load());
    // The first frame lands on location 0, which was already the last updated, so it stays
    // enabled.
    feed(frame(0x01, "0001", "0000"));
    EXPECT_TRUE(boxes(0).valueEnabled); // greyed, then enabled again as the box updated last before
    // The acknowledge is a new key, so it takes location 1 and greys that box, while location 0 is
    // enabled again.
    feed(frame(0x11, "0001", "0000"));
    EXPECT_TRUE(boxes(0).valueEnabled);
    EXPECT_FALSE(boxes(1).valueEnabled);
    EXPECT_EQ(capture->LastSniffIndex(), 1);
    // A second update in a row to location 1 re-enables it.
    feed(frame(0x11, "0001", "0001"));
    EXPECT_TRUE(boxes(1).valueEnabled);
    feed(frame(0x41, "0001", "0000")); // a limits message marks nothing
    EXPECT_TRUE(boxes(1).valueEnabled);
    EXPECT_EQ(capture->LastSniffIndex(), 1);
}

TEST_F(SniffCaptureTest, TheNameFileNamesADataIdAndChoosesItsKindAndRepresentation)
{
    // Lines starting with '*' set the revision, and the last one wins. Other lines are name, data
    // ID, representation digit and L or H byte. "Boiler temp,1A2,0,L" names frame ID 01A2 and
    // shows the low byte 0xC8 of 12C8 as decimal 200. "Flow" shows the high byte as 0x12.
    names({QStringLiteral("*Rev 1"), QStringLiteral("Boiler temp,1A2,0,L"), QStringLiteral("Flow,0003,1,H"),
        QStringLiteral("*Rev 2")});
    ASSERT_TRUE(load());
    EXPECT_EQ(capture->SniffNameRevision(), QStringLiteral("Rev 2"));
    feed(frame(0x11, "01A2", "12C8"));
    EXPECT_EQ(boxes(0).nameText, QStringLiteral("Boiler temp"));
    EXPECT_EQ(capture->SniffLocations(0).Alias, QStringLiteral("Boiler temp"));
    EXPECT_EQ(capture->SniffLocations(0).SniffStorageType, kSniffUnsignedLsb);
    EXPECT_EQ(boxes(0).valueText, QStringLiteral("200"));
    feed(frame(0x11, "0003", "12C8"));
    EXPECT_EQ(boxes(1).nameText, QStringLiteral("Flow"));
    EXPECT_EQ(boxes(1).valueText, QStringLiteral("0x12"));
}

TEST_F(SniffCaptureTest, NameFileProblemsAreShownAndLeaveEveryDataIdUnnamed)
{
    // Each case expects a single exclamation message with the application title. The expected text
    // for a short or empty line is kept exactly as the capture shows it.
    struct Case
    {
        const char* title;
        std::optional<QStringList> lines; // nothing: no file
        const char* message;
    };
    const Case cases[] = {
        {"missing file", std::nullopt, "Sniffer text file not found."},
        {"three fields", QStringList{QStringLiteral("Boiler temp,1A2,0,L"), QStringLiteral("Flow,3,1")},
            "Error : 9 Subscript out of range"},
        {"empty line", QStringList{QStringLiteral("Boiler temp,1A2,0,L"), QString()},
            "Error : 9 Subscript out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The file is removed first, so the missing-file case sees none; prompts are cleared so
        // each case counts only its own message.
        QFile::remove(dir.filePath(QStringLiteral("bus.snf")));
        if (c.lines) {
            names(*c.lines);
        }
        fakes.prompts.clear();
        // load() still succeeds, but even the valid first line is discarded: SniffItems is empty
        // and location 0 gets no name.
        ASSERT_TRUE(load());
        ASSERT_EQ(fakes.prompts.messages().size(), 1);
        EXPECT_EQ(fakes.prompts.lastMessage().text, QString::fromLatin1(c.message));
        EXPECT_EQ(fakes.prompts.lastMessage().icon, MsgIcon::Exclamation);
        EXPECT_EQ(fakes.prompts.lastMessage().title, kAppTitle);
        EXPECT_TRUE(capture->SniffItems().empty());
        feed(frame(0x11, "01A2", "0000"));
        EXPECT_EQ(boxes(0).nameText, QStringLiteral(" Name 0"));
    }
}

TEST_F(SniffCaptureTest, ANewKeyOnceAllLocationsExistIsDroppedWhole)
{
    const QString logPath = dir.filePath(QStringLiteral("bus.log"));
    fakes.fileDialogs.answerFile(logPath);
    ASSERT_TRUE(load());
    capture->LogCheck_Click(true);
    ASSERT_TRUE(capture->logging());
    // The IDs run from 0001 to 0100 in upper-case hex. This fills the locations: 256 detected
    // keys, location count 255 and the last index 255.
    for (int i = 0; i < SniffCapture::kMaxSniffLocations; ++i) {
        feed(frame(0x01, QByteArray::number(i + 1, 16).toUpper().rightJustified(4, '0').constData(), "0000"));
    }
    ASSERT_EQ(capture->List_DetectedID().size(), 256);
    ASSERT_EQ(capture->layout().SniffLocationCount(), 255);
    ASSERT_EQ(capture->LastSniffIndex(), 255);
    // The display list, frame count and update list are taken as snapshots here so the dropped
    // frames can be shown to change nothing.
    const QStringList displayed = capture->List_DisplayDetectedID();
    const int frames = view.frames;
    const QList<int> updated = view.updatedLocations;

    // A data ID never seen, and a known one in the direction not seen yet: both new keys.
    for (const QByteArray& dropped : {frame(0x01, "0F00", "0102"), frame(0x11, "0001", "0304")}) {
        // A dropped frame gets no display line, no list entry, no view call and no greying change.
        feed(dropped);
        EXPECT_EQ(lineCount(text.text()), 256);
        EXPECT_EQ(capture->List_DetectedID().size(), 256);
        EXPECT_EQ(capture->List_DisplayDetectedID(), displayed);
        EXPECT_EQ(view.displayedIds, displayed);
        EXPECT_EQ(capture->layout().SniffLocationCount(), 255);
        EXPECT_EQ(capture->LastSniffIndex(), 255);
        EXPECT_FALSE(boxes(255).valueEnabled) << "the box updated last stays greyed";
        EXPECT_EQ(view.frames, frames);
        EXPECT_EQ(view.updatedLocations, updated);
    }
    // A known key still finds its location, and a limits message, which needs none, is shown.
    feed(frame(0x01, "0100", "0007"));
    EXPECT_EQ(capture->LastSniffIndex(), 255);
    EXPECT_EQ(boxes(255).valueText, QStringLiteral("0x0007"));
    feed(frame(0x41, "0F00", "0000"));
    EXPECT_EQ(lineCount(text.text()), 258);
    EXPECT_TRUE(text.text().endsWith(QStringLiteral(" 0x0F00 0x00 0x00 40 *->* Limits\r\n")));
    capture->LogCheck_Click(false);
    const TextReadResult log = readTextFile(logPath);
    ASSERT_TRUE(log.ok());
    // Two head lines plus 258 frame lines: the 256 filling frames, the repeated 0100 frame and the
    // limits frame. The two dropped frames are not logged.
    ASSERT_EQ(log.lines.size(), 2 + 258);
    // The log shows MSB, LSB and type in decimal, separated by ".", so data 0007 gives ".0  .7".
    EXPECT_TRUE(log.lines.at(2 + 255).endsWith(QStringLiteral("   .0x0100  .0  .0  .0 M->S Read")));
    EXPECT_TRUE(log.lines.at(2 + 256).endsWith(QStringLiteral("   .0x0100  .0  .7  .0 M->S Read")));
    EXPECT_TRUE(log.lines.at(2 + 257).endsWith(QStringLiteral("   .0x0F00  .0  .0  .40 *->* Limits")));
}

struct ChunkCase
{
    const char* title;
    QList<QByteArray> chunks;
    QStringList ends; // how the display lines end, in order
};

TEST_F(SniffCaptureTest, FramesAreTakenFromTheStreamHoweverTheBytesArrive)
{
    const QByteArray request = frame(0x01, "0001", "0000");
    const QByteArray reply = frame(0x11, "0001", "002A");
    const QByteArray other = frame(0x01, "0002", "0000");
    QByteArray badCrc = frame(0x01, "0003", "0000");
    // Index 12 lies in the four check digits at 11 to 14, as the frame in the display test shows,
    // so the CRC no longer matches.
    badCrc[12] = badCrc[12] == '0' ? '1' : '0';
    QByteArray lowerCrc = frame(0x11, "0002", "00AB");
    // Only the four check digits are lowered, so the parser has to accept lower-case hex there.
    lowerCrc.replace(11, 4, lowerCrc.mid(11, 4).toLower());
    // The ID text is not hex. The case below expects this frame to be discarded and the request
    // right after it to be decoded.
    const QByteArray notHex = frame(0x01, "00G1", "0000");
    const QString req = QStringLiteral(" 0x0001 0x00 0x00 0 M->S Read\r\n");
    const QString rep = QStringLiteral(" 0x0001 0x00 0x2A 10 S->M Read ACK\r\n");
    const QString oth = QStringLiteral(" 0x0002 0x00 0x00 0 M->S Read\r\n");
    QList<QByteArray> bytewise;
    for (const char c : request + reply) {
        bytewise.append(QByteArray(1, c));
    }
    const ChunkCase cases[] = {
        {"request and reply in one read", {request + reply}, {req, rep}},
        {"a frame split over three reads", {request.left(5), request.mid(5, 6), request.mid(11)}, {req}},
        {"one and a half frames, then the rest", {request + reply.left(8), reply.mid(8)}, {req, rep}},
        {"byte by byte", bytewise, {req, rep}},
        {"garbage before a frame", {QByteArray("\x7f\xff zz\n") + request, other}, {req, oth}},
        {"a bad CRC between good frames", {request + badCrc + reply}, {req, rep}},
        {"a truncated frame followed by good ones", {request.left(9) + reply + other}, {rep, oth}},
        {"a truncated frame in a read of its own", {request.left(9), reply, other}, {rep, oth}},
        {"lower-case CRC digits", {lowerCrc}, {QStringLiteral(" 0x0002 0x00 0xAB 10 S->M Read ACK\r\n")}},
        {"no CR at the start", {request.mid(1)}, {}},
        {"a matching CRC over a data ID that is no number", {notHex + request}, {req}},
    };
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(c.title);
        text = SniffDisplayText();
        ASSERT_TRUE(load());
        for (const QByteArray& chunk : c.chunks) {
            feed(chunk);
        }
        // Skipping empty parts makes an empty display count as zero lines, and the trailing CRLF
        // adds no empty line.
        const QStringList lines = text.text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), c.ends.size()) << text.text().toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE((lines.at(i) + QStringLiteral("\r\n")).endsWith(c.ends.at(i))) << lines.at(i).toStdString();
        }
        // No case makes the capture close and reopen the port.
        EXPECT_EQ(line->openCount(), 1); // never reopened
    }
}

TEST_F(SniffCaptureTest, TheSplitFrameIsDecodedOnlyOnceItIsWhole)
{
    ASSERT_TRUE(load());
    const QByteArray request = frame(0x01, "0001", "0000");
    // The first eleven bytes give nothing: no display line and no detected ID until the last part
    // arrives.
    feed(request.left(5));
    feed(request.mid(5, 6));
    EXPECT_TRUE(text.text().isEmpty());
    EXPECT_TRUE(capture->List_DetectedID().isEmpty());
    feed(request.mid(11));
    EXPECT_EQ(lineCount(text.text()), 1);
}

TEST_F(SniffCaptureTest, StopFreezesOnlyTheDisplayAndRunFollowsAgain)
{
    ASSERT_TRUE(load());
    feed(frame(0x01, "0001", "0000"));
    EXPECT_EQ(view.textChanges, 1);
    // Command2 stops only the view updates. Frames are still decoded, appended to the text and
    // written to the boxes.
    capture->Command2_Click();
    feed(frame(0x11, "0001", "0005"));
    EXPECT_EQ(view.textChanges, 1);
    EXPECT_EQ(lineCount(text.text()), 2);
    EXPECT_EQ(boxes(1).valueText, QStringLiteral("0x0005"));
    // Command1 resumes, and the next frame is reported to the view again.
    capture->Command1_Click();
    feed(frame(0x11, "0001", "0006"));
    EXPECT_EQ(view.textChanges, 2);
}

TEST_F(SniffCaptureTest, LineErrorsEmptyTheInputAndALostPortIsToldOnce)
{
    ASSERT_TRUE(load());
    line->raiseLineError(LineError::Framing);
    line->raiseLineError(LineError::ReceiveOverflow);
    line->raiseLineError(LineError::DataLost);
    // The three receive errors give two flushes of the input.
    EXPECT_EQ(line->flushCount(), 2);
    // Either no message or one message is accepted for these errors.
    EXPECT_TRUE(fakes.prompts.messages().isEmpty() || fakes.prompts.messages().size() == 1);
    fakes.prompts.clear();
    // A lost device is reported once, however often it is raised.
    line->raiseLineError(LineError::DeviceLost);
    line->raiseLineError(LineError::DeviceLost);
    ASSERT_EQ(fakes.prompts.messages().size(), 1);
    EXPECT_EQ(fakes.prompts.lastMessage().text,
        QStringLiteral("Communication port 3 is no longer available.\r\nThe sniffer receives nothing more."));
}

TEST_F(SniffCaptureTest, TheLogFileHasItsHeadAndOneLinePerFrameWithTheRawFrame)
{
    names({QStringLiteral("Boiler temp,1A2,0,L")}); // the log folder then holds a file
    const QString logPath = dir.filePath(QStringLiteral("bus.log"));
    fakes.fileDialogs.answerFile(logPath);
    ASSERT_TRUE(load());
    capture->LogCheck_Click(true);
    ASSERT_TRUE(capture->logging());
    ASSERT_EQ(fakes.fileDialogs.shown().size(), 1);
    const FileDialogState& shown = fakes.fileDialogs.shown().constFirst().state;
    EXPECT_TRUE(fakes.fileDialogs.shown().constFirst().save);
    EXPECT_EQ(shown.dialogTitle, QStringLiteral("Save log file as"));
    EXPECT_EQ(shown.filter, QStringLiteral("Log File (*.log)|*.log"));
    // The proposed log name is the log folder, a backslash and "Sniffer 0.log".
    EXPECT_EQ(shown.fileName, dir.path() + QStringLiteral("\\Sniffer 0.log"));

    feed(frame(0x01, "0001", "002A"));
    feed(frame(0x41, "0002", "0000"));
    // SniffLogLine holds the last logged line, before the file is closed.
    EXPECT_TRUE(capture->SniffLogLine().endsWith("   .0x0002  .0  .0  .40 *->* Limits"));
    capture->LogCheck_Click(false);
    feed(frame(0x11, "0001", "002A")); // after logging ends: not logged

    QFile file(logPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // Every log line ends with CR LF, so splitting on LF leaves a trailing CR on each line and an
    // empty last element.
    const QList<QByteArray> lines = content.split('\n');
    ASSERT_EQ(lines.size(), 5) << content.toStdString();
    // The head is the date line and then the column header.
    EXPECT_EQ(lines.at(0), QByteArray("5-Mar-2026    14:05:00\r"));
    EXPECT_EQ(
        lines.at(1), QByteArray("    Date    .Time         .Received message .ID      .MSB   .LSB   .Message type\r"));
    // The raw frame keeps its type byte but loses the CR and LF. LSB 0x2A shows as 42.
    EXPECT_EQ(lines.at(2),
        QByteArray("5-Mar-2026  .14:05:00  .\x01"
                   "00001002ADF7B   .0x0001  .0  .42  .0 M->S Read\r"));
    EXPECT_TRUE(lines.at(3).endsWith("   .0x0002  .0  .0  .40 *->* Limits\r"));
    EXPECT_TRUE(lines.at(4).isEmpty());
}

TEST_F(SniffCaptureTest, TheLogProposalAndItsFailures)
{
    QTemporaryDir empty;
    // An empty log folder triggers the fallback proposal.
    fakes.options.txt_LogPath = empty.path();
    ASSERT_TRUE(load());

    // An empty log folder: the proposal goes to "C:\". Cancelling leaves logging off.
    fakes.fileDialogs.answerFile(std::nullopt);
    capture->LogCheck_Click(true);
    EXPECT_EQ(fakes.fileDialogs.shown().constLast().state.fileName, QStringLiteral("C:\\Sniffer 0.log"));
    EXPECT_FALSE(capture->logging());
    // Cancelling tells the view to uncheck the box.
    EXPECT_EQ(view.logChecks, QList<bool>{false});

    // An empty name from the dialog: "log 0.log" in the log folder.
    fakes.fileDialogs.answerFile(QString());
    // An empty name still starts logging, to "log 0.log" in the log folder.
    capture->LogCheck_Click(true);
    EXPECT_TRUE(capture->logging());
    EXPECT_TRUE(QFile::exists(empty.filePath(QStringLiteral("log 0.log"))));
    capture->LogCheck_Click(false);

    // A file that cannot be created: said so, and logging stays off.
    fakes.prompts.clear();
    fakes.fileDialogs.answerFile(empty.filePath(QStringLiteral("no/such/folder/x.log")));
    capture->LogCheck_Click(true);
    EXPECT_FALSE(capture->logging());
    // The failed creation tells the view false again and shows a single error.
    EXPECT_EQ(view.logChecks, (QList<bool>{false, false}));
    ASSERT_EQ(fakes.prompts.messages().size(), 1);
    EXPECT_EQ(fakes.prompts.lastMessage().title, QStringLiteral("Error writing file"));
}

// The limit is checked against the text held before an append. The first append of 30001
// characters to an empty text is kept whole. The next append finds more than 30000, drops the
// first 28999, keeps the last 1002 and then adds "next\r\n". appended() counts every character
// ever appended.
TEST(SniffDisplayTextTest, AboveThirtyThousandCharactersTheFirst28999AreDropped)
{
    SniffDisplayText text;
    QString full;
    for (int i = 0; i < 30001; ++i) {
        full += QChar(u'a' + i % 26);
    }
    text.append(full);
    EXPECT_EQ(text.text().size(), 30001);
    EXPECT_EQ(text.drops(), 0U);
    text.append(QStringLiteral("next\r\n"));
    EXPECT_EQ(text.text(), full.mid(28999) + QStringLiteral("next\r\n"));
    EXPECT_EQ(text.drops(), 1U);
    EXPECT_EQ(text.appended(), 30001U + 6U);

    SniffDisplayText exact;
    exact.append(full.left(30000));
    exact.append(QStringLiteral("x"));
    EXPECT_EQ(exact.text().size(), 30001); // exactly 30 000 is not above the limit
}

} // namespace
