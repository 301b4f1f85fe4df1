/*
 * Tests the frm_EEPROM_Down window on faked tool services. The window offers a slave address (0 to
 * F), a Pelk Unit or DSP choice, a size field and an output file box. Read EE checks the size
 * first, then asks for an output file if none has been chosen, and then runs the read while its
 * modal progress child is shown. answerNext fires the tick and answers with a word reply, so a
 * test can step the read one request at a time.
 */
#include "platform/conversions.h"
#include "platform/text_file.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/tool_services_fakes.h"
#include "transfer/frm_eeprom_down.h"
#include "transfer/frm_eeprom_read_progress.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class FrmEepromDownTest : public ::testing::Test
{
protected:
    FrmEepromDownTest()
        : services(fakes.services())
        , window(std::make_unique<frm_EEPROM_Down>(services))
    {
        window->show();
    }

    template <typename T> T* control(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    // Clicking a button by object name fails with a null pointer if the button is missing.
    void click(const char* name) const { control<QPushButton>(name)->click(); }
    frm_EEPROMRead_Progress* progressWindow() const
    {
        return window->findChild<frm_EEPROMRead_Progress*>(QStringLiteral("frm_EEPROMRead_Progress"));
    }
    FakeSerialLine& line() const { return *fakes.lines.lastLine(); }
    FakeTimer& tick() const { return *fakes.timers.timer(0); }

    // Sends the next request and answers it with `low` at the address and `high` after it.
    void answerNext(uint8_t low, uint8_t high, char slave = '0')
    {
        tick().fire();
        line().feed(orlexTestFrame(
            0x17, QByteArray(1, slave) + "FFAB" + hexField(high, 2).toLatin1() + hexField(low, 2).toLatin1()));
    }

    QTemporaryDir dir;
    ToolServicesFakes fakes;
    ToolServices services;
    std::unique_ptr<frm_EEPROM_Down> window;
};

} // namespace

// The window makes its own line when it is built, which is why madeCount is 1 and the line is
// still closed.
TEST_F(FrmEepromDownTest, OpensWithSlaveZeroPelkUnitAnd512Bytes)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("EEPROM Downloader"));
    auto* slaves = control<QComboBox>("Slave_address");
    ASSERT_EQ(slaves->count(), 16);
    EXPECT_EQ(slaves->itemText(0), QStringLiteral("0"));
    EXPECT_EQ(slaves->itemText(10), QStringLiteral("A"));
    EXPECT_EQ(slaves->itemText(15), QStringLiteral("F"));
    EXPECT_EQ(slaves->currentText(), QStringLiteral("0"));
    EXPECT_TRUE(control<QRadioButton>("Option1(0)")->isChecked());
    EXPECT_EQ(control<QRadioButton>("Option1(0)")->text(), QStringLiteral("Pelk Unit"));
    EXPECT_EQ(control<QRadioButton>("Option1(1)")->text(), QStringLiteral("DSP"));
    EXPECT_EQ(control<QLineEdit>("EESize")->text(), QStringLiteral("512"));
    EXPECT_EQ(control<QLineEdit>("txt_eepromsourcefile")->text(), QStringLiteral("Output file not specified"));
    EXPECT_EQ(control<QPushButton>("cmd_read_EEPROM")->text(), QStringLiteral("Read EE"));
    ASSERT_NE(progressWindow(), nullptr);
    EXPECT_FALSE(progressWindow()->isVisible());
    EXPECT_EQ(progressWindow()->windowTitle(), QStringLiteral("EEPROM Reading in progress"));
    // The port is the tool's own, closed until a read.
    EXPECT_EQ(fakes.lines.madeCount(), 1);
    EXPECT_FALSE(line().isOpen());
}

// Clicking the box opens a dialog filtered to *.def. A cancelled second dialog puts back the
// placeholder text and clears the chosen state.
TEST_F(FrmEepromDownTest, AClickOnTheOutputBoxChoosesTheFile)
{
    const QString path = dir.filePath(QStringLiteral("unit.def"));
    fakes.fileDialogs.answerFile(path);
    QTest::mouseClick(control<QLineEdit>("txt_eepromsourcefile"), Qt::LeftButton);
    ASSERT_EQ(fakes.fileDialogs.shown().size(), 1);
    const auto& shown = fakes.fileDialogs.shown().constFirst();
    EXPECT_EQ(shown.state.fileName, QStringLiteral("*.def"));
    EXPECT_EQ(shown.state.filter, QStringLiteral("EEPROM def Files (*.def)|*.def"));
    EXPECT_EQ(control<QLineEdit>("txt_eepromsourcefile")->text(), path);
    EXPECT_TRUE(window->outputChosen());

    fakes.fileDialogs.answerFile(std::nullopt);
    window->txt_eepromsourcefile_Click();
    EXPECT_EQ(control<QLineEdit>("txt_eepromsourcefile")->text(), QStringLiteral("Output file not specified"));
    EXPECT_FALSE(window->outputChosen());
}

