/*
 * Drives value writes through the main window as the user makes them: double-clicking a value box
 * opens the value, bit or multiple-register prompt, and the test queues its answers as callbacks
 * run on each dialog as it opens. Each test builds a PromptedMain on the shared fakes, adds
 * locations with their boxes and starts polling. It then checks the prompt captions, the frames on
 * the fake line, the stored Value, the messages shown and that polling resumes afterwards. The
 * cases cover each protocol's byte frame, signed words, bit masks, Modbus group writes, refused
 * answers, a port lost while a prompt is open and a prompt closed by its close box.
 */
#include "locations/frm_multiple_reg.h"
#include "locations/frm_write_bit_value.h"
#include "locations/frm_write_value.h"
#include "model/options.h"
#include "monitor/frm_main.h"
#include "platform/make_control.h"
#include "protocol/poll_engine.h"
#include "protocol/protocol_drivers.h"
#include "tests/support/location_boxes.h"
#include "tests/support/main_window_fakes.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/prompted_main.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace {

using Answer = PromptAnswer;

// A queued answer that clicks the named button; if the dialog has no such button, the assertion
// fails the test and leaves the callback without clicking.
Answer pressButton(const char* name)
{
    return [name](QDialog& dialog) {
        auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        button->click();
    };
}

// Chooses Multiple Write with a register count; with `values`, presses Values first.
Answer multipleWrite(const QString& count, bool values = true)
{
    // Without values, Write Ok is pressed with no register rows entered.
    return [count, values](QDialog& dialog) {
        frm_WriteValue& prompt = valuePrompt(dialog);
        promptOption(prompt, "Option1", 1)->click();
        prompt.Text1->setText(count);
        if (values) {
            prompt.Values->click();
        }
        prompt.cmd_WriteOk->click();
    };
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

std::string show(const QByteArray& bytes)
{
    return bytes.toHex(' ').toUpper().toStdString();
}

} // namespace

class ValueWriteWindowTest : public ::testing::Test, protected MainWindowFakes
{
protected:
    void start(int protocol)
    {
        // The old window's engine stops before the window is destroyed, and drivers is cleared
        // first because it points into that window's application.
        if (window) {
            window->engine().Stop();
        }
        drivers = nullptr;
        window.reset();
        window = makeMainWindow<PromptedMain>(services());
        drivers = &window.app().drivers();
        // Protocol and baud rate are set on the shared options after the window is made; they are
        // in place before startPolling runs.
        options.opt_Protocol = protocol;
        options.opt_Baudrate = 5;
    }

    // Puts a location on the screen with its boxes, as the screen file does.
    LocationRecord& addLocation(const QString& name, const QString& address, int storageType = 1)
    {
        // addLocationBoxes returns the new location's index, used to reach its record, which
        // becomes a byte memory location shown in decimal unless the caller changes it.
        LocationRecord& r = window->table()[addLocationBoxes(*window, name)];
        r.Alias = name;
        r.Address = address;
        r.StorageType = storageType;
        r.Specification = 0;
        r.Representation = 0;
        return r;
    }

    LocationRecord& addModbus(const QString& name, const QString& address, int selectByte = 2)
    {
        // A class location (Specification 1) on slave 1 read with function &H03, storage type 3,
        // with SelectByte 2 unless given.
        LocationRecord& r = addLocation(name, address, 3);
        r.Specification = 1;
        r.Slave = QStringLiteral("1");
        r.ModbusFunction = QStringLiteral("&H03");
        r.SelectByte = static_cast<uint8_t>(selectByte);
        return r;
    }

    void startPolling()
    {
        window->engine().Start();
        ASSERT_TRUE(window->engine().CommActive);
        comm.clearWritten();
    }

    // Double clicks value box `index`, answering its prompts with `answers`.
    void writeFromBox(int index, std::initializer_list<Answer> answers)
    {
        // Answers are consumed one per prompt, in the order the prompts open.
        window->answers.assign(answers.begin(), answers.end());
        comm.clearWritten();
        // Messages are cleared so each write's checks count only its own messages.
        prompts.clear();
        window->RAM_LOC_VAL_DblClick(index);
        EXPECT_TRUE(window->answers.empty()) << window->answers.size() << " prompts were not shown";
    }

