/*
 * Tests the parameter file generator, which turns the locations shown on screen into a three-line
 * header followed by a comment line and a data line per chosen location. Locations are added to
 * the fake location table and screen together with their box text. saveParameterFile is driven
 * through the fake save dialog and project host, while parameterFileLines and boxNumber are called
 * directly to check which locations are chosen and how box text becomes a number. The tests also
 * check that a failing or overflowing save leaves an existing file untouched and reports one
 * error.
 */
#include "model/location_codes.h"
#include "platform/text_file.h"
#include "tests/support/tool_services_fakes.h"
#include "transfer/gen_parameter_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One location of the screen as the generator sees it.
struct ScreenEntry
{
    QString alias;
    // The defaults give a decimal class-5 unsigned word at 0123 using both bytes, with scan
    // control 0, so each case sets only the fields it tests.
    int32_t locationKind = kSpecClass;
    uint8_t dataClass = 5;
    QString address = QStringLiteral("0123");
    uint8_t selectByte = kSelectBoth;
    int32_t representation = kReprDecimal;
    int32_t storageType = kStorageUnsignedWord;
    uint8_t scanControl = 0;
    QString box;
};

class GenParameterFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void add(const ScreenEntry& entry)
    {
        // Indexes start at 1: MaxId is raised first and the new record takes its value, so setting
        // MaxId to 0 restarts the table.
        const int index = ++fakes.locations.MaxId;
        LocationRecord& r = fakes.locations[index];
        r.Alias = entry.alias;
        r.Specification = entry.locationKind;
        r.Class = entry.dataClass;
        r.Address = entry.address;
        r.SelectByte = entry.selectByte;
        r.Representation = entry.representation;
        r.StorageType = entry.storageType;
        r.ScanControl = entry.scanControl;
        // The location is shown on screen under the same index, with the box text as its value.
        fakes.screen.showLocation(index, entry.alias);
        fakes.screen.setValueText(index, entry.box);
    }

    // Save with the path chosen in the dialog; the file's bytes.
    QByteArray save(const QString& name, const ParameterChoice& choice = {})
    {
        const QString path = dir.filePath(name);
        fakes.fileDialogs.answerFile(path);
        ToolServices services = fakes.services();
        saveParameterFile(services, choice);
        QFile file(path);
        // An empty array when no file was written, as after a cancelled or failed save.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QByteArray header(const QString& name) const
    {
        // The path is the chosen one in Latin-1, and every test here expects the date 03-Mar-2017.
        return "* Generated with Varnic2 Version 2.0.3\r\n* from " + dir.filePath(name).toLatin1() +
            " at 03-Mar-2017\r\n"
            "* Class 5 writes a word while the value is byte in MSB, class 7 writes one byte only\r\n";
    }

    QTemporaryDir dir;
    ToolServicesFakes fakes;
};

} // namespace

TEST_F(GenParameterFileTest, WritesTheHeaderAndAPairOfLinesPerChosenLocation)
{
    // Only the date reaches the header; the time of day is not written.
    fakes.clock.set(QDateTime(QDate(2017, 3, 3), QTime(23, 59, 30)));
    // 60 is 0x3C; with the MSB selected it moves into the high byte, giving &H3C00.
    add({.alias = QStringLiteral("Tset"), .selectByte = kSelectMsb, .box = QStringLiteral("60")});
    // A memory address of 8010 is written as class 7; 300 is 0x12C, and an unsigned byte keeps
    // only 0x2C.
    add({.alias = QStringLiteral("Hyst"),
        .locationKind = kSpecMemory,
        .address = QStringLiteral("8010"),
        .storageType = kStorageUnsignedByte,
        .box = QStringLiteral("300")});
    // A signed byte of -5 is written as a full 32-bit two's complement, &HFFFFFFFB.
    add({.alias = QStringLiteral("Offset"),
        .locationKind = kSpecMemory,
        .address = QStringLiteral("8011"),
        .storageType = kStorageSignedByte,
        .box = QStringLiteral("-5")});
    add({.alias = QStringLiteral("Mode"),
        .address = QStringLiteral("0200"),
        .representation = kReprHexadecimal,
        .box = QStringLiteral("1F")});
    // 00001010 in binary is 10, written &HA; selecting the LSB leaves it in place.
    add({.alias = QStringLiteral("Flags"),
        .address = QStringLiteral("0201"),
        .selectByte = kSelectLsb,
        .representation = kReprBinary,
        .box = QStringLiteral("00001010")});
    // Octal 17 is 15, written &HF.
    add({.alias = QStringLiteral("Steps"),
        .address = QStringLiteral("0202"),
        .representation = kReprOctal,
        .box = QStringLiteral("17")});
    // 9C40 is 40000, beyond a signed word, and is written unchanged.
    add({.alias = QStringLiteral("Big"),
        .address = QStringLiteral("0203"),
        .representation = kReprHexadecimal,
        .box = QStringLiteral("9C40")});

    EXPECT_EQ(save(QStringLiteral("plant.par")),
        header(QStringLiteral("plant.par")) +
            "* Tset <- 60\r\n5 &H0123 &H3C00\r\n"
            "* Hyst <- 300\r\n7 &H8010 &H2C\r\n"
            "* Offset <- -5\r\n7 &H8011 &HFFFFFFFB\r\n"
            "* Mode <- 1F\r\n5 &H0200 &H1F\r\n"
            "* Flags <- 00001010\r\n5 &H0201 &HA\r\n"
            "* Steps <- 17\r\n5 &H0202 &HF\r\n"
            "* Big <- 9C40\r\n5 &H0203 &H9C40\r\n");
    EXPECT_TRUE(fakes.prompts.messages().size() == 1) << "only the project question";
}

