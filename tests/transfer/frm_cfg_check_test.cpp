/*
 * Tests the frm_CfgCheck window on faked tool services. Open loads a tab-separated file of records
 * (a hex ID with an "h" suffix, minimum, maximum, default, description and a test-type field) into
 * the list. Check then runs the records over the serial line: timer 0 sends the first request and
 * the fed replies drive the rest. The tests look at list lines, selection, labels, button states,
 * the port and the prompts, including while a run is stopped partway and when a load fails.
 */
#include "platform/conversions.h"
#include "tests/service/scripted_tool_windows.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/test_util.h"
#include "tests/support/tool_services_fakes.h"
#include "transfer/frm_cfg_check.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a reply for slave '0' with the ID as four hex digits and the value as two. For example,
// reply(0x15, 0x1A, 5) carries "0001A0500".
QByteArray reply(uint8_t type, int id, int high)
{
    return orlexTestFrame(type, "0" + hexField(id, 4).toLatin1() + hexField(high, 2).toLatin1() + "00");
}

class FrmCfgCheckTest : public ::testing::Test
{
protected:
    // The window is shown at once, so visibility checks start from an open window.
    FrmCfgCheckTest()
        : services(fakes.services())
        , window(std::make_unique<frm_CfgCheck>(services))
    {
        window->show();
    }

    // Looks a control up by its object name, so a renamed control shows up as a null pointer in
    // the tests.
    template <typename T> T* control(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    QListWidget* list() const { return control<QListWidget>("ParametersList"); }
    QStringList listLines() const
    {
        QStringList lines;
        for (int i = 0; i < list()->count(); ++i) {
            lines.append(list()->item(i)->text());
        }
        return lines;
    }
    // Writes the lines to unit.cfg in the temporary directory, sets the fake file dialog to return
    // that path, and then clicks Open.
    void open(const QStringList& lines)
    {
        fakes.fileDialogs.answerFile(writeLines(dir, QStringLiteral("unit.cfg"), lines));
        control<QPushButton>("OpenFile")->click();
    }
    FakeSerialLine& line() const { return *fakes.lines.lastLine(); }
    FakeTimer& tick() const { return *fakes.timers.timer(0); }

    QTemporaryDir dir;
    ToolServicesFakes fakes;
    ToolServices services;
    std::unique_ptr<frm_CfgCheck> window;
};

} // namespace

TEST_F(FrmCfgCheckTest, OpensAsTheUserFirstSeesIt)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Configuration check"));
    EXPECT_EQ(control<QGroupBox>("Frame1")->title(), QStringLiteral("Load parameter file"));
    EXPECT_EQ(control<QGroupBox>("Frame2")->title(), QStringLiteral("Parameters"));
    EXPECT_EQ(control<QLineEdit>("txt_ConfigurationFile")->text(), QStringLiteral("Configuration file"));
    EXPECT_EQ(control<QPushButton>("OpenFile")->text(), QStringLiteral("Open"));
    EXPECT_EQ(control<QPushButton>("cmd_Check")->text(), QStringLiteral("Check"));
    EXPECT_FALSE(control<QPushButton>("cmd_Check")->isEnabled());
    EXPECT_EQ(control<QPushButton>("cmd_Stop")->text(), QStringLiteral("Stop"));
    const std::pair<const char*, const char*> heads[] = {{"Label3", "ID"}, {"Label2", "Min"}, {"Label4", "Max"},
        {"Label8", "Default"}, {"Label5", "Read"}, {"Label9", "TestType"}, {"Label7", "Result"},
        {"Label1", "Description"}};
    for (const auto& [name, text] : heads) {
        ASSERT_NE(control<QLabel>(name), nullptr) << name;
        EXPECT_EQ(control<QLabel>(name)->text(), QString::fromLatin1(text));
    }
    EXPECT_EQ(control<QLabel>("Label6")->text(), QStringLiteral("0/0"));
    ASSERT_NE(control<QProgressBar>("ProgressBar1"), nullptr);
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(list()->selectionMode(), QAbstractItemView::MultiSelection);
    EXPECT_FALSE(line().isOpen());
}