    // After the prompt: polling goes on with fresh register rows for the next write.
    void expectPollingResumed() const
    {
        EXPECT_TRUE(tick.isActive());
        EXPECT_TRUE(watchdog.isActive());
        EXPECT_EQ(window->findChild<frm_multiple_reg*>(), nullptr);
    }

    // Nothing was sent: the message time-out stays off until the next request starts it.
    void expectNothingWritten() const
    {
        EXPECT_TRUE(comm.written().isEmpty());
        EXPECT_FALSE(msgTimeout.isActive());
        expectPollingResumed();
    }

    MainWindowHandle<PromptedMain> window;
    ProtocolDrivers* drivers = nullptr;
};

TEST_F(ValueWriteWindowTest, ADoubleClickWhileCommunicationIsStoppedDoesNothing)
{
    start(kProtocolVarnic);
    addLocation(QStringLiteral("Temp"), QStringLiteral("0100")).Value = 5;
    // With polling never started the double click opens no prompt, so no answers are queued.
    writeFromBox(1, {});
    EXPECT_TRUE(window->captions.isEmpty());
    EXPECT_TRUE(comm.written().isEmpty());
    EXPECT_FALSE(tick.isActive());
    EXPECT_FALSE(watchdog.isActive());
    EXPECT_EQ(window->table()[1].Value, 5);
}

TEST_F(ValueWriteWindowTest, TheValueBoxsDoubleClickWritesItsLocation)
{
    start(kProtocolVarnic);
    window->show();
    // A location added on the screen, as the user adds it.
    window->Toolbar1->findChild<QAction*>(QStringLiteral("Add Location"))->trigger();
    LocationRecord& location = window->table()[1];
    location.Alias = QStringLiteral("Temp");
    location.Address = QStringLiteral("0100");
    location.Specification = 0;
    location.StorageType = 1;
    location.Representation = 0;
    startPolling();
    window->answers.push_back(typeValue(QStringLiteral("300")));
    auto* valueBox = window->findChild<QLineEdit*>(QStringLiteral("RAM_LOC_VAL(1)"));
    ASSERT_NE(valueBox, nullptr);
    // Checks the box itself answers a mouse double click; writeFromBox calls the handler directly
    // instead.
    QTest::mouseDClick(valueBox, Qt::LeftButton);
    // The caption names the alias and its address; 300 in decimal wraps to the byte 0x2C.
    EXPECT_EQ(window->captions, QStringList{QStringLiteral("Write value to : Temp [0100]")});
    EXPECT_EQ(comm.written(),
        QList<QByteArray>{QByteArray("\x04\x06"
                                     "01002C3C\x03")});
}

TEST_F(ValueWriteWindowTest, TheValuePromptShowsTheLocationAndItsCurrentValue)
{
    start(kProtocolVarnic);
    addLocation(QStringLiteral("Temp"), QStringLiteral("0100")).Representation = 1;
    addLocation(QStringLiteral("Flow"), QStringLiteral("0102"));
    startPolling();
    // Sets the boxes' texts directly, as a poll would, so the prompt's presets can be checked.
    window->setValueText(1, QStringLiteral("2C"));
    window->setValueText(2, QStringLiteral("can not read"));
    QStringList presets;
    const Answer look = [&presets](QDialog& dialog) {
        frm_WriteValue& prompt = valuePrompt(dialog);
        presets << prompt.txt_WriteValue->text() << QString::number(prompt.chosenFormat());
        prompt.cmd_WriteCancel->click();
    };
    writeFromBox(1, {look});
    writeFromBox(2, {look});
    EXPECT_EQ(window->captions,
        (QStringList{QStringLiteral("Write value to : Temp [0100]"), QStringLiteral("Write value to : Flow [0102]")}));
    // Temp, shown in hex (Representation 1), presets its text 2C and format 1; Flow presets format
    // 0, and its box text "can not read" is not offered, so its preset is empty.
    EXPECT_EQ(presets, (QStringList{QStringLiteral("2C"), QStringLiteral("1"), QString(), QStringLiteral("0")}));
}