TEST_F(GenParameterFileTest, LeavesOutEveryLocationWhoseValueNobodyRead)
{
    // With the default choice, each entry alone must give the three header lines and nothing more.
    // In these entries the box is no number in its representation, the location is a bit, its scan
    // control is not 0, its class is 3, or its memory address is one the default choice does not
    // take.
    const ScreenEntry cases[] = {
        {.alias = QStringLiteral("dash"), .box = QStringLiteral("-")},
        {.alias = QStringLiteral("empty"), .box = QString()},
        {.alias = QStringLiteral("unread"), .box = QStringLiteral("can not read")},
        {.alias = QStringLiteral("truth"), .storageType = kStorageBit, .box = QStringLiteral("TRUE")},
        {.alias = QStringLiteral("bit"),
            .representation = kReprHexadecimal,
            .storageType = kStorageBit,
            .box = QStringLiteral("01")},
        {.alias = QStringLiteral("text"), .box = QStringLiteral("12abc")},
        {.alias = QStringLiteral("not hex"), .representation = kReprHexadecimal, .box = QStringLiteral("FALSE")},
        {.alias = QStringLiteral("not binary"), .representation = kReprBinary, .box = QStringLiteral("102")},
        {.alias = QStringLiteral("not octal"), .representation = kReprOctal, .box = QStringLiteral("18")},
        {.alias = QStringLiteral("scan off"), .scanControl = 1, .box = QStringLiteral("1")},
        {.alias = QStringLiteral("written"), .scanControl = 2, .box = QStringLiteral("1")},
        {.alias = QStringLiteral("both"), .scanControl = 3, .box = QStringLiteral("1")},
        {.alias = QStringLiteral("class 3"), .dataClass = 3, .box = QStringLiteral("1")},
        {.alias = QStringLiteral("ram"),
            .locationKind = kSpecMemory,
            .address = QStringLiteral("F1A0"),
            .box = QStringLiteral("1")},
        {.alias = QStringLiteral("other page"),
            .locationKind = kSpecMemory,
            .address = QStringLiteral("1000"),
            .box = QStringLiteral("1")},
    };
    for (const ScreenEntry& entry : cases) {
        SCOPED_TRACE(entry.alias.toStdString());
        // MaxId is reset so that each pass has exactly one location, at index 1.
        fakes.locations.MaxId = 0;
        add(entry);
        const std::optional<QStringList> lines =
            parameterFileLines(fakes.locations, fakes.screen, {}, QStringLiteral("/p.par"), QDate(2020, 1, 1));
        ASSERT_TRUE(lines);
        EXPECT_EQ(lines->size(), 3) << lines->join(u'|').toStdString();
    }
}

