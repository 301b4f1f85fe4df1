/*
 * Drives the PROM file generator window through its named child widgets, with file dialogs,
 * message boxes and beeps served by fakes, and checks the listing (.vrn) and image (.bin) it
 * writes beside a chosen definition file. Each test builds a fresh window over the fakes and a
 * temporary folder. A source is chosen by queuing an answer in the fake file dialog and clicking
 * Browse; without a source the generate and checksum buttons do nothing. Outputs are compared byte
 * for byte with golden fixtures, and the failure tests check that earlier outputs survive
 * untouched.
 */
#include "platform/text_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/test_util.h"
#include "tests/support/tool_services_fakes.h"
#include "transfer/frm_eeprom.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Reads a whole file as raw bytes; a file that cannot be opened yields an empty array, so a
// missing output compares equal to empty instead of failing the read.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FrmEepromTest : public ::testing::Test
{
protected:
    // The initialiser list relies on declaration order: fakes is declared before services and
    // services before window, so each is built from a member that already exists. Reordering the
    // fields would hand the window services taken from unconstructed fakes.
    FrmEepromTest()
        : services(fakes.services())
        , window(std::make_unique<frm_EEPROM>(services))
    {
        // Shown so that isVisible can report Cancel hiding the window.
        window->show();
    }

    // Looks a child up by object name; findChild returns null when no child matches, so a name
    // must match the control exactly, including suffixes such as (0).
    template <typename T> T* control(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    void click(const char* name) const { control<QPushButton>(name)->click(); }

    // Copies the golden definition file into the test's folder under `name` and chooses it.
    QString chooseGolden(const QString& name = QStringLiteral("unit.def"))
    {
        QString path = dir.filePath(name);
        // QFile::copy does not overwrite an existing file, so choosing the same name twice keeps
        // the first copy, which already holds the golden bytes.
        QFile::copy(fixturePath(QStringLiteral("eeprom_two_blocks.def")), path);
        choose(path);
        return path;
    }
    void choose(const QString& path)
    {
        // The answer must be queued before the click, since clicking Browse is what opens the
        // dialog.
        fakes.fileDialogs.answerFile(path);
        click("cmd_Browse");
    }

    // Declared first, so it outlives every other member and is removed only after the window is
    // destroyed.
    QTemporaryDir dir;
    ToolServicesFakes fakes;
    ToolServices services;
    std::unique_ptr<frm_EEPROM> window;
};

} // namespace

TEST_F(FrmEepromTest, OpensWithNoSourceBothFormatsAndTheSlaveInHex)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("PROM File Generator"));
    EXPECT_EQ(control<QLineEdit>("txt_eepromsourcefile")->text(), QStringLiteral("No file specified"));
    // Both formats start ticked; box 0 is the listing, captioned VRN File.
    EXPECT_TRUE(control<QCheckBox>("chkOutputFormat(0)")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("chkOutputFormat(1)")->isChecked());
    EXPECT_EQ(control<QCheckBox>("chkOutputFormat(0)")->text(), QStringLiteral("VRN File"));
    EXPECT_EQ(control<QLineEdit>("txt_SlaveAddress")->text(), QStringLiteral("0"));
    // The spin box drives the read-only hex display: 12 is shown as C.
    control<QSpinBox>("ud_SlaveAddress")->setValue(12);
    EXPECT_EQ(control<QLineEdit>("txt_SlaveAddress")->text(), QStringLiteral("C"));
}

TEST_F(FrmEepromTest, BrowseShowsTheDefinitionFileDialogAndTakesTheChoice)
{
    const QString path = chooseGolden();
    ASSERT_EQ(fakes.fileDialogs.shown().size(), 1);
    const auto& shown = fakes.fileDialogs.shown().constFirst();
    // save false means an open dialog; the proposed name is the pattern itself, and the filter
    // pairs its description with the pattern, split by a bar.
    EXPECT_FALSE(shown.save);
    EXPECT_EQ(shown.state.fileName, QStringLiteral("*.def"));
    EXPECT_EQ(shown.state.filter, QString::fromUtf8("E²PROM Definition Files (*.def)|*.def"));
    EXPECT_EQ(control<QLineEdit>("txt_eepromsourcefile")->text(), path);
    EXPECT_TRUE(window->sourceChosen());

    // A cancelled dialog, or the proposed name handed back, chooses nothing.
    choose(QStringLiteral("*.def"));
    EXPECT_FALSE(window->sourceChosen());
    EXPECT_EQ(control<QLineEdit>("txt_eepromsourcefile")->text(), QStringLiteral("No file specified"));
    chooseGolden();
    // An empty answer is a cancel, and it clears the choice made just before.
    fakes.fileDialogs.answerFile(std::nullopt);
    click("cmd_Browse");
    EXPECT_FALSE(window->sourceChosen());
}