TEST_F(ValueWriteWindowTest, TheBitPromptNamesTheBitAndWritesItsMask)
{
    start(kProtocolVarnic);
    LocationRecord& pump = addLocation(QStringLiteral("Pump"), QStringLiteral("00A4"), 0);
    pump.BitAddress = 3;
    pump.Value = 5;
    startPolling();
    // BitAddress 3 on Value 5 sets the mask 8, so 0x0D is written; the first bit prompt starts on
    // TRUE.
    writeFromBox(1, {pressButton("cmd_Ok")});
    EXPECT_EQ(window->captions, QStringList{QStringLiteral("Write : Pump [00A4:3]")});
    EXPECT_EQ(comm.written(),
        QList<QByteArray>{QByteArray("\x04\x06"
                                     "00A40D4F\x03")});
    EXPECT_EQ(pump.Value, 0x0D);
    expectPollingResumed();

    // The bit prompt keeps its last choice; FALSE clears the bit again.
    const Answer chooseFalse = [](QDialog& dialog) {
        auto* prompt = qobject_cast<frm_WriteBitValue*>(&dialog);
        ASSERT_NE(prompt, nullptr);
        EXPECT_TRUE(prompt->opt_writetrue->isChecked());
        prompt->Option1->click();
        prompt->cmd_Ok->click();
    };
    // Clearing bit 3 brings 0x0D back to 0x05.
    writeFromBox(1, {chooseFalse});
    EXPECT_EQ(comm.written(),
        QList<QByteArray>{QByteArray("\x04\x06"
                                     "00A40540\x03")});
    // Cancel writes nothing and leaves Value at 0x05, the value of the last write.
    writeFromBox(1, {pressButton("cmd_Cancel")});
    expectNothingWritten();
    EXPECT_EQ(pump.Value, 0x05);
}

TEST_F(ValueWriteWindowTest, AByteWriteSendsTheFrameOfEachProtocol)
{
    const struct
    {
        int protocol;
        QByteArray frame;
    } cases[] = {
        {kProtocolVarnic,
            QByteArray("\x04\x06"
                       "01002C3C\x03")},
        {kProtocolOrlex, orlexTestFrame(0x82, "50040002C")},
        {kProtocolModbus, hex("01 06 00 10 00 2C 89 D2")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protocol);
        // comm is shared by every window, so it is cleared before each protocol's window starts.
        comm.clearWritten();
        start(c.protocol);
        LocationRecord& location = c.protocol == kProtocolModbus
            ? addModbus(QStringLiteral("T"), QStringLiteral("0010"), 1)
            : addLocation(QStringLiteral("T"), QStringLiteral("0100"));
        // The Orlex frame needs a class location on slave 5 at 0040; the other protocols keep the
        // locations made above.
        if (c.protocol == kProtocolOrlex) {
            location.Specification = 1;
            location.Class = 2;
            location.Address = QStringLiteral("0040");
            location.SelectByte = 1;
            location.Slave = QStringLiteral("5");
        }
        startPolling();
        // Format 0 is decimal: 300 wraps to 0x2C under every protocol.
        writeFromBox(1, {typeValue(QStringLiteral("300"), 0)});
        EXPECT_EQ(show(comm.lastWritten()), show(c.frame));
        EXPECT_EQ(location.Value, 0x2C);
        EXPECT_FALSE(window->engine().message_received);
        EXPECT_TRUE(window->engine().write_message);
        expectPollingResumed();
    }
}

TEST_F(ValueWriteWindowTest, AWordWriteKeepsItsValueSigned)
{
    start(kProtocolVarnic);
    // Storage type 4 with the hex answer ffff is written as four digits and stored as the signed
    // word -1.
    LocationRecord& word = addLocation(QStringLiteral("W"), QStringLiteral("0102"), 4);
    startPolling();
    writeFromBox(1, {typeValue(QStringLiteral("ffff"), 1)});
    EXPECT_EQ(comm.written(),
        QList<QByteArray>{QByteArray("\x04\x02"
                                     "0102FFFFDD\x03")});
    EXPECT_EQ(word.Value, -1);
}