// With no file chosen, Read EE offers the dialog once, and without a file the port stays closed
// and the progress window stays hidden.
TEST_F(FrmEepromDownTest, ReadEeOffersTheFileFirstAndReadsNothingWithoutOne)
{
    click("cmd_read_EEPROM");
    EXPECT_EQ(fakes.fileDialogs.shown().size(), 1);
    EXPECT_EQ(line().openCount(), 0);
    EXPECT_FALSE(progressWindow()->isVisible());
}

// Each bad size gives one message before any file dialog or port open.
TEST_F(FrmEepromDownTest, ABadSizeIsRefusedBeforeTheFileOrThePort)
{
    for (const char* size : {"0", "-1", "40000"}) {
        SCOPED_TRACE(size);
        fakes.prompts.clear();
        control<QLineEdit>("EESize")->setText(QString::fromLatin1(size));
        click("cmd_read_EEPROM");
        EXPECT_EQ(fakes.prompts.messages().size(), 1);
    }
    EXPECT_TRUE(fakes.fileDialogs.shown().isEmpty());
    EXPECT_EQ(line().openCount(), 0);
}

// Index 3 selects slave '3', and DSP reads start at 0x9000. After the first two-byte word of four
// bytes, progress is 50. The chosen unit.txt is written as unit.def, beginning with the DSP's " "
// line.
TEST_F(FrmEepromDownTest, ReadsADspIntoTheChosenNameWithDefAndShowsTheProgress)
{
    fakes.fileDialogs.answerFile(dir.filePath(QStringLiteral("unit.txt")));
    control<QComboBox>("Slave_address")->setCurrentIndex(3);
    control<QRadioButton>("Option1(1)")->setChecked(true);
    control<QLineEdit>("EESize")->setText(QStringLiteral("4"));
    click("cmd_read_EEPROM");
    ASSERT_TRUE(progressWindow()->isVisible());
    EXPECT_TRUE(progressWindow()->isModal());
    EXPECT_TRUE(line().isOpen());

    answerNext(0x34, 0x12, '3');
    EXPECT_EQ(line().written().constFirst(), orlexTestFrame(0x07, "3FFAB9000"));
    EXPECT_EQ(progressWindow()->ProgressBar1->value(), 50);
    answerNext(0xFF, 0x00, '3');
    EXPECT_FALSE(progressWindow()->isVisible());
    EXPECT_FALSE(line().isOpen());
    EXPECT_EQ(readTextFile(dir.filePath(QStringLiteral("unit.def"))).lines,
        (QStringList{" ", "34,52,0X9000, ", "12,18,0X9001, ", "FF,255,0X9002, ", "00,00,0X9003, "}));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("unit.txt"))));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());
}

// Cancel writes the two lines read and keeps the chosen file, so the next Read EE starts without a
// second dialog. Closing the progress window cancels in the same way.
TEST_F(FrmEepromDownTest, ProgressCancelKeepsTheLinesAndTheChosenFile)
{
    const QString path = dir.filePath(QStringLiteral("unit.def"));
    fakes.fileDialogs.answerFile(path);
    click("cmd_read_EEPROM");
    answerNext(0x34, 0x12);
    tick().fire();
    progressWindow()->Cancel->click();
    EXPECT_FALSE(progressWindow()->isVisible());
    EXPECT_FALSE(line().isOpen());
    EXPECT_EQ(readTextFile(path).lines.size(), 2);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->outputChosen());

    // Read EE starts again into the same file without asking.
    click("cmd_read_EEPROM");
    EXPECT_EQ(fakes.fileDialogs.shown().size(), 1);
    EXPECT_TRUE(progressWindow()->isVisible());
    // The close box of the progress window is Cancel too.
    progressWindow()->close();
    EXPECT_FALSE(progressWindow()->isVisible());
    EXPECT_FALSE(line().isOpen());
}

// A busy port shows the open error, hides the progress window and creates no file.
TEST_F(FrmEepromDownTest, APortOnTheMainWindowsComIsToldOccupied)
{
    fakes.fileDialogs.answerFile(dir.filePath(QStringLiteral("unit.def")));
    line().failNextOpens(OpenResult::Occupied, ErrPortAlreadyOpen);
    click("cmd_read_EEPROM");
    EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("Error : 8005 Port already open"));
    EXPECT_FALSE(progressWindow()->isVisible());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("unit.def"))));
}

// The window's Cancel hides it and forgets the chosen output.
TEST_F(FrmEepromDownTest, CancelClosesTheWindowAndForgetsTheFile)
{
    fakes.fileDialogs.answerFile(dir.filePath(QStringLiteral("unit.def")));
    window->txt_eepromsourcefile_Click();
    click("cmd_Cancel");
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->outputChosen());
    EXPECT_FALSE(line().isOpen());
}