TEST_F(FrmEepromTest, WithoutASourceNothingHappens)
{
    click("cmd_VarnicFile");
    click("cmd_CalcFileChecksum");
    // No message box at all: the buttons do nothing instead of reporting a missing source.
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());
    EXPECT_EQ(control<QLineEdit>("txt_FileChecksum")->text(), QString());
}

TEST_F(FrmEepromTest, MakesTheGoldenListingAndImageBesideTheSource)
{
    chooseGolden();
    click("cmd_VarnicFile");
    // Both outputs take the source's base name, unit, in the source's folder.
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("unit.vrn"))),
        fileBytes(fixturePath(QStringLiteral("eeprom_two_blocks.vrn"))));
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("unit.bin"))),
        fileBytes(fixturePath(QStringLiteral("eeprom_two_blocks.bin"))));
    const ShownBox box = fakes.prompts.lastMessage();
    EXPECT_EQ(box.text, QStringLiteral("Varnic File is generated"));
    EXPECT_EQ(box.title, QStringLiteral("File Generation Done..."));
    EXPECT_EQ(box.icon, MsgIcon::Information);
}

TEST_F(FrmEepromTest, SourcesWithEachKindOfLineEndMakeTheSameOutputsAndChecksum)
{
    const QByteArray golden = fileBytes(fixturePath(QStringLiteral("eeprom_two_blocks.def")));
    // The rebuilding below splits on CR LF, so the golden file must use it.
    ASSERT_TRUE(golden.contains("\r\n"));
    chooseGolden();
    click("cmd_CalcFileChecksum");
    const QString checksum = control<QLineEdit>("txt_FileChecksum")->text();
    QList<QByteArray> lines;
    for (qsizetype start = 0; start < golden.size();) {
        const qsizetype end = golden.indexOf("\r\n", start);
        // Every line, the last included, must end in CR LF; a missing final line end makes indexOf
        // return -1 and stops the test.
        ASSERT_GE(end, 0);
        lines.append(golden.mid(start, end - start));
        start = end + 2;
    }
    // LF alone, CR alone (as old editors write) and all three mixed in one file (never a CR
    // before an empty line that ends in LF: that reads as one CR LF).
    const QList<QByteArray> ends[] = {{"\n"}, {"\r"}, {"\r", "\r\n", "\n"}};
    for (const QList<QByteArray>& lineEnds : ends) {
        SCOPED_TRACE(lineEnds.join('+').toStdString());
        QByteArray bytes;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Line ends rotate by index: with three kinds, the first line gets CR, the second CR
            // LF, the third LF and the fourth CR again. A one-entry list gives every line the same
            // end.
            bytes += lines[i] + lineEnds[i % lineEnds.size()];
        }
        const QString source = dir.filePath(QStringLiteral("old.def"));
        ASSERT_EQ(writeWholeFile(source, bytes), 0);
        // Cleared so that lastMessage reflects only this pass.
        fakes.prompts.clear();
        // Choosing the file again clears the checksum left by the previous pass, so the comparison
        // below reads this pass's sum.
        choose(source);
        click("cmd_VarnicFile");
        EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("Varnic File is generated"));
        EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("old.bin"))),
            fileBytes(fixturePath(QStringLiteral("eeprom_two_blocks.bin"))));
        EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("old.vrn"))),
            fileBytes(fixturePath(QStringLiteral("eeprom_two_blocks.vrn"))));
        click("cmd_CalcFileChecksum");
        EXPECT_EQ(control<QLineEdit>("txt_FileChecksum")->text(), checksum);
    }
}