TEST_F(ValueWriteWindowTest, AModbusGroupWriteSendsTheRowsAndReadsTheGroupBack)
{
    start(kProtocolModbus);
    LocationRecord& head = addModbus(QStringLiteral("Flow"), QStringLiteral("0010"));
    // NumReg 2 on the head and CoveredByPrevious on the next location make one group of two rows,
    // named by their aliases.
    head.NumReg = 2;
    LocationRecord& member = addModbus(QStringLiteral("Return"), QStringLiteral("0010"));
    member.CoveredByPrevious = true;
    startPolling();
    QStringList names;
    const Answer fillRows = [&names](QDialog& dialog) {
        auto* rows = qobject_cast<frm_multiple_reg*>(&dialog);
        ASSERT_NE(rows, nullptr);
        ASSERT_EQ(rows->rowCount(), 2);
        names << rows->Space[1]->text() << rows->Space[2]->text();
        rows->value[1]->setText(QStringLiteral("1"));
        rows->value[2]->setText(QStringLiteral("2"));
        rows->Command1->click();
    };
    // The first answer chooses Multiple Write with count 2 and presses Values, which opens the
    // rows prompt the second answer fills.
    writeFromBox(1, {multipleWrite(QStringLiteral("2")), fillRows});
    EXPECT_EQ(window->captions.last(), QStringLiteral("Multiple Registers"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Flow"), QStringLiteral("Return")}));
    EXPECT_EQ(drivers->modbus.Function_code, 16);
    // Function 16 to register 0x0010, count 2, the four data bytes 0001 and 0002, then the CRC.
    EXPECT_EQ(show(comm.lastWritten()), "01 10 00 10 00 02 04 00 01 00 02 22 A2");
    expectPollingResumed();

    // The value shows "-" after the acknowledgement until the next tick reads the group back with
    // function 3.
    comm.feed(hex("01 10 00 10 00 02 40 0D"));
    replyWait.fire();
    EXPECT_EQ(window->valueText(1), QStringLiteral("-"));
    comm.clearWritten();
    tick.fire();
    EXPECT_EQ(show(comm.lastWritten()), "01 03 00 10 00 02 C5 CE");
    comm.feed(hex("01 03 04 00 01 00 02 2A 32"));
    replyWait.fire();
    EXPECT_EQ(window->valueText(1), QStringLiteral("1"));
    EXPECT_EQ(window->valueText(2), QStringLiteral("2"));

    // Cancelled with the count still filled in, or confirmed with an empty single answer:
    // nothing is written, and polling goes on.
    const Answer cancelMultiple = [](QDialog& dialog) {
        frm_WriteValue& prompt = valuePrompt(dialog);
        // The count typed in the last write is still in Text1 when the prompt opens again.
        EXPECT_EQ(prompt.Text1->text(), QStringLiteral("2"));
        promptOption(prompt, "Option1", 1)->click();
        prompt.cmd_WriteCancel->click();
    };
    writeFromBox(1, {cancelMultiple});
    expectNothingWritten();
    // An empty answer confirmed with Write Ok writes nothing.
    writeFromBox(1, {typeValue(QString())});
    expectNothingWritten();
}

TEST_F(ValueWriteWindowTest, MultipleWriteNeedsRowsOfThisWriteAndModbus)
{
    start(kProtocolModbus);
    addModbus(QStringLiteral("Flow"), QStringLiteral("0010"));
    startPolling();
    // Count given but Values never pressed in this write: no rows to send, and the user is
    // told so.
    const QString noRows = QStringLiteral(
        "Multiple Write: press \"Values\" and enter the register values before \"Write Ok\". Nothing was written.");
    writeFromBox(1, {multipleWrite(QStringLiteral("2"), false)});
    expectNothingWritten();
    // Exactly one message, since writeFromBox cleared the prompts before this write.
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.lastMessage().text, noRows);
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Write Error"));
    const auto multipleWithAnswer = [](const QString& count) -> Answer {
        return [count](QDialog& dialog) {
            frm_WriteValue& prompt = valuePrompt(dialog);
            promptOption(prompt, "Option1", 1)->click();
            prompt.Text1->setText(count);
            prompt.txt_WriteValue->setText(QStringLiteral("5"));
            prompt.cmd_WriteOk->click();
        };
    };
    // Under Modbus a multiple write never sends the answer box as a single value.
    writeFromBox(1, {multipleWithAnswer(QString())});
    expectNothingWritten();
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.lastMessage().text, noRows);

    start(kProtocolVarnic);
    addLocation(QStringLiteral("Temp"), QStringLiteral("0100"));
    startPolling();
    // Under Varnic a multiple choice without rows writes nothing either.
    writeFromBox(1, {multipleWrite(QStringLiteral("2"), false)});
    expectNothingWritten();
    // Outside Modbus the answer is what is written.
    writeFromBox(1, {multipleWithAnswer(QStringLiteral("2"))});
    // The answer 5 goes out as one single value; the count of 2 adds no further frames.
    EXPECT_EQ(comm.written(),
        QList<QByteArray>{QByteArray("\x04\x06"
                                     "0100052C\x03")});
}

