/*
 * Tests ScreenFile, which reads and writes screen files made of a first item holding the screen
 * colour, then comma-separated records tagged "L", "I" or "M" for locations and "T" for labels.
 * parse turns bytes into a ScreenFileReadResult with the content, a protocol kind and an error
 * number. serialize turns content back into CRLF-terminated lines, and read and write wrap these
 * two for files on disk. The tests check field values, byte-exact round trips, count limits, error
 * numbers for bad input, and helpers for file names and messages. They also check that randomly
 * damaged files either fail with a known error or round-trip stably.
 */
#include "monitor/screen_file.h"
#include "platform/conversions.h"
#include "tests/support/file_mutations.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Reads a fixture whole; a failed open is reported, but the test goes on with empty bytes.
QByteArray fixtureBytes(const QString& name)
{
    QFile file(fixturePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Ends every line with CRLF, the last one included, as serialize writes them.
QByteArray crlf(const QList<QByteArray>& lines)
{
    QByteArray bytes;
    for (const QByteArray& line : lines) {
        bytes += line + "\r\n";
    }
    return bytes;
}

// Builds one location record with alias "Loc" plus n. "L" has only the base items, "I" appends two
// items, and "M" appends those two plus the Modbus function, a register count and a Boolean.
QByteArray locationLine(int n, const QByteArray& tag = "L")
{
    QByteArray line = "\"" + tag + "\",0,1,\"F100\",0,\"Loc" + QByteArray::number(n) +
        "\",\"var\",0,0,0,0,\"1\",0,100,200,100,50,\"0\"";
    if (tag != "L") {
        line += ",1,2";
    }
    if (tag == "M") {
        line += ",\"&H03\",1,#FALSE#";
    }
    return line;
}

} // namespace

TEST(ScreenFileTest, ReadsEveryRecordOfTheSampleScreen)
{
    const ScreenFileReadResult r = ScreenFile::read(fixturePath(QStringLiteral("screen_sample.vsn")));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.protocolKind, 2);
    EXPECT_EQ(r.content.screenColour, 16744576);
    ASSERT_EQ(r.content.locations.size(), 4u);
    ASSERT_EQ(r.content.labels.size(), 1u);

    const ScreenLocation& mem = r.content.locations[0];
    EXPECT_EQ(mem.tag, QStringLiteral("L"));
    EXPECT_EQ(mem.record.Specification, 0);
    EXPECT_EQ(mem.record.StorageType, 1); // an "L" record keeps its storage type
    EXPECT_EQ(mem.record.Address, QStringLiteral("F105"));
    EXPECT_EQ(mem.record.Alias, QStringLiteral("Boiler temp"));
    EXPECT_EQ(mem.record.ActualVariable, QStringLiteral("ubBoilerTemp"));
    EXPECT_EQ(mem.record.LogToFile, 1);
    EXPECT_EQ(mem.record.Representation, 0);
    EXPECT_EQ(mem.valueTop, 1815.0f);
    EXPECT_EQ(mem.valueLeft, 3000.0f);
    EXPECT_EQ(mem.nameTop, 1815.0f);
    EXPECT_EQ(mem.nameLeft, 600.0f);
    // Class and Modbus items are absent from an "L" record.
    EXPECT_EQ(mem.record.Class, 1); // not in an "L" record: the reset value
    // The Modbus function also keeps its default, since the record carries no such item.
    EXPECT_EQ(mem.record.ModbusFunction, QStringLiteral("&H00"));

    const ScreenLocation& cls = r.content.locations[1];
    EXPECT_EQ(cls.tag, QStringLiteral("I"));
    EXPECT_EQ(cls.record.Class, 3);
    EXPECT_EQ(cls.record.SelectByte, 2);
    EXPECT_EQ(cls.record.StorageType, 3); // both bytes of an Unsigned Byte location: a word
    EXPECT_EQ(cls.record.ScanControl, 1);
    EXPECT_EQ(cls.record.ExcelColumn, QStringLiteral("2"));

    const ScreenLocation& head = r.content.locations[2];
    EXPECT_EQ(head.record.ModbusFunction, QStringLiteral("&H03"));
    EXPECT_EQ(head.record.NumReg, 3);
    EXPECT_FALSE(head.record.CoveredByPrevious);
    EXPECT_EQ(head.record.Slave, QStringLiteral("1"));
    // The fourth location reads back marked as covered, following the head of a register group.
    EXPECT_TRUE(r.content.locations[3].record.CoveredByPrevious);

    const ScreenLabel& label = r.content.labels[0];
    EXPECT_EQ(label.caption, QStringLiteral("Boiler overview"));
    EXPECT_EQ(label.top, 200.0f);
    EXPECT_EQ(label.left, 0.5f);
    EXPECT_EQ(label.fontName, QStringLiteral("Arial"));
    EXPECT_EQ(label.fontSize, 8.25f);
    EXPECT_TRUE(label.bold);
    EXPECT_FALSE(label.italic);
    EXPECT_EQ(label.textColour, 255);
}

