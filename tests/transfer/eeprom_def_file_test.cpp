/*
 * Tests the conversion of an EEPROM definition source into a binary image and a printed listing. A
 * source has header lines, then START, then blocks of 14 data entry lines, two CRC lines and a
 * separator line, with END closing the last block. convertEepromDefinition returns an
 * EepromConversion holding the status, image, listing, error number and value-error place. Every
 * failing case shown leaves both the image and the listing empty. The remaining tests cover the
 * checksum, print zones, entry-line and separator helpers, and the sibling-path helper, partly
 * against stored golden fixtures.
 */
#include "platform/conversions.h"
#include "platform/text_file.h"
#include "tests/support/test_util.h"
#include "transfer/eeprom_def_file.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Reads the whole fixture. A file that cannot be opened gives an empty array, so the comparison
// fails instead of the test stopping.
QByteArray fixtureBytes(const QString& name)
{
    QFile file(fixturePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A block of entry lines: `data` as "hex,decimal,0Xaddress,Dn" lines, then the two CRC places
// and `separator`.
QStringList block(const QList<int>& data, int firstAddress, const QString& separator)
{
    QStringList lines;
    int address = firstAddress;
    for (const int value : data) {
        // Each entry is two-digit hex, then decimal, then 0X with a four-digit address, then D
        // with the 1-based place. For example, value 3 at 0x8002 with firstAddress 0x8000 gives
        // "03,3,0X8002,D3".
        lines.append(QStringLiteral("%1,%2,0X%3,D%4")
                         .arg(hexField(value, 2))
                         .arg(value)
                         .arg(hexField(address, 4))
                         .arg(address - firstAddress + 1));
        ++address;
    }
    // The CRC places follow the last data address with 00 bytes. The conversion computes the real
    // CRC, as the test for CRC places shows.
    lines.append(QStringLiteral("00,0,0X%1,CRC low").arg(hexField(address, 4)));
    lines.append(QStringLiteral("00,0,0X%1,CRC high").arg(hexField(address + 1, 4)));
    lines.append(separator);
    return lines;
}

// Gives the values 1 to 14, which fill the 14 data places of one block.
QList<int> counting()
{
    QList<int> data;
    for (int i = 1; i <= 14; ++i) {
        data.append(i);
    }
    return data;
}

} // namespace

TEST(EepromDefFileTest, TwoBlockGoldenFileGivesTheGoldenImageAndListing)
{
    const TextReadResult source = readTextFile(fixturePath(QStringLiteral("eeprom_two_blocks.def")));
    ASSERT_TRUE(source.ok());
    const EepromConversion out = convertEepromDefinition(source.lines);
    ASSERT_TRUE(out.done());
    // Both the image and the listing must match the stored fixtures byte for byte; joinTextLines
    // supplies the line ends.
    EXPECT_EQ(out.image, fixtureBytes(QStringLiteral("eeprom_two_blocks.bin")));
    EXPECT_EQ(joinTextLines(out.listing), fixtureBytes(QStringLiteral("eeprom_two_blocks.vrn")));
}

TEST(EepromDefFileTest, ZeroBlockEndsWithAZeroCrc)
{
    const EepromConversion out =
        convertEepromDefinition(QStringList{QStringLiteral("START")} + block(QList<int>(14, 0), 0x8000, "END"));
    ASSERT_TRUE(out.done());
    // Fourteen zero bytes give a zero CRC, so the image is 16 zero bytes. The listing holds the 16
    // entries and the END line.
    EXPECT_EQ(out.image, QByteArray(16, '\0'));
    ASSERT_EQ(out.listing.size(), 17);
    EXPECT_TRUE(out.listing[14].startsWith(QStringLiteral("00             0            0X800E")));
    EXPECT_TRUE(out.listing[15].startsWith(QStringLiteral("00             0            0X800F")));
    // Copied lines such as END get a trailing blank in the listing.
    EXPECT_EQ(out.listing.constLast(), QStringLiteral("END "));
}

TEST(EepromDefFileTest, CountingBlockCarriesCrc9B92LowByteFirst)
{
    const EepromConversion out =
        convertEepromDefinition(QStringList{QStringLiteral("START")} + block(counting(), 0x8000, "END"));
    ASSERT_TRUE(out.done());
    ASSERT_EQ(out.image.size(), 16);
    // The CRC 9B92 is stored low byte first, so the image ends with 0x92 and then 0x9B. The
    // listing shows those bytes in hex and decimal, 146 and 155.
    EXPECT_EQ(out.image.right(2), QByteArray("\x92\x9B"));
    EXPECT_EQ(out.listing[14], QStringLiteral("92             146          0X800E        CRC low"));
    EXPECT_EQ(out.listing[15], QStringLiteral("9B             155          0X800F        CRC high"));
}

TEST(EepromDefFileTest, DownloadedEntryLineIsListedInItsZones)
{
    QStringList lines{QStringLiteral("START")};
    lines += block(QList<int>(14, 0), 0x8000, "END");
    // Index 3 is the entry for 0x8002, since START is index 0, and it is replaced by a line in the
    // form the downloader writes.
    lines[3] = QStringLiteral("34,52,0X8002, ");
    const EepromConversion out = convertEepromDefinition(lines);
    ASSERT_TRUE(out.done());
    // Each field fills a 14-column zone, and the decimal value carries a leading blank: "34" plus
    // 12 blanks, " 52" plus 11 blanks, then "0X8002" plus 8 blanks.
    EXPECT_EQ(out.listing[2],
        QStringLiteral("34") + QString(12, u' ') + QStringLiteral(" 52") + QString(11, u' ') +
            QStringLiteral("0X8002") + QString(8, u' '));
    EXPECT_EQ(out.image.at(2), '\x34');
}

TEST(EepromDefFileTest, TwoBlocksAreParted)
{
    const QStringList lines = QStringList{QStringLiteral("Head"), QStringLiteral("START")} +
        block(QList<int>(14, 0), 0x8000, " ") + block(counting(), 0x8010, "END");
    const EepromConversion out = convertEepromDefinition(lines);
    ASSERT_TRUE(out.done());
    EXPECT_EQ(out.image.size(), 32);
    // The header with its blank, 16 lines, the parting empty line, 16 lines and the end marker;
    // the START line is not repeated.
    ASSERT_EQ(out.listing.size(), 1 + 16 + 1 + 16 + 1);
    EXPECT_EQ(out.listing[0], QStringLiteral("Head "));
    EXPECT_EQ(out.listing[17], QString());
    EXPECT_EQ(out.listing.constLast(), QStringLiteral("END "));
    EXPECT_FALSE(out.listing.contains(QStringLiteral("START")));
    EXPECT_FALSE(out.listing.contains(QStringLiteral("START ")));
}

TEST(EepromDefFileTest, SourceWithoutStartIsAllHeader)
{
    // With no START line every line is header: each is copied with a trailing blank, the image
    // stays empty, and the conversion still counts as done.
    const EepromConversion out = convertEepromDefinition({QStringLiteral("a"), QStringLiteral("00,0,0X8000,x")});
    ASSERT_TRUE(out.done());
    EXPECT_TRUE(out.image.isEmpty());
    EXPECT_EQ(out.listing, (QStringList{QStringLiteral("a "), QStringLiteral("00,0,0X8000,x ")}));
}

TEST(EepromDefFileTest, ValueErrorNamesTheEntryAndGivesNoOutput)
{
    QStringList lines = QStringList{QStringLiteral("START")} + block(counting(), 0x8000, "END");
    // Index 5 is the entry for 0x8004. Its hex 1F and decimal 30 disagree, which gives ValueError
    // naming that address and the description.
    lines[5] = QStringLiteral("1F,30,0X8004,Desc");
    const EepromConversion out = convertEepromDefinition(lines);
    EXPECT_EQ(out.status, EepromConversion::Status::ValueError);
    EXPECT_EQ(eepromValueErrorText(out.valueErrorPlace),
        QStringLiteral("Value Error in EEPROM source file on line : 0X8004 Desc"));
    EXPECT_TRUE(out.image.isEmpty());
    EXPECT_TRUE(out.listing.isEmpty());
}

TEST(EepromDefFileTest, MalformedSourcesFailWithTheirErrorNumbers)
{
    const QStringList good = QStringList{QStringLiteral("START")} + block(counting(), 0x8000, "END");
    struct Case
    {
        const char* what;
        int line; // the line replaced, -1 to cut the file there instead
        QString text;
        EepromConversion::Status status;
        int errorNumber;
    };
    // A hex field that is not a number gives ValueError with error number 0. A bad decimal field
    // gives Failed with ErrTypeMismatch or ErrOverflow.
    const Case cases[] = {
        {"decimal byte is no number", 3, QStringLiteral("03,three,0X8002,x"), EepromConversion::Status::Failed,
            ErrTypeMismatch},
        {"decimal byte above 255", 3, QStringLiteral("03,300,0X8002,x"), EepromConversion::Status::Failed, ErrOverflow},
        {"negative decimal byte", 3, QStringLiteral("03,-3,0X8002,x"), EepromConversion::Status::Failed, ErrOverflow},
        {"CRC place without a number", 15, QStringLiteral("00,,0X800E,CRC low"), EepromConversion::Status::Failed,
            ErrTypeMismatch},
        {"empty entry line", 2, QString(), EepromConversion::Status::Failed, ErrTypeMismatch},
        {"hexadecimal byte that is no number", 3, QStringLiteral("xy,3,0X8002,x"), EepromConversion::Status::ValueError,
            0},
        {"file ends inside the block", 10, {}, EepromConversion::Status::Failed, ErrInputPastEndOfFile},
        {"file ends before the separator", 17, {}, EepromConversion::Status::Failed, ErrInputPastEndOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList lines = good;
        // The error number picks truncation. good has 18 lines, so keeping 10 stops inside the
        // block and keeping 17 drops the END line.
        if (c.errorNumber == ErrInputPastEndOfFile) {
            lines = lines.mid(0, c.line);
        } else {
            lines[c.line] = c.text;
        }
        const EepromConversion out = convertEepromDefinition(lines);
        EXPECT_EQ(out.status, c.status);
        EXPECT_EQ(out.errorNumber, c.errorNumber);
        EXPECT_TRUE(out.image.isEmpty());
        EXPECT_TRUE(out.listing.isEmpty());
    }
}

TEST(EepromDefFileTest, CrcPlacesTakeAnyHexadecimalField)
{
    QStringList lines = QStringList{QStringLiteral("START")} + block(counting(), 0x8000, "END");
    // The hex field of a CRC place is never read, so "zz" still leaves the computed 92, 9B at the
    // end of the image.
    lines[15] = QStringLiteral("zz,255,0X800E,CRC low");
    const EepromConversion out = convertEepromDefinition(lines);
    ASSERT_TRUE(out.done());
    EXPECT_EQ(out.image.right(2), QByteArray("\x92\x9B"));
}

TEST(EepromDefFileTest, ChecksumAddsTheCharacterCodes)
{
    // The checksum is written as "&H" and hex digits. "AB" gives 65 + 66 = 131 = &H83, and no
    // lines give &H0.
    EXPECT_EQ(eepromFileChecksum({QStringLiteral("AB")}), QStringLiteral("&H83"));
    EXPECT_EQ(eepromFileChecksum({}), QStringLiteral("&H0"));
    // Line ends do not count; Latin-1 codes above 127 count as they are.
    EXPECT_EQ(eepromFileChecksum({QStringLiteral("A"), QString(), QStringLiteral("\u00FF")}), QStringLiteral("&H140"));
}

TEST(EepromDefFileTest, PrintZonesPushAFieldPastALongOne)
{
    // Each field starts at the next multiple of 14 columns. A 14-character field fills its zone,
    // so B follows directly. A 15-character field spills into the next zone, so B waits until
    // column 28 and C until column 42.
    EXPECT_EQ(printZones({"A", "B"}), QStringLiteral("A             B"));
    EXPECT_EQ(printZones({"", "B"}), QString(14, u' ') + u'B');
    EXPECT_EQ(printZones({QString(14, u'x'), "B"}), QString(14, u'x') + u'B');
    EXPECT_EQ(printZones({QString(15, u'x'), "B", "C"}),
        QString(15, u'x') + QString(13, u' ') + u'B' + QString(13, u' ') + u'C');
}

TEST(EepromDefFileTest, DownloaderEntryLinesAndSeparators)
{
    // The hex text is kept as given, including lowercase "ff". The decimal value is written with
    // at least two digits ("05" for 5), the address as 0X with four uppercase digits, and the
    // description as one blank.
    EXPECT_EQ(eepromEntryLine("34", 0x34, 0x8002), QStringLiteral("34,52,0X8002, "));
    EXPECT_EQ(eepromEntryLine("12", 0x12, 0x8003), QStringLiteral("12,18,0X8003, "));
    EXPECT_EQ(eepromEntryLine("05", 5, 0xFFFF), QStringLiteral("05,05,0XFFFF, "));
    EXPECT_EQ(eepromEntryLine("ff", 255, 0x9000), QStringLiteral("ff,255,0X9000, "));
    // Of the addresses tried, 0x8010 and 0x9000 call for a separator, and 0x8000 and 0x8002 do
    // not.
    EXPECT_FALSE(eepromSeparatorDue(0x8000));
    EXPECT_FALSE(eepromSeparatorDue(0x8002));
    EXPECT_TRUE(eepromSeparatorDue(0x8010));
    EXPECT_TRUE(eepromSeparatorDue(0x9000));
}

TEST(EepromDefFileTest, SiblingPathReplacesTheExtensionOnlyOrAppendsOne)
{
    const struct
    {
        const char* path;
        const char* listing;
    } cases[] = {
        {"/data/unit.def", "/data/unit.vrn"},
        {"/data/unit.txt", "/data/unit.vrn"},
        {"d/ab", "d/ab.vrn"}, // no extension: nothing of the name is lost
        {"ab", "ab.vrn"},
        {"/data/unit.de", "/data/unit.vrn"}, // an extension of any length
        {"/data/unit.defs", "/data/unit.vrn"},
        {"/data/unit.tar.def", "/data/unit.tar.vrn"}, // only the last one
        {"/data/unit.", "/data/unit.vrn"},
        {"/data/a.b/c", "/data/a.b/c.vrn"}, // a dot in a folder's name
        {"C:\\Work\\v2.1\\unit", "C:\\Work\\v2.1\\unit.vrn"},
        {"C:\\Work\\unit.def", "C:\\Work\\unit.vrn"},
        {"/data/a.b\\c", "/data/a.b\\c.vrn"}, // either separator
        {"/data/.hidden", "/data/.hidden.vrn"}, // a leading dot starts no extension
        {".hidden", ".hidden.vrn"},
        {"/data/.hidden.def", "/data/.hidden.vrn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(
            eepromSiblingPath(QString::fromLatin1(c.path), QStringLiteral("vrn")), QString::fromLatin1(c.listing));
    }
    // An extension is added even when it is not "vrn".
    EXPECT_EQ(eepromSiblingPath(QStringLiteral("/data/ab"), QStringLiteral("def")), QStringLiteral("/data/ab.def"));
}