// Each list line is ID, min, max, default, the value read (0 before a run), the type, the result
// fields and the description. The progress bar maximum is one more than the record count. The
// record with type 1 takes eight replies and the record with type 0 takes one. 1B reads 7 against
// a default of 5, so it gets "Wrong default value" and is the only selected item.
TEST_F(FrmCfgCheckTest, ALoadedFileIsCheckedAndItsResultShown)
{
    open({QStringLiteral("1Ah\t0\t10\t5\tMode\t1"), QStringLiteral("1Bh\t0\t10\t5\tFan\t0")});
    EXPECT_EQ(control<QLineEdit>("txt_ConfigurationFile")->text(), dir.filePath(QStringLiteral("unit.cfg")));
    EXPECT_EQ(listLines(),
        (QStringList{
            QStringLiteral("1Ah\t0\t10\t5\t0\t1\t\t\t\tMode"), QStringLiteral("1Bh\t0\t10\t5\t0\t0\t\t\t\tFan")}));
    EXPECT_TRUE(control<QPushButton>("cmd_Check")->isEnabled());
    EXPECT_EQ(control<QProgressBar>("ProgressBar1")->maximum(), 3);

    control<QPushButton>("cmd_Check")->click();
    EXPECT_FALSE(control<QPushButton>("cmd_Check")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("OpenFile")->isEnabled());
    EXPECT_EQ(control<QLabel>("Label6")->text(), QStringLiteral("1 / 2"));
    tick().fire();
    for (const QByteArray& answer :
        {reply(0x15, 0x1A, 5), reply(0x95, 0x1A, 0), reply(0x15, 0x1A, 0), reply(0x95, 0x1A, 10), reply(0x15, 0x1A, 10),
            reply(0x45, 0x1A, 11), reply(0x95, 0x1A, 5), reply(0x15, 0x1A, 5)}) {
        line().feed(answer);
    }
    EXPECT_EQ(control<QLabel>("Label6")->text(), QStringLiteral("2 / 2"));
    EXPECT_EQ(control<QProgressBar>("ProgressBar1")->value(), 2);
    line().feed(reply(0x15, 0x1B, 7));

    EXPECT_EQ(listLines(),
        (QStringList{QStringLiteral("1Ah\t0\t10\t5\t5\t1\tOK\t\t\tMode"),
            QStringLiteral("1Bh\t0\t10\t5\t7\t0\tWrong default value\tFan")}));
    EXPECT_FALSE(list()->item(0)->isSelected());
    EXPECT_TRUE(list()->item(1)->isSelected());
    EXPECT_TRUE(control<QPushButton>("cmd_Check")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("OpenFile")->isEnabled());
    EXPECT_FALSE(line().isOpen());
}