TEST_F(FrmEepromTest, TheFormatBoxesChooseTheOutputs)
{
    chooseGolden();
    // With only the image ticked, the listing is not written; the image of the two blocks is 32
    // bytes.
    control<QCheckBox>("chkOutputFormat(0)")->setChecked(false);
    click("cmd_VarnicFile");
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("unit.vrn"))));
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("unit.bin"))).size(), 32);

    control<QCheckBox>("chkOutputFormat(1)")->setChecked(false);
    // With neither format ticked there is nothing to generate, so the button is disabled; ticking
    // one back enables it.
    EXPECT_FALSE(control<QPushButton>("cmd_VarnicFile")->isEnabled());
    control<QCheckBox>("chkOutputFormat(0)")->setChecked(true);
    EXPECT_TRUE(control<QPushButton>("cmd_VarnicFile")->isEnabled());
}

TEST_F(FrmEepromTest, AValueErrorLeavesTheEarlierOutputsAsTheyWere)
{
    const QString source = chooseGolden();
    // Earlier outputs with known text, to show that the failing run does not touch them.
    ASSERT_EQ(writeWholeFile(dir.filePath(QStringLiteral("unit.vrn")), "old listing"), 0);
    ASSERT_EQ(writeWholeFile(dir.filePath(QStringLiteral("unit.bin")), "old image"), 0);
    TextReadResult read = readTextFile(source);
    // Index 8 is the ninth line of the golden source; the message quotes the bad line's last two
    // fields, not a line number.
    read.lines[8] = QStringLiteral("1F,30,0X8004,Desc");
    ASSERT_EQ(writeTextFile(source, read.lines), 0);

    click("cmd_VarnicFile");
    const ShownBox box = fakes.prompts.lastMessage();
    EXPECT_EQ(box.text, QStringLiteral("Value Error in EEPROM source file on line : 0X8004 Desc"));
    EXPECT_EQ(box.title, QStringLiteral("Error"));
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("unit.vrn"))), QByteArray("old listing"));
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("unit.bin"))), QByteArray("old image"));
}

