/*
 * Tests the Orlex frame helpers: the CRC table and its byte-wise and whole-body CRC functions,
 * building frames with toBytes and seal, checking and parsing them with crcMatches and fromBytes,
 * the Stuff padding helper, and pageWriteCode, which reads a code from a settings section. The
 * worked frames show a 16-character layout: a start character, a type byte, one slave character,
 * four hex ID digits, two hex data bytes, four upper-case CRC digits and an end character. The CRC
 * covers the ten characters from the type byte through the data. Parsing requires both a matching
 * CRC and hexadecimal fields, and it ignores the start character, the end character and anything
 * after them.
 */
#include "protocol/orlex_frame.h"
#include "tests/support/memory_settings_store.h"

#include <gtest/gtest.h>

namespace {

QByteArray bytes(const char* text)
{
    return QByteArray(text);
}

// The frame is built from the kOrlexFrameStart and kOrlexFrameEnd constants, so these tests follow
// whatever those characters are.
QByteArray frameOf(uint8_t type, const char* rest)
{
    return QByteArray(1, kOrlexFrameStart) + QByteArray(1, static_cast<char>(type)) + QByteArray(rest) +
        QByteArray(1, kOrlexFrameEnd);
}

} // namespace

TEST(OrlexFrameTest, TableHoldsThePolynomialEntries)
{
    InitCrcTable();
    EXPECT_EQ(CrcTable[0], 0x0000);
    EXPECT_EQ(CrcTable[1], 0x1021);
    EXPECT_EQ(CrcTable[2], 0x2042);
    EXPECT_EQ(CrcTable[128], 0x9188);
    EXPECT_EQ(CrcTable[255], 0x1EF0);
}

TEST(OrlexFrameTest, Crc16OverDataAndTwoZeroBytesIsXmodem)
{
    const QByteArray digits = bytes("123456789");
    std::vector<uint8_t> data(digits.begin(), digits.end());
    // The data is 11 bytes long, and the length argument is the last index, so 10 runs the CRC
    // over all of them.
    data.push_back(0);
    data.push_back(0);
    EXPECT_EQ(CRC16(data, 10), 0x31C3);
}

TEST(OrlexFrameTest, Crc16LengthIsTheLastIndex)
{
    const std::array<uint8_t, 2> data{0x41, 0x42};
    // Length 0 shifts exactly element 0 into a zero register.
    EXPECT_EQ(CRC16(data, 0), 0x41);
    // Calc_Crc_Byte updates the register in place and is expected to return it. After both bytes,
    // r holds what CRC16 reaches at index 1.
    int32_t r = 0;
    Calc_Crc_Byte(0x41, r);
    EXPECT_EQ(Calc_Crc_Byte(0x42, r), r);
    EXPECT_EQ(CRC16(data, 1), r);
    // An array too short for the last index is refused instead of read past its end.
    EXPECT_EQ(CRC16(data, 2), std::nullopt);
}

TEST(OrlexFrameTest, CrcDigitsOfWorkedBodies)
{
    struct Case
    {
        QByteArray body;
        const char* digits;
    };
    const Case cases[] = {
        {QByteArray(1, '\x01') + "000010000", "D7AF"}, // class-1 read of ID 0001 from slave 0
        {QByteArray(1, '\x07') + "1FFABF1A0", "C06C"}, // memory read of F1A0 from slave 1
        {QByteArray(10, '\0'), "0000"}, // zero-filled on the left
    };
    // The zero-filled case shows that the digits are padded to four, and Calc_Crc gives the same
    // value as a number.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(crcDigits(c.body), QByteArray(c.digits));
        EXPECT_EQ(Calc_Crc(c.body), QByteArray(c.digits).toInt(nullptr, 16));
    }
}

TEST(OrlexFrameTest, CalcCrcUsesTheFirstTenCharactersOnly)
{
    const QByteArray body = QByteArray(1, '\x07') + "1FFABF1A0";
    // Four characters appended after the first ten leave the CRC unchanged.
    EXPECT_EQ(Calc_Crc(body + "WXYZ"), Calc_Crc(body));
}

TEST(OrlexFrameTest, CalcCrcRefusesATextShorterThanTenCharacters)
{
    // Nine characters are one short of the ten the CRC needs, so the result is nullopt rather than
    // a read past the end. crcMatches also returns false for a six-character frame.
    EXPECT_EQ(Calc_Crc(bytes("123456789")), std::nullopt);
    EXPECT_EQ(Calc_Crc(QByteArray()), std::nullopt);
    EXPECT_FALSE(OrlexFrame::crcMatches(bytes("\r\x01") + "0000"));
}

TEST(OrlexFrameTest, BuildsTheWorkedFrames)
{
    // The fields in order are the type byte, the slave character, the ID, and the high and low
    // data bytes.
    const OrlexFrame read{0x01, '0', 0x0001, 0x00, 0x00};
    EXPECT_EQ(read.toBytes(), frameOf(0x01, "000010000D7AF"));
    // With MemoryReadId the ID digits come out as FFAB, and the address F1A0 travels in the two
    // data bytes.
    const OrlexFrame memory{0x07, '1', MemoryReadId, 0xF1, 0xA0};
    EXPECT_EQ(memory.toBytes(), frameOf(0x07, "1FFABF1A0C06C"));
    EXPECT_EQ(memory.toBytes().size(), kOrlexFrameLength);
}