TEST(ScreenFileTest, GoldenFileSurvivesReadAndWriteByteForByte)
{
    const QByteArray golden = fixtureBytes(QStringLiteral("screen_golden.vsn"));
    // parse works on bytes in memory, so the round trip is checked before write touches the disk.
    const ScreenFileReadResult r = ScreenFile::parse(golden);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.content.locations.size(), 4u);
    EXPECT_EQ(r.content.labels.size(), 2u);
    // The caption holds a non-ASCII letter, so reading and writing must treat such bytes the same
    // way for the output to match byte for byte.
    EXPECT_EQ(r.content.labels[0].caption, QStringLiteral("Service screen \u00e9"));
    EXPECT_EQ(ScreenFile::serialize(r.content), golden);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.vsn"));
    // write returns 0 on success and uses the same numbering as the read errors otherwise.
    EXPECT_EQ(ScreenFile::write(path, r.content), 0);
    QFile copy(path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), golden);
}

TEST(ScreenFileTest, WritesEachRecordKindWithItsItemCount)
{
    ScreenFileContent content;
    // A negative colour is written back as a plain signed 32-bit number on the first line.
    content.screenColour = -2147483643;
    LocationRecord memory;
    memory.Specification = 0;
    LocationRecord group;
    group.NumReg = 2;
    group.ModbusFunction = QStringLiteral("&H03");
    // Here the memory record (Specification 0) gets "L" even under kind 2, while the group record
    // gets "I" under kind 1 and "M" under kind 2.
    content.locations.push_back({ScreenFile::recordTag(memory, 2), memory, 10, 20, 30, 40});
    content.locations.push_back({ScreenFile::recordTag(group, 1), group, 1.5f, 2, 3, 4});
    content.locations.push_back({ScreenFile::recordTag(group, 2), group, 1, 2, 3, 4});
    // Label fields in written order: caption, top, left, font name, size, bold, italic, text
    // colour.
    content.labels.push_back({QStringLiteral("Hi"), 5, 6, QStringLiteral("Arial"), 8.25f, true, false, 255});
    const QList<QByteArray> lines = ScreenFile::serialize(content).split('\n');
    ASSERT_EQ(lines.size(), 6); // five lines and the empty rest after the last line end
    EXPECT_EQ(lines[0], "-2147483643\r");
    // Default record fields appear as "0000", "No name" and "Not Assigned". Floats are written
    // without needless digits: 1.5 stays 1.5, and 10 is written as 10.
    EXPECT_EQ(lines[1], "\"L\",0,3,\"0000\",0,\"No name\",\"Not Assigned\",0,0,0,0,\"1\",1,10,20,30,40,\"0\"\r");
    EXPECT_EQ(lines[2], "\"I\",1,3,\"0000\",0,\"No name\",\"Not Assigned\",0,0,0,0,\"1\",1,1.5,2,3,4,\"0\",1,2\r");
    // This "M" record is the last location, so its register count of 2 is written unchanged,
    // although no member follows it.
    EXPECT_EQ(lines[3],
        "\"M\",1,3,\"0000\",0,\"No name\",\"Not Assigned\",0,0,0,0,\"1\",1,1,2,3,4,\"0\",1,2,\"&H03\",2,#FALSE#\r");
    EXPECT_EQ(lines[4], "\"T\",\"Hi\",5,6,\"Arial\",8.25,#TRUE#,#FALSE#,255\r");
    EXPECT_EQ(lines[5], "");
}