TEST_F(FrmEepromTest, AFailedWriteLeavesBothEarlierOutputsAsTheyWere)
{
    chooseGolden();
    ASSERT_EQ(writeWholeFile(dir.filePath(QStringLiteral("unit.vrn")), "old listing"), 0);
    ASSERT_EQ(writeWholeFile(dir.filePath(QStringLiteral("unit.bin")), "old image"), 0);
    {
        // The image fits, the listing does not.
        const FileSizeLimit limit(200);
        // The limit holds only inside this block, so the checks below run without it.
        click("cmd_VarnicFile");
    }
    // A write failure is reported under the run-time error title.
    EXPECT_EQ(fakes.prompts.lastMessage().title, QStringLiteral("Error Occured"));
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("unit.vrn"))), QByteArray("old listing"));
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("unit.bin"))), QByteArray("old image"));
    // Three files, the source and the two old outputs: no temporary or partial file is left
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(FrmEepromTest, ASourceNamedLikeItsOutputIsRefusedUnread)
{
    // A source named unit.vrn or unit.bin would have its own output written over it, so the run
    // must refuse it before reading anything.
    for (const char* name : {"unit.vrn", "unit.bin"}) {
        SCOPED_TRACE(name);
        fakes.prompts.clear();
        const QString path = chooseGolden(QString::fromLatin1(name));
        click("cmd_VarnicFile");
        ASSERT_EQ(fakes.prompts.messages().size(), 1);
        // The message starts with the full path of the refused source.
        EXPECT_TRUE(fakes.prompts.lastMessage().text.startsWith(QStringLiteral("The source file ") + path));
        // The source still holds its golden bytes.
        EXPECT_EQ(fileBytes(path), fileBytes(fixturePath(QStringLiteral("eeprom_two_blocks.def"))));
        QFile::remove(path);
    }
    // Each source was removed at the end of its pass, so an empty folder shows that no output was
    // written for either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

TEST_F(FrmEepromTest, AMissingSourceIsARunTimeError)
{
    choose(dir.filePath(QStringLiteral("gone.def")));
    click("cmd_VarnicFile");
    const ShownBox box = fakes.prompts.lastMessage();
    // The run-time error text pairs a number with a description, and the box comes with one beep.
    EXPECT_EQ(box.text, QStringLiteral("Error : 53 File not found"));
    EXPECT_EQ(box.title, QStringLiteral("Error Occured"));
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(fakes.prompts.beeps(), 1);
}

TEST_F(FrmEepromTest, ChecksumShowsTheSumOrOnlyBeeps)
{
    const QString path = dir.filePath(QStringLiteral("ab.def"));
    ASSERT_EQ(writeTextFile(path, {QStringLiteral("AB")}), 0);
    choose(path);
    click("cmd_CalcFileChecksum");
    // &H83 matches 0x41 + 0x42, the codes of A and B, so the sum covers the characters of the line
    // and no line end.
    EXPECT_EQ(control<QLineEdit>("txt_FileChecksum")->text(), QStringLiteral("&H83"));

    // A failure only beeps, and leaves no earlier sum to be read as this file's.
    QFile::remove(path);
    // The file is gone but still chosen, so the sum fails.
    click("cmd_CalcFileChecksum");
    EXPECT_EQ(fakes.prompts.beeps(), 1);
    EXPECT_TRUE(fakes.prompts.messages().isEmpty());
    EXPECT_EQ(control<QLineEdit>("txt_FileChecksum")->text(), QString());
}

TEST_F(FrmEepromTest, BrowseClearsTheChecksumOfTheFileBefore)
{
    const QString path = dir.filePath(QStringLiteral("ab.def"));
    ASSERT_EQ(writeTextFile(path, {QStringLiteral("AB")}), 0);
    const auto checksumOfAB = [&] {
        choose(path);
        click("cmd_CalcFileChecksum");
        // An ASSERT inside a lambda returns only from the lambda, so a mismatch is recorded but
        // the test body goes on.
        ASSERT_EQ(control<QLineEdit>("txt_FileChecksum")->text(), QStringLiteral("&H83"));
    };
    checksumOfAB();
    chooseGolden();
    // Choosing another file clears the sum shown for the one before.
    EXPECT_EQ(control<QLineEdit>("txt_FileChecksum")->text(), QString());
    // Browsing again to the same file, or cancelling, clears it too.
    checksumOfAB();
    choose(path);
    EXPECT_EQ(control<QLineEdit>("txt_FileChecksum")->text(), QString());
    checksumOfAB();
    fakes.fileDialogs.answerFile(std::nullopt);
    click("cmd_Browse");
    EXPECT_EQ(control<QLineEdit>("txt_FileChecksum")->text(), QString());
}

TEST_F(FrmEepromTest, TheOutputsTakeTheSourcesNameWithTheirExtension)
{
    // A source with no extension gains one, a source extension is replaced, and a dot in a folder
    // name is not taken for an extension.
    const struct
    {
        const char* source;
        const char* listing;
        const char* image;
    } cases[] = {
        {"sub/ab", "sub/ab.vrn", "sub/ab.bin"},
        {"sub/unit.de", "sub/unit.vrn", "sub/unit.bin"},
        {"sub.d/unit", "sub.d/unit.vrn", "sub.d/unit.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const QString source = QString::fromLatin1(c.source);
        // section(u'/', 0, 0) is the folder part, such as sub or sub.d, created before the source
        // is copied into it.
        ASSERT_TRUE(QDir(dir.path()).mkpath(source.section(u'/', 0, 0)));
        chooseGolden(source);
        click("cmd_VarnicFile");
        EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("Varnic File is generated"));
        EXPECT_EQ(fileBytes(dir.filePath(QString::fromLatin1(c.listing))),
            fileBytes(fixturePath(QStringLiteral("eeprom_two_blocks.vrn"))));
        EXPECT_EQ(fileBytes(dir.filePath(QString::fromLatin1(c.image))),
            fileBytes(fixturePath(QStringLiteral("eeprom_two_blocks.bin"))));
    }
    // Nothing was written beside the folders.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(FrmEepromTest, CancelClosesTheWindow)
{
    click("cmd_Cancel");
    EXPECT_FALSE(window->isVisible());
}
