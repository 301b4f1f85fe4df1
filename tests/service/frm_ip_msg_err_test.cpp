/*
 * Tests the wrong-message generator window: its sixteen editable message fields, sixteen read-only
 * reply fields, the colours that mark field values, and the two option boxes. It also covers
 * sending on the port number taken from the settings, showing the reply character by character,
 * and whether ScriptedToolWindows reuses or unloads the window between openings. The fixture
 * builds the window as its last member, on services made from the fakes.
 */
#include "service/frm_ip_msg_err.h"
#include "tests/service/scripted_tool_windows.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/tool_services_fakes.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The base colour the tests expect for an accepted field. kRed marks a refused value, or a field
// taken over by an option.
const QColor kLightBlue(24, 180, 239);
const QColor kRed(255, 0, 0);

// Text boxes are coloured through the Base role, and the Tx and Rx lamp shapes through the Window
// role.
QColor base(const QWidget* box)
{
    return box->palette().color(QPalette::Base);
}

QColor lamp(const QWidget* shape)
{
    return shape->palette().color(QPalette::Window);
}

class FrmIPMsgErrTest : public ::testing::Test
{
protected:
    // Members are built before this body runs, so the window already exists when the port setting
    // is written; the sending test still sees port 2.
    FrmIPMsgErrTest()
    {
        fakes.settings.setValue(QStringLiteral("Communication"), QStringLiteral("Commport"), QStringLiteral("2"));
    }

    QLineEdit* box(const QString& name, int index) const
    {
        return window.findChild<QLineEdit*>(QStringLiteral("%1(%2)").arg(name).arg(index));
    }
    FakeSerialLine& line() const { return *fakes.lines.line(0); }

    ToolServicesFakes fakes;
    ToolServices services = fakes.services();
    // Declared after services, so it is built from services that are already initialised.
    frm_IPMsgErr window{services};
};

} // namespace

TEST_F(FrmIPMsgErrTest, OpensWithTheDesignTextsAndIdleLamps)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Generate Wrong Messages"));
    // The texts the window shows per field index. Tooltips and maximum lengths come from
    // WrongMessageFields at the same index.
    const QStringList design{"0D", "01", "0", "0", "0", "0", "1", "0", "0", "0", "0", "D", "7", "A", "F", "0A"};
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        QLineEdit* edit = box(QStringLiteral("txt_ErrMsg"), i);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), design[i]);
        EXPECT_EQ(edit->toolTip(), QString::fromLatin1(WrongMessageFields.at(static_cast<size_t>(i)).caption));
        EXPECT_EQ(edit->maxLength(), WrongMessageFields.at(static_cast<size_t>(i)).maxLength);
        EXPECT_EQ(base(edit), kLightBlue);
        QLineEdit* reply = box(QStringLiteral("txt_RecErrMsg"), i);
        ASSERT_NE(reply, nullptr);
        EXPECT_TRUE(reply->isReadOnly());
        EXPECT_EQ(base(reply), QColor(192, 192, 192));
    }
    EXPECT_EQ(lamp(window.findChild<QFrame*>(QStringLiteral("shp_Tx"))), QColor(255, 192, 192));
    EXPECT_EQ(lamp(window.findChild<QFrame*>(QStringLiteral("shp_Rx"))), QColor(192, 255, 192));
    EXPECT_FALSE(window.findChild<QCheckBox*>(QStringLiteral("chk_IPMsgErr(0)"))->isChecked());
    EXPECT_EQ(window.findChild<QCheckBox*>(QStringLiteral("chk_IPMsgErr(1)"))->text(),
        QStringLiteral("Use non ASCII characters"));
    EXPECT_FALSE(line().isOpen());
}

TEST_F(FrmIPMsgErrTest, TypingColoursTheBoxesAndTheDefaultButtonResetsThem)
{
    window.show();
    QLineEdit* id = box(QStringLiteral("txt_ErrMsg"), 4);
    // Lowercase "a" turns field 4 red and "A" returns it to light blue; "5" turns field 2 red.
    id->setText(QStringLiteral("a"));
    EXPECT_EQ(base(id), kRed);
    id->setText(QStringLiteral("A"));
    EXPECT_EQ(base(id), kLightBlue);
    QLineEdit* slave = box(QStringLiteral("txt_ErrMsg"), 2);
    slave->setText(QStringLiteral("5"));
    EXPECT_EQ(base(slave), kRed);

    // Reset restores the design texts and clears every red mark.
    window.findChild<QPushButton*>(QStringLiteral("cmd_ResetDefault"))->click();
    EXPECT_EQ(slave->text(), QStringLiteral("0"));
    EXPECT_EQ(id->text(), QStringLiteral("0"));
    EXPECT_EQ(box(QStringLiteral("txt_ErrMsg"), 1)->text(), QStringLiteral("1"));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(base(box(QStringLiteral("txt_ErrMsg"), i)), kLightBlue) << i;
    }

    auto* wrongCrc = window.findChild<QCheckBox*>(QStringLiteral("chk_IPMsgErr(0)"));
    // The first option disables field 12 and marks it red. Clearing the option enables the field
    // again.
    wrongCrc->click();
    EXPECT_FALSE(box(QStringLiteral("txt_ErrMsg"), 12)->isEnabled());
    EXPECT_EQ(base(box(QStringLiteral("txt_ErrMsg"), 12)), kRed);
    wrongCrc->click();
    EXPECT_TRUE(box(QStringLiteral("txt_ErrMsg"), 12)->isEnabled());
}