TEST_F(ValueWriteWindowTest, ABitIsOneValueWhateverTheValuePromptChoseLast)
{
    start(kProtocolModbus);
    addModbus(QStringLiteral("Flow"), QStringLiteral("0010"));
    // Pump is a bit location (StorageType 0) at 0011 with bit 1 over Value 5, which gives 7.
    LocationRecord& bit = addModbus(QStringLiteral("Pump"), QStringLiteral("0011"), 1);
    bit.StorageType = 0;
    bit.BitAddress = 1;
    bit.Value = 5;
    startPolling();
    const Answer oneRow = [](QDialog& dialog) {
        auto* rows = qobject_cast<frm_multiple_reg*>(&dialog);
        rows->value[1]->setText(QStringLiteral("9"));
        rows->Command1->click();
    };
    // A one-row multiple write leaves the driver on function 16, so the next check shows the bit
    // write switching back.
    writeFromBox(1, {multipleWrite(QStringLiteral("1")), oneRow});
    ASSERT_EQ(show(comm.lastWritten()).substr(0, 5), "01 10");
    writeFromBox(2, {pressButton("cmd_Ok")});
    // The bit write is a single-register function 6 of 0x0007 to 0x0011, even right after the
    // group write.
    EXPECT_EQ(drivers->modbus.Function_code, 6);
    EXPECT_EQ(show(comm.lastWritten()), "01 06 00 11 00 07 98 0D");
}

