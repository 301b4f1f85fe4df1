/*
 * Tests Orlex_Message, the codec that builds request frames and parses replies on top of the Orlex
 * frame format. BuildMessage writes the type byte, the first slave character, the low 16 bits of
 * the ID and two data bytes as upper-case hex with their CRC. ParseMessage splits a checked reply
 * into kind, class, ID and data, or returns all zeros. BuildMemoryMessage puts a 16-bit address
 * into the frame and remembers it as LastMemoryAddress. DecodeMemoryMessage credits a later read
 * or write reply to that remembered address, so each memory frame has to be built before its reply
 * is decoded. A write uses the page's code from the CodecPageWriteCodes section as its ID, and
 * pages without a code refuse writes.
 */
#include "protocol/orlex_message.h"
#include "tests/support/memory_settings_store.h"

#include <gtest/gtest.h>

namespace {

// The start and end characters are written as literals here, so a change to those constants would
// show up in these tests.
QByteArray frameOf(uint8_t type, const char* rest)
{
    return QByteArray(1, '\r') + QByteArray(1, static_cast<char>(type)) + QByteArray(rest) + QByteArray(1, '\n');
}

// Test codes for every codec page but F3, which stays protected; D0 has a code that only the
// main window's table would use, in the codec's section by mistake.
class OrlexMessageTest : public ::testing::Test
{
protected:
    OrlexMessageTest()
    {
        const char* codes[][2] = {{"FB", "1B01"}, {"FC", "1C02"}, {"FD", "1D03"}, {"FE", "1E04"}, {"E0", "2005"},
            {"80", "3006"}, {"81", "3107"}, {"82", "3208"}, {"83", "3309"}, {"F1", "410A"}, {"F2", "7E51"},
            {"F4", "440C"}, {"F5", "450D"}, {"F6", "460E"}, {"F7", "470F"}, {"F8", "4810"}, {"D0", "5011"}};
        for (const auto& c : codes) {
            settings.setValue(
                QStringLiteral("CodecPageWriteCodes"), QString::fromLatin1(c[0]), QString::fromLatin1(c[1]));
        }
    }

    MemorySettingsStore settings;
    // Members are built before the constructor body runs, so the codec already exists when the
    // codes are written into the settings.
    Orlex_Message codec{settings};
};

} // namespace

TEST_F(OrlexMessageTest, BuildsFramesWithoutAnExplicitTableBuild)
{
    // The table is complete from construction on; building it again changes nothing.
    const QByteArray before = codec.BuildMessage(0x01, QString(), 1, 0, 0);
    // An empty slave string gives the slave character '0'.
    EXPECT_EQ(before, frameOf(0x01, "000010000D7AF"));
    codec.InitCrcTable();
    EXPECT_EQ(codec.BuildMessage(0x01, QString(), 1, 0, 0), before);
}

TEST_F(OrlexMessageTest, BuildMessageFields)
{
    struct Case
    {
        uint8_t type;
        const char* slave;
        int32_t id;
        uint8_t high;
        uint8_t low;
        const char* body; // characters 3 to 11
    };
    const Case cases[] = {
        {0x01, "A5", 0x0001, 0x00, 0x00, "A00010000"}, // only the first slave character
        {0x05, "3", 0x12345, 0x00, 0x00, "323450000"}, // the ID keeps its low 16 bits
        {0x05, "3", -1, 0x00, 0x00, "3FFFF0000"},
        {0x85, "F", 0x00AB, 0x0C, 0xFF, "F00AB0CFF"}, // upper case, zero-filled fields
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const QByteArray frame = codec.BuildMessage(c.type, QString::fromLatin1(c.slave), c.id, c.high, c.low);
        ASSERT_EQ(frame.size(), kOrlexFrameLength);
        // Characters 2 to 10 are the body after the start character and the type byte.
        EXPECT_EQ(frame.mid(2, 9), QByteArray(c.body));
        EXPECT_EQ(static_cast<uint8_t>(frame[1]), c.type);
        EXPECT_TRUE(OrlexFrame::crcMatches(frame));
    }
}