TEST(ScreenFileTest, ARegisterGroupIsWrittenAsFarAsItsMembersReach)
{
    const struct
    {
        const char* name;
        int16_t numReg;
        bool covered;
        const char* written; // the last two items of the "M" record
    } cases[] = {
        {"a head of 3 with one member left", 3, false, "2,#FALSE#"},
        {"its member", 1, true, "1,#TRUE#"},
        {"an ordinary location after it", 1, false, "1,#FALSE#"},
        {"a member without a head before it", 1, true, "1,#FALSE#"},
        {"a head of 4 at the end of the screen", 4, false, "4,#FALSE#"},
        {"its member", 1, true, "1,#TRUE#"},
    };
    // Trace: the head of 3 is followed by one covered member and then an uncovered location, so it
    // is written with 2. A covered flag with no head before it is written as #FALSE#. The head of
    // 4 reaches the end of the screen with one member after it, and its 4 is kept.
    ScreenFileContent content;
    for (const auto& c : cases) {
        LocationRecord r;
        r.NumReg = c.numReg;
        r.CoveredByPrevious = c.covered;
        content.locations.push_back({QStringLiteral("M"), r, 1, 2, 3, 4});
    }
    const QList<QByteArray> lines = ScreenFile::serialize(content).split('\n');
    // Six records, the colour line and the empty rest after the last line end.
    ASSERT_EQ(lines.size(), 8);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(lines[static_cast<qsizetype>(i) + 1].endsWith(QByteArray(",") + cases[i].written + "\r"))
            << lines[static_cast<qsizetype>(i) + 1].toStdString();
    }
}

TEST(ScreenFileTest, DoubleQuoteInATextIsWrittenAsABlankAndReadsBack)
{
    ScreenFileContent content;
    LocationRecord r;
    r.Alias = QStringLiteral("Say \"hi\"");
    content.locations.push_back({QStringLiteral("I"), r, 1, 2, 3, 4});
    content.labels.push_back({QStringLiteral("a \"b\", c"), 1, 2, QStringLiteral("Arial"), 8, false, false, 0});
    // serialize replaces each double quote with a blank, so the read-back texts have blanks there,
    // and the comma inside the caption stays within its quoted item.
    const ScreenFileReadResult back = ScreenFile::parse(ScreenFile::serialize(content));
    ASSERT_TRUE(back.ok()) << back.error;
    ASSERT_EQ(back.content.locations.size(), 1u);
    EXPECT_EQ(back.content.locations[0].record.Alias, QStringLiteral("Say  hi "));
    EXPECT_EQ(back.content.labels.at(0).caption, QStringLiteral("a  b , c"));
}

TEST(ScreenFileTest, ProtocolComesFromTheRecordTagsOnly)
{
    // A caption reading "M", and an alias and variable reading "I" and "M", must not change the
    // protocol.
    const QByteArray textM = "\"T\",\"M\",1,2,\"Arial\",8,#FALSE#,#FALSE#,0";
    const QByteArray aliasI = "\"L\",0,1,\"F100\",0,\"I\",\"M\",0,0,0,0,\"1\",0,100,200,100,50,\"0\"";
    const struct
    {
        const char* name;
        QList<QByteArray> records;
        int kind;
    } cases[] = {
        {"only memory locations", {locationLine(1), locationLine(2)}, 0},
        {"an I record", {locationLine(1), locationLine(2, "I")}, 1},
        {"M records", {locationLine(1, "M"), locationLine(2, "M")}, 2},
        {"the last class record holds", {locationLine(1, "M"), locationLine(2, "I")}, 1},
        {"I then M", {locationLine(1, "I"), locationLine(2, "M")}, 2},
        {"a caption that reads M", {locationLine(1), textM}, 0},
        {"a name and symbol that read I and M", {aliasI}, 0},
        {"no location at all", {textM}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with the colour item "0".
        const ScreenFileReadResult r = ScreenFile::parse(crlf(QList<QByteArray>{"0"} + c.records));
        ASSERT_TRUE(r.ok()) << r.error;
        // The kind is 0 when there is no "I" or "M" record; otherwise it is 1 or 2, taken from the
        // last such record.
        EXPECT_EQ(r.protocolKind, c.kind);
    }
}

TEST(ScreenFileTest, UnknownItemsArePassedOverOneByOne)
{
    // "X" is no tag: it and the items after it are skipped until one reads "L".
    const ScreenFileReadResult r =
        ScreenFile::parse(crlf({"0", "\"X\",\"junk\",5,#TRUE#," + locationLine(1), locationLine(2)}));
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.content.locations.size(), 2u);
    // The first location is the one that follows the skipped items on the same line, so skipping
    // picks up again at the "L" item.
    EXPECT_EQ(r.content.locations[1].record.Alias, QStringLiteral("Loc2"));
}