TEST(OrlexFrameTest, SealAppendsCrcAndLineFeed)
{
    // The CRC is taken over the ten characters after the start character, and seal then appends
    // its four digits and the end character.
    EXPECT_EQ(OrlexFrame::seal(QByteArray("\r\x01") + "000010000"), frameOf(0x01, "000010000D7AF"));
    // A head without its slave character is too short to carry a CRC.
    EXPECT_EQ(OrlexFrame::seal(QByteArray("\r\x01") + "00010000"), std::nullopt);
}

TEST(OrlexFrameTest, ReadsTheFieldsOfAGoodFrame)
{
    const QByteArray good = *OrlexFrame::seal(QByteArray("\r\x97") + "3F2A534AB");
    // Only the first 16 characters are read, so the trailing text does not stop the parse.
    const std::optional<OrlexFrame> parsed = OrlexFrame::fromBytes(good + "trailing junk");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->TypeByte, 0x97);
    EXPECT_EQ(parsed->kind(), kKindWriteAck);
    EXPECT_EQ(parsed->dataClass(), kMemoryClass);
    EXPECT_EQ(parsed->slave, '3');
    // The body "3F2A534AB" splits into slave '3', ID F2A5, high byte 34 and low byte AB.
    EXPECT_EQ(parsed->dataId, 0xF2A5);
    EXPECT_EQ(parsed->high, 0x34);
    EXPECT_EQ(parsed->low, 0xAB);
    EXPECT_EQ(parsed->data(), 0x34AB);
}

TEST(OrlexFrameTest, RejectsLowerCaseCrcDigits)
{
    const QByteArray good = frameOf(0x01, "000010000D7AF");
    ASSERT_TRUE(OrlexFrame::crcMatches(good));
    QByteArray lower = good;
    // "d7af" has the same value as "D7AF", but only upper-case digits match.
    lower.replace("D7AF", "d7af");
    EXPECT_FALSE(OrlexFrame::crcMatches(lower));
    EXPECT_FALSE(OrlexFrame::fromBytes(lower).has_value());
}

TEST(OrlexFrameTest, RejectsAChangedCharacter)
{
    QByteArray changed = frameOf(0x07, "1FFABF1A0C06C");
    // Index 9 is the first digit of the low data byte, changing 'A' to 'B'.
    changed[9] = 'B';
    EXPECT_FALSE(OrlexFrame::crcMatches(changed));
}

TEST(OrlexFrameTest, IgnoresStartAndEndCharacters)
{
    QByteArray frame = frameOf(0x01, "000010000D7AF");
    // Neither the start character nor the end character is checked, so replacing both still
    // parses.
    frame[0] = 'x';
    frame[15] = 'y';
    EXPECT_TRUE(OrlexFrame::fromBytes(frame).has_value());
}

TEST(OrlexFrameTest, RefusesNonHexadecimalFieldsEvenWithAMatchingCrc)
{
    // seal computes a CRC that matches even over the non-hex ID "ZZZZ", so only the field check
    // rejects the frame.
    const QByteArray odd = *OrlexFrame::seal(QByteArray("\r\x11") + "0ZZZZ0000");
    ASSERT_TRUE(OrlexFrame::crcMatches(odd));
    EXPECT_FALSE(OrlexFrame::fromBytes(odd).has_value());
}

TEST(OrlexFrameTest, StuffPadsButNeverCuts)
{
    // Stuff fills with zeros on the left up to the width, and text already at or over the width
    // comes back unchanged.
    EXPECT_EQ(Stuff(QStringLiteral("A5"), 4), QStringLiteral("00A5"));
    EXPECT_EQ(Stuff(QString(), 2), QStringLiteral("00"));
    EXPECT_EQ(Stuff(QStringLiteral("12345"), 4), QStringLiteral("12345"));
    EXPECT_EQ(Stuff(QStringLiteral("ABCD"), 4), QStringLiteral("ABCD"));
}

TEST(OrlexFrameTest, PageWriteCodesComeFromTheSettings)
{
    MemorySettingsStore settings;
    const QString section = QStringLiteral("PageWriteCodes");
    settings.setValue(section, QStringLiteral("F2"), QStringLiteral("5A3C"));
    settings.setValue(section, QStringLiteral("F3"), QStringLiteral("12G4"));
    settings.setValue(section, QStringLiteral("F4"), QStringLiteral("123"));
    // A code counts only as exactly four hex digits: a missing key, a non-hex digit or three
    // digits each give nullopt.
    EXPECT_EQ(pageWriteCode(settings, section, QStringLiteral("F2")), 0x5A3C);
    EXPECT_EQ(pageWriteCode(settings, section, QStringLiteral("F1")), std::nullopt);
    EXPECT_EQ(pageWriteCode(settings, section, QStringLiteral("F3")), std::nullopt);
    EXPECT_EQ(pageWriteCode(settings, section, QStringLiteral("F4")), std::nullopt);
}