TEST_F(OrlexMessageTest, ParseMessageSplitsAGoodReply)
{
    struct Case
    {
        uint8_t type;
        int32_t id;
        OrlexMessageFields expected;
    };
    const Case cases[] = {
        {0x97, 0x1234, {0x90, 7, 0x1234, 0xAB, 0x0C}}, {0x60, 0x0032, {0x60, 0, 0x0032, 0xAB, 0x0C}},
        {0x15, MemoryReadId, {0x10, 5, 65451, 0xAB, 0x0C}}, // never negative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(codec.ParseMessage(codec.BuildMessage(c.type, QStringLiteral("2"), c.id, 0xAB, 0x0C)), c.expected);
    }
}

TEST_F(OrlexMessageTest, ParseMessageGivesZerosForARejectedFrame)
{
    const QByteArray good = codec.BuildMessage(0x11, QStringLiteral("0"), 0x0032, 0x01, 0x02);
    QByteArray badCrc = good;
    // Index 12 is the second CRC digit, and toggling between 'A' and 'B' always changes it.
    badCrc[12] = badCrc[12] == 'A' ? 'B' : 'A';
    QByteArray lowerCase = frameOf(0x01, "000010000d7af");
    // A bad CRC, lower-case digits, a frame cut to 10 or 11 characters and an empty array all give
    // default fields.
    const QByteArray cases[] = {badCrc, lowerCase, good.left(10), good.left(11), QByteArray()};
    for (const QByteArray& frame : cases) {
        SCOPED_TRACE(frame.toHex().toStdString());
        EXPECT_EQ(codec.ParseMessage(frame), OrlexMessageFields{});
    }
}

TEST_F(OrlexMessageTest, MemoryReadAndItsAcknowledge)
{
    // For a read, the address's high byte F1 and low byte A0 fill the data field under the ID
    // FFAB, and the value 0x55 is not written into the frame.
    const MemoryMessage read = codec.BuildMemoryMessage(0x07, QStringLiteral("1"), 0xF1A0, 0x55);
    ASSERT_TRUE(read.built());
    EXPECT_EQ(read.frame, frameOf(0x07, "1FFABF1A0C06C"));
    EXPECT_EQ(codec.LastMemoryAddress(), 0xF1A0);

    // The controller returns the byte at F1A0 in the low byte and the one at F1A1 in the high.
    const QByteArray reply = codec.BuildMessage(0x17, QStringLiteral("1"), MemoryReadId, 0x12, 0x34);
    // The reply's ID is replaced by the remembered address F1A0, and both data bytes are kept.
    EXPECT_EQ(codec.DecodeMemoryMessage(reply), (OrlexMessageFields{0x10, 7, 0xF1A0, 0x12, 0x34}));
}

TEST_F(OrlexMessageTest, ReadRepliesAreCreditedToTheLastMemoryFrameBuilt)
{
    codec.BuildMemoryMessage(0x07, QStringLiteral("0"), 0x8010, 0);
    codec.BuildMemoryMessage(0x07, QStringLiteral("0"), 0x8020, 0);
    const QByteArray reply = codec.BuildMessage(0x17, QStringLiteral("0"), MemoryReadId, 0x00, 0x09);
    // The codec keeps only one address, so the reply goes to 0x8020 and not to the earlier 0x8010.
    EXPECT_EQ(codec.DecodeMemoryMessage(reply).dataId, 0x8020);
}