TEST(ScreenFileTest, ItemsDoNotDependOnLineBreaksOrTrailingBlankLines)
{
    // Blanks around numbers, line breaks inside a record, and blank lines after the last record
    // are all accepted.
    QByteArray bytes =
        "  255 \n\"L\",0,1,\"F100\",0,\"A\",\"v\",0,0,0,\n0,\"1\",0, 100 ,200\r\n100,50,\"0\"\r\n\r\n  \r\n";
    const ScreenFileReadResult r = ScreenFile::parse(bytes);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.content.screenColour, 255);
    ASSERT_EQ(r.content.locations.size(), 1u);
    EXPECT_EQ(r.content.locations[0].valueTop, 100.0f);
    EXPECT_EQ(r.content.locations[0].nameLeft, 50.0f);
}

TEST(ScreenFileTest, ReadsFloatsWithOrWithoutALeadingZero)
{
    // Forms with no leading zero, with one, and in exponent notation must all give the same
    // single.
    for (const char* text : {".5", "0.5", "5E-01"}) {
        SCOPED_TRACE(text);
        // Top gets the text and left its negation.
        const QByteArray line = QByteArray("\"T\",\"x\",") + text + ",-" + text + ",\"Arial\",8,#FALSE#,#FALSE#,0";
        const ScreenFileReadResult r = ScreenFile::parse(crlf({"0", line}));
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.content.labels.at(0).top, 0.5f);
        EXPECT_EQ(r.content.labels.at(0).left, -0.5f);
    }
}

TEST(ScreenFileTest, HoldsAtMost512Locations)
{
    // The colour item, then exactly 512 memory locations.
    QList<QByteArray> lines{"0"};
    for (int i = 1; i <= 512; ++i) {
        lines << locationLine(i);
    }
    const ScreenFileReadResult full = ScreenFile::parse(crlf(lines));
    ASSERT_TRUE(full.ok()) << full.error;
    EXPECT_EQ(full.content.locations.size(), 512u);
    EXPECT_EQ(full.content.locations.back().record.Alias, QStringLiteral("Loc512"));

    lines << locationLine(513);
    const ScreenFileReadResult over = ScreenFile::parse(crlf(lines));
    // One location over the limit fails with error number 9.
    EXPECT_EQ(over.error, 9);
    // The message puts the number into a fixed internal error text and adds the path after a CRLF.
    EXPECT_EQ(ScreenFile::openFailureMessage(over.error, QStringLiteral("C:\\s\\big.vsn")),
        QStringLiteral("Internal System Error # 9 occured, please contact distributor.\r\n"
                       "During opening vsn file C:\\s\\big.vsn"));
}

TEST(ScreenFileTest, HoldsAtMostTheLabelsItsCounterCounts)
{
    // The label counter is a 16-bit number: 32767 labels, and no more.
    QByteArray bytes = "0\r\n";
    const QByteArray label = "\"T\",\"x\",1,2,\"Arial\",8,#FALSE#,#FALSE#,0\r\n";
    // kMaxScreenLabels is 32767, as the size check below confirms.
    for (int j = 1; j <= kMaxScreenLabels; ++j) {
        bytes += label;
    }
    const ScreenFileReadResult full = ScreenFile::parse(bytes);
    ASSERT_TRUE(full.ok()) << full.error;
    EXPECT_EQ(full.content.labels.size(), size_t(32767));

    bytes += label;
    const ScreenFileReadResult over = ScreenFile::parse(bytes);
    // One label more than the counter can hold fails with ErrOverflow.
    EXPECT_EQ(over.error, ErrOverflow);
}