TEST_F(GenParameterFileTest, ADeletedLocationAndAnEmptyScreenGiveTheHeaderOnly)
{
    // With nothing on screen, the file is just the header.
    EXPECT_EQ(save(QStringLiteral("empty.par")), header(QStringLiteral("empty.par")));
    add({.alias = QStringLiteral("gone"), .box = QStringLiteral("1")});
    // Hidden from the screen, the location is no longer chosen, though it stays in the table.
    fakes.screen.hideLocation(1);
    EXPECT_EQ(save(QStringLiteral("gone.par")), header(QStringLiteral("gone.par")));
}

TEST_F(GenParameterFileTest, TheBoxesChooseClassAndMemoryKinds)
{
    add({.alias = QStringLiteral("C5"), .box = QStringLiteral("1")});
    add({.alias = QStringLiteral("EE"),
        .locationKind = kSpecMemory,
        .address = QStringLiteral("8000"),
        .box = QStringLiteral("2")});
    add({.alias = QStringLiteral("RAM"),
        .locationKind = kSpecMemory,
        .address = QStringLiteral("F200"),
        .box = QStringLiteral("3")});
    struct Case
    {
        ParameterChoice choice;
        QStringList names;
    };
    // The three flags are class 5, class 7 EEPROM and class 7 RAM in that order, as the failure
    // message prints them.
    const Case cases[] = {
        {{true, true, false}, {QStringLiteral("C5"), QStringLiteral("EE")}},
        {{false, true, false}, {QStringLiteral("EE")}},
        {{false, false, true}, {QStringLiteral("RAM")}},
        {{true, false, false}, {QStringLiteral("C5")}},
        {{false, true, true}, {QStringLiteral("EE"), QStringLiteral("RAM")}},
        {{false, false, false}, {}},
    };
    for (const Case& c : cases) {
        const std::optional<QStringList> lines =
            parameterFileLines(fakes.locations, fakes.screen, c.choice, QStringLiteral("/p.par"), QDate(2020, 1, 1));
        ASSERT_TRUE(lines);
        QStringList names;
        // Skipping the header, the alias is read back from each comment line between "* " and " <-
        // ".
        for (const QString& line : lines->mid(3)) {
            if (line.startsWith(u'*')) {
                names << line.mid(2).section(QStringLiteral(" <- "), 0, 0);
            }
        }
        EXPECT_EQ(names, c.names) << c.choice.class5 << c.choice.class7EE << c.choice.class7RAM;
    }
}

TEST_F(GenParameterFileTest, BoxNumbersByRepresentation)
{
    struct Case
    {
        const char* text;
        int32_t representation;
        BoxNumber expected;
    };
    // Each text is read in its representation: a leading blank is accepted, halves round to the
    // even neighbour (2.5 gives 2, 3.5 gives 4), hex is read in either case as a 32-bit pattern so
    // ffffFFFB is -5, and code 7 reads as octal. A number with an empty value, such as 2^32 in
    // decimal or nine hex digits, is text that reads as a number but does not fit. A dash, empty
    // text, or two numbers with a blank between are no number at all.
    const Case cases[] = {
        {"60", kReprDecimal, {true, 60}},
        {" 60", kReprDecimal, {true, 60}},
        {"-5", kReprDecimal, {true, -5}},
        {"2.5", kReprDecimal, {true, 2}},
        {"3.5", kReprDecimal, {true, 4}},
        {"4294967296", kReprDecimal, {true, std::nullopt}},
        {"FFFF", kReprHexadecimal, {true, 0xFFFF}},
        {"ffffFFFB", kReprHexadecimal, {true, -5}},
        {"100000000", kReprHexadecimal, {true, std::nullopt}},
        {"1010", kReprBinary, {true, 10}},
        {"17", kReprOctal, {true, 15}},
        {"17", 7, {true, 15}},
        {"-", kReprDecimal, {}},
        {"", kReprHexadecimal, {}},
        {"1 2", kReprDecimal, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const BoxNumber number = boxNumber(QString::fromLatin1(c.text), c.representation);
        EXPECT_EQ(number.isNumber, c.expected.isNumber);
        EXPECT_EQ(number.value, c.expected.value);
    }
}

TEST_F(GenParameterFileTest, ProposesTheScreenFilesNameAndAsksToAddTheFileToTheProject)
{
    fakes.host.currentScreen = QStringLiteral("/work/boiler.vsn");
    fakes.prompts.answer(MsgAnswer::Yes);
    save(QStringLiteral("boiler.par"));
    ASSERT_EQ(fakes.fileDialogs.shown().size(), 1);
    const FakeFileDialogs::Shown& shown = fakes.fileDialogs.shown().constFirst();
    EXPECT_TRUE(shown.save);
    // The proposed name is the screen file's, with .par in place of .vsn.
    EXPECT_EQ(shown.state.fileName, QStringLiteral("/work/boiler.par"));
    EXPECT_EQ(shown.state.filter, QStringLiteral("Parameter File (*.par)|*.par"));
    EXPECT_EQ(shown.state.flags, kFlagOverwritePrompt | kFlagHideReadOnly);
    const QString path = dir.filePath(QStringLiteral("boiler.par"));
    // The common dialog's initDir is set to the chosen path.
    EXPECT_EQ(fakes.dialogs.ParCmnDlg.initDir, path);

    const ShownBox question = fakes.prompts.lastMessage();
    EXPECT_EQ(question.text, QStringLiteral("Add file to project?"));
    EXPECT_EQ(question.title, QStringLiteral("Varnic2"));
    EXPECT_EQ(question.icon, MsgIcon::Question);
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    // Yes adds the path tagged par| and marks the project changed.
    EXPECT_EQ(fakes.host.files, QStringList{QStringLiteral("par|") + path});
    EXPECT_TRUE(fakes.host.projectChanged);

    // The same path again: it is in the project already, so nothing is asked.
    fakes.prompts.clear();
    save(QStringLiteral("boiler.par"));
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());

    // Without a screen file the name is "Para.par"; No adds nothing.
    fakes.host.currentScreen.clear();
    fakes.host.projectChanged = false;
    fakes.prompts.answer(MsgAnswer::No);
    save(QStringLiteral("other.par"));
    EXPECT_EQ(fakes.fileDialogs.shown().constLast().state.fileName, QStringLiteral("Para.par"));
    // No adds nothing, so the list still holds only the first file.
    EXPECT_EQ(fakes.host.files.size(), 1);
    EXPECT_FALSE(fakes.host.projectChanged);
}