// Before each bad file, a good file is loaded, so the test sees the list emptied and Check
// disabled again. The message titled "Varnic2" is shown once per failure. A line starting with '*'
// is not a record, so a file holding only one counts as having none.
TEST_F(FrmCfgCheckTest, AFailedLoadEmptiesTheListAndDisablesCheck)
{
    QStringList tooMany;
    for (int i = 0; i < 302; ++i) {
        tooMany.append(hexText(i) + QStringLiteral("h\t0\t10\t5\tItem\t0"));
    }
    const struct
    {
        const char* name;
        QStringList lines;
        QString message;
    } cases[] = {
        {"a value of 256", {QStringLiteral("1Ah\t0\t256\t5\tMode\t1")}, QStringLiteral("Error : 6 Overflow")},
        {"a line of five fields", {QStringLiteral("1Ah\t0\t10\t5\tMode")},
            QStringLiteral("Error : 9 Subscript out of range")},
        {"302 records", tooMany, QStringLiteral("Error : 9 Subscript out of range")},
        {"no records", {QStringLiteral("* only a comment")}, QStringLiteral("Error : 9 Subscript out of range")},
        {"an ID of 10000h", {QStringLiteral("10000h\t0\t10\t5\tMode\t1")}, QStringLiteral("Error : 6 Overflow")},
        {"a byte-order mark before the ID",
            {QString::fromLatin1("\xEF\xBB\xBF"
                                 "1Ah\t0\t10\t5\tMode\t1")},
            QStringLiteral("Error : 13 Type mismatch")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open({QStringLiteral("1Ah\t0\t10\t5\tMode\t1")});
        ASSERT_EQ(list()->count(), 1);
        ASSERT_TRUE(control<QPushButton>("cmd_Check")->isEnabled());
        fakes.prompts.clear();
        open(c.lines);
        EXPECT_EQ(list()->count(), 0);
        ASSERT_EQ(fakes.prompts.messages().size(), 1);
        EXPECT_EQ(fakes.prompts.lastMessage().text, c.message);
        EXPECT_EQ(fakes.prompts.lastMessage().title, QStringLiteral("Varnic2"));
        EXPECT_EQ(fakes.prompts.lastMessage().icon, MsgIcon::Exclamation);
        EXPECT_EQ(control<QLabel>("Label6")->text(), QStringLiteral("0/0"));
        EXPECT_FALSE(control<QPushButton>("cmd_Check")->isEnabled());

        // Stop outside a run does not give Check back over an empty list.
        control<QPushButton>("cmd_Stop")->click();
        EXPECT_FALSE(control<QPushButton>("cmd_Check")->isEnabled());
        EXPECT_FALSE(line().isOpen());
        EXPECT_EQ(fakes.prompts.messages().size(), 1);
    }
}

// Closing the window during a run closes the port and stops the check without any message.
TEST_F(FrmCfgCheckTest, ClosingTheWindowDuringARunReleasesThePort)
{
    open({QStringLiteral("1Ah\t0\t10\t5\tMode\t0")});
    control<QPushButton>("cmd_Check")->click();
    tick().fire();
    ASSERT_TRUE(line().isOpen());
    window->reject();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(line().isOpen());
    EXPECT_FALSE(window->check().running());
    EXPECT_TRUE(fakes.prompts.messages().isEmpty()) << "only a value was read";
}

// For a record with type 0, Stop closes the port straight away and gives Check back.
TEST_F(FrmCfgCheckTest, StopEndsAReadAtOnce)
{
    open({QStringLiteral("1Ah\t0\t10\t5\tMode\t0")});
    control<QPushButton>("cmd_Check")->click();
    tick().fire();
    control<QPushButton>("cmd_Stop")->click();
    EXPECT_FALSE(line().isOpen());
    EXPECT_TRUE(control<QPushButton>("cmd_Check")->isEnabled());
}

// Stop during a type-1 record keeps Check and Open disabled and the port open until the value
// first read has been written back. After that the record has no result and is not selected.
TEST_F(FrmCfgCheckTest, StopInALimitTestKeepsCheckAndOpenOffUntilTheValueIsBack)
{
    open({QStringLiteral("1Ah\t0\t10\t5\tMode\t1")});
    control<QPushButton>("cmd_Check")->click();
    tick().fire();
    line().feed(reply(0x15, 0x1A, 5));
    control<QPushButton>("cmd_Stop")->click();
    EXPECT_FALSE(control<QPushButton>("cmd_Check")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("OpenFile")->isEnabled());
    EXPECT_EQ(control<QLabel>("Label6")->text(), QStringLiteral("1 / 1 - writing back the value read"));
    EXPECT_TRUE(line().isOpen());
    // The minimum's answer, then the write-back of the value read.
    line().feed(reply(0x95, 0x1A, 0));
    EXPECT_FALSE(control<QPushButton>("cmd_Check")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("OpenFile")->isEnabled());

    line().feed(reply(0x95, 0x1A, 5));
    EXPECT_TRUE(control<QPushButton>("cmd_Check")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("OpenFile")->isEnabled());
    EXPECT_EQ(control<QLabel>("Label6")->text(), QStringLiteral("1 / 1"));
    EXPECT_EQ(listLines(), QStringList{QStringLiteral("1Ah\t0\t10\t5\t5\t1\t\t\t\tMode")});
    EXPECT_FALSE(list()->item(0)->isSelected());
    EXPECT_FALSE(line().isOpen());
    EXPECT_EQ(fakes.prompts.messages().size(), 1) << "only the question before the run";
}

// The scripted tool windows call the script once the dialog is shown, and they keep a guarded
// pointer that becomes null when the closed window is deleted.
TEST_F(FrmCfgCheckTest, TheToolsMenuOpensTheWindowOnTheToolServices)
{
    ScriptedToolWindows tools(services);
    bool seen = false;
    tools.script = [&](QDialog& dialog) {
        auto* check = dynamic_cast<frm_CfgCheck*>(&dialog);
        ASSERT_NE(check, nullptr);
        seen = check->isVisible();
        dialog.reject();
    };
    tools.showCfgCheck();
    EXPECT_TRUE(seen);
    ASSERT_EQ(tools.shown.size(), 1);
    EXPECT_TRUE(tools.shown.front().isNull()) << "the window is gone once closed";
}
