/*
 * Exercises the window that loads a parameter file and writes it to a slave over a serial line,
 * using fakes for the line, timers, dialogs and prompts. Each test opens a window on a file
 * written into a temporary folder and reads the communication monitor, status bar and controls by
 * object name. For a run it feeds reply frames into the last fake line opened. The tests cover how
 * the file is shown, the slave digit box, the locking and release of controls during a run, and
 * the closing of the port on Cancel or close.
 */
#include "platform/line_text_view.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/test_util.h"
#include "tests/support/tool_services_fakes.h"
#include "transfer/frm_write_parameters.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <memory>

namespace {

class FrmWriteParametersTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Replaces any earlier window; the old one is destroyed when the pointer is assigned.
    void open(const QString& ParameterFile)
    {
        window = std::make_unique<frmWriteParameters>(services, ParameterFile);
        window->show();
    }

    template <typename T> T* control(const char* name) const
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        // A missing name is reported as a test failure, though the null pointer is still returned.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QString monitor() const { return control<LineTextView>("txtScrollStatus")->toPlainText(); }
    QString status() const { return control<QStatusBar>("StatusBar1")->currentMessage(); }
    // The last fake serial line opened; valid only once a run has opened one.
    FakeSerialLine& line() const { return *fakes.lines.lastLine(); }

    QTemporaryDir dir;
    ToolServicesFakes fakes;
    ToolServices services = fakes.services();
    std::unique_ptr<frmWriteParameters> window;
};

} // namespace

TEST_F(FrmWriteParametersTest, OpensWithTheHandedOverFileLoaded)
{
    const QString path = writeLines(dir, QStringLiteral("boiler.par"),
        {QStringLiteral("* Tset <- 60"), QStringLiteral("5 &H0123 &H3C00"), QStringLiteral("7 &H8010 &H2C")});
    open(path);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Write Parameters"));
    EXPECT_EQ(control<QLabel>("lblParameterfile")->text(), QStringLiteral("Parameter file"));
    EXPECT_EQ(control<QLabel>("lbl2")->text(), QStringLiteral("Slave "));
    EXPECT_EQ(control<QPushButton>("cmdBrowse")->text(), QStringLiteral("Browse..."));
    EXPECT_EQ(control<QCheckBox>("chkVerify")->text(), QStringLiteral("Verify"));
    EXPECT_FALSE(control<QCheckBox>("chkVerify")->isChecked());
    EXPECT_EQ(control<QLineEdit>("txtSlave")->text(), QStringLiteral("0"));
    EXPECT_EQ(control<QLineEdit>("txtFilename")->text(), ShortnPath(path));
    // The box shows a shortened path and the tooltip the full one.
    EXPECT_EQ(control<QLineEdit>("txtFilename")->toolTip(), path);
    EXPECT_EQ(control<LineTextView>("txtScrollStatus")->toolTip(), QStringLiteral("Communication monitor"));
    // Each data line becomes a record with the value padded to four hex digits, so &H2C shows as
    // &H002C; comment lines show unchanged.
    EXPECT_EQ(monitor(),
        QStringLiteral("* Tset <- 60\nClass 5   ID  &H0123   Value   &H3C00\n"
                       "Class 7   ID  &H8010   Value   &H002C\n"));
    // The count covers data lines only, not the comment.
    EXPECT_EQ(status(), QStringLiteral("2 parameters"));
    EXPECT_TRUE(control<QPushButton>("cmdWriteOrlex")->isEnabled());
    EXPECT_FALSE(control<QProgressBar>("ProgressBar1")->isVisible());
}

TEST_F(FrmWriteParametersTest, TheMonitorShowsEveryLineOfAFileAsItStands)
{
    // Comments with what a text box might treat on its own (markup, a tab, a CR inside a line,
    // a Latin-1 letter, trailing blanks), then data lines.
    const QStringList comments = {QStringLiteral("* <b>Tset</b> <- 60"), QStringLiteral("*\tflow  "),
        QStringLiteral("* a\rb"), QStringLiteral("* Temp\u00E9rature"), QStringLiteral("*")};
    const QStringList data = {
        QStringLiteral("5 &H0123 &H3C00"), QStringLiteral("7 &H8010 &H2C"), QStringLiteral("5 1 -5")};
    // -5 shows as &HFFFB, its 16-bit two's complement, and the ID 1 as &H0001.
    const QStringList records = {QStringLiteral("Class 5   ID  &H0123   Value   &H3C00"),
        QStringLiteral("Class 7   ID  &H8010   Value   &H002C"),
        QStringLiteral("Class 5   ID  &H0001   Value   &HFFFB")};
    // Every line as it stands, each with its line end.
    const auto shownAs = [](const QStringList& lines) { return lines.join(u'\n') + u'\n'; };

    open(writeLines(dir, QStringLiteral("boiler.par"), comments + data));
    const LineTextView* shown = control<LineTextView>("txtScrollStatus");
    EXPECT_EQ(shown->toPlainText(), shownAs(comments + records));
    // The count proves that the CR inside a comment did not split it into two lines.
    EXPECT_EQ(shown->lineCount(), comments.size() + records.size());
    EXPECT_EQ(status(), QStringLiteral("3 parameters"));

    // Browse to a file of comments only: the monitor shows just those, and then the box.
    fakes.fileDialogs.answerFile(writeLines(dir, QStringLiteral("notes.par"), comments));
    control<QPushButton>("cmdBrowse")->click();
    EXPECT_EQ(shown->toPlainText(), shownAs(comments));
    EXPECT_EQ(shown->lineCount(), comments.size());
    EXPECT_TRUE(fakes.prompts.lastMessage().text.startsWith(QStringLiteral("Error reading file ")));
}