TEST_F(ValueWriteWindowTest, AnAnswerThatCannotBeWrittenIsRefusedWithAMessage)
{
    start(kProtocolVarnic);
    addLocation(QStringLiteral("Bits"), QStringLiteral("0100")).Representation = 2;
    addLocation(QStringLiteral("Temp"), QStringLiteral("0102"));
    addLocation(QStringLiteral("Level"), QStringLiteral("0104"));
    startPolling();
    // Box 3's text before any poll is "Value 3", which the prompt takes as its preset answer.
    window->setValueText(3, QStringLiteral("Value 3"));
    const Answer confirmShown = [](QDialog& dialog) {
        frm_WriteValue& prompt = valuePrompt(dialog);
        // The answer box takes six characters.
        EXPECT_EQ(prompt.txt_WriteValue->text(), QStringLiteral("Value "));
        // Index 0 of opt_WriteValueFormat chooses decimal.
        promptOption(prompt, "opt_WriteValueFormat", 0)->click();
        prompt.cmd_WriteOk->click();
    };
    const struct
    {
        int index;
        Answer answer;
        const char* message;
    } cases[] = {
        // The prompt's first use for a Binary location chooses no format.
        {1, typeValue(QStringLiteral("5")), "Choose Decimal or Hexadecimal for the value to write."},
        {2, typeValue(QStringLiteral("12G"), 1), "The value \"12G\" is not a hexadecimal number."},
        {2, typeValue(QStringLiteral("9E99"), 0),
            "The value \"9E99\" is too large: a decimal value must lie between -2147483648 and 2147483647."},
        // The box's text before the first poll, confirmed as the prompt shows it.
        {3, confirmShown, "The value \"Value \" is not a decimal number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Each refusal must write nothing and leave exactly one Write Error message.
        writeFromBox(c.index, {c.answer});
        expectNothingWritten();
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_EQ(prompts.lastMessage().text, QString::fromLatin1(c.message));
        EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Write Error"));
    }
}

TEST_F(ValueWriteWindowTest, ARegisterCountAboveTwentyIsRefused)
{
    start(kProtocolModbus);
    addModbus(QStringLiteral("Flow"), QStringLiteral("0010"));
    startPolling();
    // A count of 21 is refused before the rows prompt opens, so only the value prompt's caption is
    // recorded.
    writeFromBox(1, {multipleWrite(QStringLiteral("21"))});
    EXPECT_EQ(window->captions.size(), 1);
    EXPECT_EQ(prompts.lastMessage().text, QStringLiteral("A write of several registers takes at most 20 registers."));
    expectNothingWritten();
}

TEST_F(ValueWriteWindowTest, APortLostWhileThePromptIsOpenWritesNothing)
{
    start(kProtocolVarnic);
    addLocation(QStringLiteral("Temp"), QStringLiteral("0100"));
    startPolling();
    // A poll request is outstanding, so the reply watchdog runs.
    tick.fire();
    ASSERT_TRUE(watchdog.isActive());
    const Answer portLost = [this](QDialog& dialog) {
        // The reply watchdog fires while the user answers and cannot reopen the port.
        comm.failNextOpens(OpenResult::Failed, 8002);
        watchdog.fire();
        typeValue(QStringLiteral("5"), 0)(dialog);
    };
    writeFromBox(1, {portLost});
    // The answer typed after communication stopped is dropped: the message names port 1, nothing
    // is sent, and neither timer is left running.
    EXPECT_EQ(prompts.lastMessage().text,
        QStringLiteral("Communication port 1 is no longer available.\r\nCommunication is stopped."));
    EXPECT_FALSE(window->engine().CommActive);
    EXPECT_TRUE(comm.written().isEmpty());
    EXPECT_FALSE(tick.isActive());
    EXPECT_FALSE(watchdog.isActive());
}

TEST_F(ValueWriteWindowTest, TheCloseBoxUnloadsThePromptAndWritesNothing)
{
    start(kProtocolModbus);
    addModbus(QStringLiteral("Flow"), QStringLiteral("0010")).Representation = 1;
    startPolling();
    const Answer closeMultiple = [](QDialog& dialog) {
        frm_WriteValue& prompt = valuePrompt(dialog);
        promptOption(prompt, "Option1", 1)->click();
        prompt.Text1->setText(QStringLiteral("3"));
        // Closed by its close box rather than Cancel, with the multiple choice and a count of 3
        // already set.
        prompt.close();
    };
    writeFromBox(1, {closeMultiple});
    expectNothingWritten();
    // The prompt is deleted on close, so the next write gets a new one.
    EXPECT_EQ(window->findChild<frm_WriteValue*>(), nullptr);

    const Answer fresh = [](QDialog& dialog) {
        frm_WriteValue& prompt = valuePrompt(dialog);
        // The new prompt keeps no count and presets format 1 from the location's hex
        // representation.
        EXPECT_EQ(prompt.Text1->text(), QString());
        EXPECT_EQ(prompt.chosenFormat(), 1);
        prompt.txt_WriteValue->setText(QStringLiteral("7"));
        prompt.cmd_WriteOk->click();
    };
    writeFromBox(1, {fresh});
    // 7 goes out as a single function 6 write to register 0x0010.
    EXPECT_EQ(show(comm.lastWritten()), show(hex("01 06 00 10 00 07 C9 CD")));
}