TEST_F(GenParameterFileTest, ACancelledDialogWritesAndAsksNothing)
{
    ToolServices services = fakes.services();
    // No answer is queued for the dialog, so it comes back without a path.
    saveParameterFile(services, {});
    EXPECT_EQ(fakes.fileDialogs.shown().size(), 1);
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());
    // Nothing was written to the folder.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(GenParameterFileTest, AFailedWriteIsReportedAndNothingIsAsked)
{
    // A folder that does not exist.
    const QString path = dir.filePath(QStringLiteral("missing/plant.par"));
    fakes.fileDialogs.answerFile(path);
    ToolServices services = fakes.services();
    saveParameterFile(services, {});
    ASSERT_EQ(fakes.prompts.messages().size(), 1);
    const ShownBox box = fakes.prompts.lastMessage();
    EXPECT_EQ(box.text, QStringLiteral("Error saving parameter file"));
    EXPECT_EQ(box.title, QStringLiteral("Saving file"));
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    // A failed save adds nothing to the project.
    EXPECT_TRUE(fakes.host.files.isEmpty());
}

TEST_F(GenParameterFileTest, AValueThatOverflowsInTheHighByteLeavesTheOldFileWhole)
{
    const QString path = dir.filePath(QStringLiteral("plant.par"));
    ASSERT_EQ(writeTextFile(path, {QStringLiteral("* old")}), 0);
    add({.alias = QStringLiteral("ok"), .box = QStringLiteral("1")});
    // 8388608 is 2^23; moved into the high byte it becomes 2^31, one past the largest 32-bit
    // signed number, so the whole save fails.
    add({.alias = QStringLiteral("huge"), .selectByte = kSelectMsb, .box = QStringLiteral("8388608")});
    // The earlier file keeps its one comment line, even though the first location alone would have
    // fit.
    EXPECT_EQ(save(QStringLiteral("plant.par")), QByteArray("* old\r\n"));
    EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("Error saving parameter file"));
    // Only the error box appears: no project question follows a failed save.
    EXPECT_EQ(fakes.prompts.messages().size(), 1);

    // One less fits: -8388608 * 256 is the lowest 32-bit number.
    fakes.screen.setValueText(2, QStringLiteral("-8388608"));
    EXPECT_TRUE(save(QStringLiteral("plant.par")).endsWith("5 &H0123 &H80000000\r\n"));
}