TEST_F(FrmWriteParametersTest, APathThatLooksLikeMarkupIsShownAsItIs)
{
    const QString path = writeLines(dir, QStringLiteral("<b>plant</b>.par"), {QStringLiteral("5 1 1")});
    open(path);
    EXPECT_EQ(control<QLineEdit>("txtFilename")->text(), ShortnPath(path));
    // Rendering the tooltip as HTML and reading back plain text gives the path only if its markup
    // was escaped; raw tags would vanish.
    QTextDocument tip;
    tip.setHtml(control<QLineEdit>("txtFilename")->toolTip());
    EXPECT_EQ(tip.toPlainText(), path);
}

TEST_F(FrmWriteParametersTest, OpensEmptyWithoutAFileAndWriteDisabled)
{
    open(QString());
    EXPECT_EQ(control<QLineEdit>("txtFilename")->text(), QString());
    EXPECT_FALSE(control<QPushButton>("cmdWriteOrlex")->isEnabled());
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());
}

TEST_F(FrmWriteParametersTest, TheSlaveBoxTakesOneHexadecimalDigitInUpperCase)
{
    open(QString());
    QLineEdit* slave = control<QLineEdit>("txtSlave");
    slave->clear();
    // g is not a hex digit and is rejected.
    QTest::keyClicks(slave, QStringLiteral("g"));
    EXPECT_EQ(slave->text(), QString());
    // b is upper-cased and 7 is dropped, since the box holds one digit.
    QTest::keyClicks(slave, QStringLiteral("b7"));
    EXPECT_EQ(slave->text(), QStringLiteral("B"));
}

TEST_F(FrmWriteParametersTest, ARunLocksTheControlsAndGivesThemBack)
{
    open(writeLines(dir, QStringLiteral("one.par"), {QStringLiteral("5 &H0123 -5")}));
    control<QLineEdit>("txtSlave")->setText(QStringLiteral("3"));
    control<QCheckBox>("chkVerify")->setChecked(true);
    control<QPushButton>("cmdWriteOrlex")->click();

    for (const char* name : {"cmdWriteOrlex", "cmdBrowse", "txtFilename", "txtSlave", "chkVerify"}) {
        EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
    }
    EXPECT_TRUE(control<QPushButton>("cmdCancel")->isEnabled());
    EXPECT_TRUE(control<QProgressBar>("ProgressBar1")->isVisible());
    EXPECT_EQ(window->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(status(), QStringLiteral("Writing to Orlex"));
    // The first frame is sent as soon as Write is clicked; its text matches slave 3, ID 0123 and
    // -5 as FFFB.
    EXPECT_EQ(line().lastWritten(), orlexTestFrame(0x85, "30123FFFB"));

    // Two replies: one for the write pass and one for the verify pass that the ticked Verify box
    // adds.
    line().feed(orlexTestFrame(0x95, "30123FFFB"));
    line().feed(orlexTestFrame(0x15, "30123FFFB"));
    EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("All parameters set. And verified."));
    for (const char* name : {"cmdWriteOrlex", "cmdBrowse", "txtFilename", "txtSlave", "chkVerify"}) {
        EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(control<QProgressBar>("ProgressBar1")->isVisible());
    EXPECT_NE(window->cursor().shape(), Qt::WaitCursor);
    // The status is cleared once the run ends.
    EXPECT_EQ(status(), QString());
    EXPECT_EQ(monitor(),
        QStringLiteral("Writing parameters\n"
                       "Sending  Class 5   ID  &H0123   Value   &HFFFB.. OK\n"
                       "Verifing parameters\n"
                       "Sending  Class 5   ID  &H0123   Value   &HFFFB.. OK\n"));
}

TEST_F(FrmWriteParametersTest, CancelAndTheCloseBoxReleaseThePort)
{
    const QString path = writeLines(dir, QStringLiteral("one.par"), {QStringLiteral("5 1 1")});
    open(path);
    control<QPushButton>("cmdWriteOrlex")->click();
    ASSERT_TRUE(line().isOpen());
    control<QPushButton>("cmdCancel")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(line().isOpen());
    // The timer is stopped too, so nothing fires after the window is gone.
    EXPECT_FALSE(fakes.timers.lastTimer()->isActive());

    open(path);
    control<QPushButton>("cmdWriteOrlex")->click();
    ASSERT_TRUE(line().isOpen());
    // Closing by the close box must release the port just as Cancel does.
    window->close();
    EXPECT_FALSE(line().isOpen());
    // The timer no longer fires, and no message box appears.
    EXPECT_FALSE(fakes.timers.lastTimer()->fire());
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());
}