TEST_F(OrlexMessageTest, MemoryWriteAndItsAcknowledge)
{
    const MemoryMessage write = codec.BuildMemoryMessage(0x87, QStringLiteral("0"), 0xF234, 0x5C);
    ASSERT_TRUE(write.built());
    // Page F2 selects the code 7E51 as the ID. The address's low byte 34 fills the high field and
    // the value 5C fills the low one.
    EXPECT_EQ(write.frame.mid(1, 10), QByteArray("\x87") + "07E51345C");
    EXPECT_TRUE(OrlexFrame::crcMatches(write.frame));
    EXPECT_EQ(codec.LastMemoryAddress(), 0xF234);

    const QByteArray ack = codec.BuildMessage(0x97, QStringLiteral("0"), 0x7E51, 0x34, 0x5C);
    // For a write acknowledgement the address comes from the remembered write, and the high byte
    // is reported as 0.
    EXPECT_EQ(codec.DecodeMemoryMessage(ack), (OrlexMessageFields{0x90, 7, 0xF234, 0, 0x5C}));
}

TEST_F(OrlexMessageTest, WriteToAProtectedPageBuildsNoFrame)
{
    // The read sets LastMemoryAddress to F1A0 first, so the checks below show that a refused write
    // leaves it alone.
    codec.BuildMemoryMessage(0x07, QStringLiteral("0"), 0xF1A0, 0);
    // F3 has no code, F0 and D0 are not codec pages (a D0 code in the settings is not used).
    for (const int32_t address : {0xF310, 0xF000, 0xD012}) {
        SCOPED_TRACE(address);
        const MemoryMessage write = codec.BuildMemoryMessage(0x87, QStringLiteral("0"), address, 0x01);
        EXPECT_EQ(write.status, MemoryMessage::Status::ProtectedPage);
        EXPECT_TRUE(write.frame.isEmpty());
        EXPECT_EQ(codec.LastMemoryAddress(), 0xF1A0);
    }
    // A read of the same page is no write and needs no code.
    EXPECT_TRUE(codec.BuildMemoryMessage(0x07, QStringLiteral("0"), 0xF310, 0).built());
}

TEST_F(OrlexMessageTest, NoCodesConfiguredProtectsEveryPage)
{
    MemorySettingsStore empty;
    Orlex_Message bare(empty);
    for (const uint8_t page : Orlex_Message::kCodecPages) {
        // Every page in kCodecPages has no code when the settings are empty.
        EXPECT_EQ(bare.CodecPageWriteCodes(page), std::nullopt);
    }
    EXPECT_EQ(
        bare.BuildMemoryMessage(0x87, QStringLiteral("0"), 0xF234, 1).status, MemoryMessage::Status::ProtectedPage);
}

TEST_F(OrlexMessageTest, AddressOutsideSixteenBitsBuildsNoFrame)
{
    // 0x10000 is one past the 16-bit range and -1 is below it, so neither builds a frame.
    for (const int32_t address : {0x10000, -1}) {
        SCOPED_TRACE(address);
        const MemoryMessage message = codec.BuildMemoryMessage(0x07, QStringLiteral("0"), address, 0);
        EXPECT_EQ(message.status, MemoryMessage::Status::AddressOutOfRange);
        EXPECT_TRUE(message.frame.isEmpty());
    }
    // No frame was built, so the remembered address keeps its starting value of 0.
    EXPECT_EQ(codec.LastMemoryAddress(), 0);
}

TEST_F(OrlexMessageTest, DecodeMemoryMessageOfOtherRepliesGivesNoAddress)
{
    codec.BuildMemoryMessage(0x07, QStringLiteral("0"), 0xF1A0, 0);
    // An unknown data ID keeps kind and class but no address or data.
    const QByteArray unknown = codec.BuildMessage(0x67, QStringLiteral("0"), 0x1234, 0x56, 0x78);
    // The kind 0x60 and class 7 come from type 0x67, while the unknown ID leaves the address and
    // data at zero.
    EXPECT_EQ(codec.DecodeMemoryMessage(unknown), (OrlexMessageFields{0x60, 7, 0, 0, 0}));
    QByteArray corrupt = codec.BuildMessage(0x17, QStringLiteral("0"), MemoryReadId, 0x56, 0x78);
    // Index 8 lies inside the data field, so the CRC no longer matches and every field is zero.
    corrupt[8] = '0';
    EXPECT_EQ(codec.DecodeMemoryMessage(corrupt), OrlexMessageFields{});
}