TEST_F(FrmIPMsgErrTest, SendsAndShowsTheReplyInItsBoxes)
{
    window.show();
    // With the non-ASCII option on, the written frame carries the raw bytes 0x01 to 0x04, and
    // fields 8 and 13 change to "x" in red and "2".
    window.findChild<QCheckBox*>(QStringLiteral("chk_IPMsgErr(1)"))->click();
    window.findChild<QPushButton*>(QStringLiteral("cmd_SendErrMsg"))->click();
    EXPECT_EQ(line().lastWritten(),
        QByteArray("\r\x01"
                   "00001"
                   "\x01\x02\x03\x04"
                   "0026\n"));
    EXPECT_EQ(line().portNumber(), 2);
    EXPECT_EQ(box(QStringLiteral("txt_ErrMsg"), 8)->text(), QStringLiteral("x"));
    EXPECT_EQ(base(box(QStringLiteral("txt_ErrMsg"), 8)), kRed);
    EXPECT_EQ(box(QStringLiteral("txt_ErrMsg"), 13)->text(), QStringLiteral("2"));
    EXPECT_EQ(lamp(window.shp_Tx), QColor(255, 0, 0));

    // The reply body holds "<" and ">" as raw characters. Each character lands in its own reply
    // field as plain text, and field 15 names the newline byte in its tooltip as "Hex 0A".
    const QByteArray reply = orlexTestFrame(0x61, "0<b>x0000");
    line().feed(reply);
    EXPECT_EQ(box(QStringLiteral("txt_RecErrMsg"), 1)->text(), QStringLiteral("61"));
    EXPECT_EQ(box(QStringLiteral("txt_RecErrMsg"), 3)->text(), QStringLiteral("<"));
    EXPECT_EQ(box(QStringLiteral("txt_RecErrMsg"), 15)->toolTip(), QStringLiteral("Hex 0A"));
    EXPECT_EQ(window.txtStatus->text(), QStringLiteral("Unknown Data ID"));
    EXPECT_EQ(window.txt_ReturnedData->text(), QString::fromLatin1(reply));
    EXPECT_EQ(lamp(window.shp_Rx), QColor(0, 255, 0));
    // The line is closed once the reply has been taken in.
    EXPECT_FALSE(line().isOpen());
}

TEST_F(FrmIPMsgErrTest, CloseWindowKeepsItForTheNextOpeningAndTheCloseBoxUnloadsIt)
{
    ScriptedToolWindows tools(services);
    QPointer<frm_IPMsgErr> first;
    // Runs while ScriptedToolWindows shows the window. The close button hides it while a send is
    // still waiting, and the hidden window must release its port and stop its timer.
    tools.script = [&](QDialog& dialog) {
        first = &dynamic_cast<frm_IPMsgErr&>(dialog);
        first->txt_ErrMsg[6]->setText(QStringLiteral("7"));
        first->chk_IPMsgErr[0]->click();
        first->cmd_SendErrMsg->click();
        ASSERT_TRUE(first->generator().waiting());
        first->cmd_CloseErrGen->click();
    };
    tools.showIPMsgErr();
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(first->generator().line().isOpen()) << "putting the window away releases its port";
    EXPECT_FALSE(fakes.timers.timer(0)->isActive());

    // The second opening shows the same object with the edited field and option kept. Its close
    // box asks for the window to be unloaded.
    tools.script = [&](QDialog& dialog) {
        EXPECT_EQ(&dialog, first.data());
        EXPECT_EQ(first->txt_ErrMsg[6]->text(), QStringLiteral("7"));
        EXPECT_TRUE(first->chk_IPMsgErr[0]->isChecked());
        dialog.close();
    };
    tools.showIPMsgErr();
    EXPECT_TRUE(first->unloadRequested());

    // The third opening builds a fresh window with design values. The QPointer to the unloaded one
    // is null by then.
    tools.script = [&](QDialog& dialog) {
        auto& fresh = dynamic_cast<frm_IPMsgErr&>(dialog);
        EXPECT_EQ(fresh.txt_ErrMsg[6]->text(), QStringLiteral("1"));
        EXPECT_FALSE(fresh.chk_IPMsgErr[0]->isChecked());
        fresh.cmd_CloseErrGen->click();
    };
    tools.showIPMsgErr();
    EXPECT_TRUE(first.isNull()) << "the unloaded window is gone";
}