TEST(ScreenFileTest, ALongRunOfDigitsIsJudgedInOnePass)
{
    // An item of a million digits: with a letter after them it is no number, without one it
    // is too large for any field. Either is refused at once (the benchmark screen_file_bench
    // prints how long it takes).
    const QByteArray digits(1000000, '7');
    const struct
    {
        const char* name;
        QByteArray bytes;
        int error;
    } cases[] = {
        {"a colour of digits and a letter", digits + "a\r\n", ErrTypeMismatch},
        {"a colour of digits", digits + "\r\n", ErrOverflow},
        {"a position of digits and a letter", crlf({"0", "\"T\",\"x\"," + digits + "x,2,\"A\",8,#FALSE#,#FALSE#,0"}),
            ErrTypeMismatch},
        {"a position of digits", crlf({"0", "\"T\",\"x\"," + digits + ",2,\"A\",8,#FALSE#,#FALSE#,0"}), ErrOverflow},
        {"a fraction of digits and a letter", "0." + digits + "e\r\n", ErrTypeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Digits followed by a letter give ErrTypeMismatch, and digits alone give ErrOverflow.
        // "0." with the digits and an "e" is also a mismatch.
        EXPECT_EQ(ScreenFile::parse(c.bytes).error, c.error);
    }
}

TEST(ScreenFileTest, BadFilesFailWithTheirErrorNumber)
{
    // A label cut before its final colour item, which each case completes.
    const QByteArray label = "\"T\",\"x\",1,2,\"Arial\",8,#FALSE#,#FALSE#,";
    // The start of a memory location, up to its bit address item.
    const QByteArray mem = "\"L\",0,1,\"F100\",";
    const struct
    {
        const char* name;
        QByteArray bytes;
        int error;
    } cases[] = {
        {"an empty file", "", ErrInputPastEndOfFile},
        {"only blank lines", "\r\n\r\n", ErrInputPastEndOfFile},
        {"a colour that is no number", "blue\r\n", ErrTypeMismatch},
        {"a colour beyond 32 bits", "2147483648\r\n", ErrOverflow},
        {"a file ending inside a record", crlf({"0", mem + "0,\"A\""}), ErrInputPastEndOfFile},
        {"a bit address beyond a byte", crlf({"0", mem + "256,\"A\",\"v\",0,0,0,0,\"1\",0,1,2,3,4,\"0\""}),
            ErrOverflow},
        {"a negative byte", crlf({"0", mem + "-1,\"A\",\"v\",0,0,0,0,\"1\",0,1,2,3,4,\"0\""}), ErrOverflow},
        {"a position beyond a single", crlf({"0", mem + "0,\"A\",\"v\",0,0,0,0,\"1\",0,1E39,2,3,4,\"0\""}),
            ErrOverflow},
        {"a register count beyond 16 bits", crlf({"0", locationLine(1, "M").replace(",1,#FALSE#", ",40000,#FALSE#")}),
            ErrOverflow},
        {"a Boolean that is no Boolean", crlf({"0", "\"T\",\"x\",1,2,\"Arial\",8,yes,#FALSE#,0"}), ErrTypeMismatch},
        {"a label colour that is no number", crlf({"0", label + "red"}), ErrTypeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty input and blank lines alone run out before the colour item. Values too large for
        // their field, such as 256 or -1 in a byte, 1E39 in a single or 40000 in a 16-bit count,
        // give ErrOverflow. Text where a number or Boolean is due gives ErrTypeMismatch.
        EXPECT_EQ(ScreenFile::parse(c.bytes).error, c.error);
    }
}

TEST(ScreenFileTest, MissingFileFailsAsFileNotFound)
{
    QTemporaryDir dir;
    // read reports a path that does not exist as ErrFileNotFound.
    EXPECT_EQ(ScreenFile::read(dir.filePath(QStringLiteral("none.vsn"))).error, ErrFileNotFound);
}

TEST(ScreenFileTest, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.vsn"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
    }
    ScreenFileContent content;
    // Twenty default labels make the output longer than the 64-byte cap set below, so the write
    // cannot finish.
    content.labels.resize(20);
    int error = 0;
    {
        // The cap lasts only for this scope, so reading the old file back afterwards is not
        // limited.
        const FileSizeLimit limit(64);
        error = ScreenFile::write(path, content);
    }
    EXPECT_EQ(error, ErrPathFileAccess);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The failed write leaves the old bytes in place, and the check below shows that no other file
    // is left beside it.
    EXPECT_EQ(old.readAll(), "old\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("s.vsn")});
    // The message is the error text, an empty line, then the path.
    EXPECT_EQ(ScreenFile::saveFailureMessage(error, path),
        QStringLiteral("Path/File access error\r\n\r\nDuring saving vsn file ") + path);
}

TEST(ScreenFileTest, ProposesAVsnNameForSaveAs)
{
    const struct
    {
        const char* last;
        const char* proposed;
    } cases[] = {
        {"C:\\s\\notes.txt", "C:\\s\\notes.vsn"},
        {"screen.VSN", "screen.VSN"},
        {"a.vsn", "a.vsn"},
        {"abcd", "abcd"},
        {"abcde", "a.vsn"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        // Trace: a name of five or more characters has its last four replaced by ".vsn", unless
        // they already read ".vsn" in any case. So "notes.txt" gives "notes.vsn" and "abcde" gives
        // "a.vsn", while "abcd" and the empty name are kept.
        EXPECT_EQ(ScreenFile::proposedSaveName(QString::fromLatin1(c.last)), QString::fromLatin1(c.proposed));
    }
}

TEST(ScreenFileTest, ASavedNameWithoutExtensionGetsTheScreenOne)
{
    const struct
    {
        const char* chosen;
        const char* saved;
    } cases[] = {
        {"/home/u/boiler", "/home/u/boiler.vsn"},
        {"C:\\s\\boiler", "C:\\s\\boiler.vsn"},
        {"/home/u.d/boiler", "/home/u.d/boiler.vsn"},
        {"/home/u/boiler.vsn", "/home/u/boiler.vsn"},
        {"/home/u/boiler.txt", "/home/u/boiler.txt"},
        {"/home/u/", "/home/u/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // ".vsn" is added only when the file name has no extension. A dot in a directory name does
        // not count, and a path ending in a separator is kept.
        EXPECT_EQ(ScreenFile::withScreenExtension(QString::fromLatin1(c.chosen)), QString::fromLatin1(c.saved));
    }
}

TEST(ScreenFileTest, DamagedFilesGiveAnErrorNumberOrContentThatSavesAndReadsBackTheSame)
{
    const QStringList fixtures{QStringLiteral("screen_sample.vsn"), QStringLiteral("screen_golden.vsn")};
    FileMutator mutator;
    int failures = 0;
    // 600 mutated cases, alternating between the two fixtures.
    for (int c = 0; c < 600; ++c) {
        const QString& fixture = fixtures.at(c % fixtures.size());
        std::string what;
        const QByteArray bytes = mutator.mutate(readFileBytes(fixturePath(fixture)), what);
        // The trace names the fixed seed, the case number and the mutation, so any failure can be
        // repeated.
        SCOPED_TRACE("seed " + std::to_string(FileMutator::kSeed) + " case " + std::to_string(c) + " " +
            fixture.toStdString() + ": " + what);
        const ScreenFileReadResult read = ScreenFile::parse(bytes);
        // Even when parse fails, the partial content must not exceed the location limit.
        EXPECT_LE(read.content.locations.size(), static_cast<size_t>(kMaxScreenLocations));
        if (!read.ok()) {
            // A failure must carry one of these error numbers.
            const int known[] = {ErrTypeMismatch, ErrOverflow, ErrInputPastEndOfFile, ErrSubscriptOutOfRange};
            EXPECT_NE(std::find(std::begin(known), std::end(known), read.error), std::end(known)) << read.error;
            ++failures;
            continue;
        }
        // What was read is whole: saved and read again it is the same screen.
        const QByteArray saved = ScreenFile::serialize(read.content);
        const ScreenFileReadResult again = ScreenFile::parse(saved);
        ASSERT_TRUE(again.ok()) << again.error;
        EXPECT_EQ(again.protocolKind, read.protocolKind);
        // A second serialize gives the same bytes, so saving and reading accepted content again
        // changes nothing.
        ASSERT_EQ(ScreenFile::serialize(again.content), saved);
    }
    // Both outcomes were exercised.
    EXPECT_GT(failures, 0);
    EXPECT_LT(failures, 600);
}
