/*
 * Tests the three value prompts: frm_WriteValue for writing one value or several registers,
 * frm_WriteBitValue for a TRUE or FALSE answer, and frm_multiple_reg, which shows one row per
 * register. Controls are found by object name, with indexed names for option groups and rows. The
 * tests drive them with clicks and keys, then read the answer, the chosen format and which
 * controls are enabled. The open helper sets the preset answer, Representation and first_load
 * before show, and the results show the prompt acting on them when shown.
 */
#include "locations/frm_multiple_reg.h"
#include "locations/frm_write_bit_value.h"
#include "locations/frm_write_value.h"
#include "model/twips.h"
#include "platform/make_control.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

template <typename T> T* control(const QWidget& window, const QString& name)
{
    // Returns null when no child has the name, so callers that dereference the result rely on the
    // control existing.
    return window.findChild<T*>(name);
}

QRadioButton* option(const QWidget& window, const char* group, int index)
{
    return control<QRadioButton>(window, indexedName(QString::fromLatin1(group), index));
}

// Which of the value prompt's four format members are enabled and which is chosen.
std::string formats(const frm_WriteValue& prompt)
{
    std::string state;
    for (int i = 0; i < 4; ++i) {
        const QRadioButton* b = option(prompt, "opt_WriteValueFormat", i);
        // A checked member wins over its enabled state: X is chosen, o is enabled but not chosen,
        // - is disabled. So "oX--" means formats 0 and 1 are enabled and 1 is chosen.
        state += b->isChecked() ? 'X' : b->isEnabled() ? 'o' : '-';
    }
    return state;
}

// The value prompt as the main window shows it: answer preset, representation, first_load.
void open(frm_WriteValue& prompt, const QString& preset, uint8_t representation)
{
    prompt.txt_WriteValue->setText(preset);
    prompt.Representation = representation;
    // Setting first_load makes the prompt apply the representation and select the preset when
    // shown.
    prompt.first_load = true;
    prompt.show();
}

} // namespace

TEST(WriteValuePromptTest, OpensWithTheLocationsFormatAndSingleWrite)
{
    frm_WriteValue prompt;
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Write Value"));
    // Before the prompt is shown, only the first two formats are enabled and none is chosen.
    EXPECT_EQ(formats(prompt), "oo--");
    // Representation 1 chooses format 1; the preset stays and is selected, so typing replaces it.
    open(prompt, QStringLiteral("00A4"), 1);
    EXPECT_EQ(formats(prompt), "oX--");
    EXPECT_TRUE(option(prompt, "Option1", 0)->isChecked());
    EXPECT_FALSE(control<QLineEdit>(prompt, QStringLiteral("Text1"))->isEnabled());
    EXPECT_FALSE(control<QPushButton>(prompt, QStringLiteral("Values"))->isEnabled());
    EXPECT_EQ(prompt.txt_WriteValue->selectedText(), QStringLiteral("00A4"));
    EXPECT_FALSE(prompt.first_load);
    EXPECT_EQ(prompt.chosenFormat(), 1);
}

TEST(WriteValuePromptTest, ABinaryOrOctalLocationOpensWithAnEmptyAnswerAndTheFormatLeftAsItWas)
{
    frm_WriteValue prompt;
    // Representations 2 and 3 clear the answer and leave the format as it was: none at first, then
    // format 0 from the earlier opening with 0.
    open(prompt, QStringLiteral("00001010"), 2);
    EXPECT_EQ(prompt.txt_WriteValue->text(), QString());
    EXPECT_EQ(formats(prompt), "oo--");
    EXPECT_EQ(prompt.chosenFormat(), -1);
    // Closes the prompt between openings, the way an answer would.
    prompt.cmd_WriteOk->click();

    open(prompt, QStringLiteral("12"), 0);
    EXPECT_EQ(prompt.chosenFormat(), 0);
    prompt.cmd_WriteOk->click();
    open(prompt, QStringLiteral("12"), 3);
    EXPECT_EQ(prompt.txt_WriteValue->text(), QString());
    EXPECT_EQ(formats(prompt), "Xo--");
}

TEST(WriteValuePromptTest, AnAnswerTakesAtMostSixTypedCharacters)
{
    frm_WriteValue prompt;
    open(prompt, QString(), 0);
    // Seven keys are typed, and the six-character limit drops the seventh.
    QTest::keyClicks(prompt.txt_WriteValue, QStringLiteral("1234567"));
    EXPECT_EQ(prompt.txt_WriteValue->text(), QStringLiteral("123456"));
}

TEST(WriteValuePromptTest, MultipleWriteSwitchesTheFormatsForTheRegisterCount)
{
    frm_WriteValue prompt;
    open(prompt, QStringLiteral("5"), 0);
    auto* label = control<QLabel>(prompt, QStringLiteral("Label3"));
    EXPECT_EQ(label->text(), QStringLiteral("Number of Registers"));
    const QColor grey = QApplication::palette(label).color(QPalette::Disabled, QPalette::WindowText);
    const QColor buttonText = QApplication::palette(label).color(QPalette::Active, QPalette::ButtonText);
    // Makes sure the two colours differ, so the colour checks below can tell the states apart.
    ASSERT_NE(grey, buttonText);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), grey);

    option(prompt, "Option1", 1)->click();
    EXPECT_TRUE(prompt.multipleWrite());
    // Multiple write enables only format 0 and chooses it.
    EXPECT_EQ(formats(prompt), "X---");
    EXPECT_TRUE(prompt.Text1->isEnabled());
    EXPECT_TRUE(prompt.Values->isEnabled());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), buttonText);

    // Single Write again: Decimal and Hexadecimal come back, with the location's format.
    option(prompt, "opt_WriteValueFormat", 1)->setChecked(true);
    option(prompt, "Option1", 0)->click();
    EXPECT_EQ(formats(prompt), "Xo--");
    EXPECT_FALSE(prompt.Text1->isEnabled());
    EXPECT_FALSE(prompt.Values->isEnabled());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), grey);
}

TEST(WriteValuePromptTest, ValuesReadsTheCountAsANumber)
{
    frm_WriteValue prompt;
    QList<double> counts;
    prompt.showRegisters = [&counts](double n) { counts.append(n); };
    open(prompt, QString(), 0);
    option(prompt, "Option1", 1)->click();
    // Blanks before a number are accepted and a fraction is kept; text that is no number, and
    // empty text, give 0.
    for (const char* text : {" 3", "2.5", "x", ""}) {
        prompt.Text1->setText(QString::fromLatin1(text));
        prompt.Values->click();
    }
    EXPECT_EQ(counts, (QList<double>{3, 2.5, 0, 0}));
}

TEST(WriteValuePromptTest, CancelEmptiesTheAnswerAndKeepsTheChoices)
{
    frm_WriteValue prompt;
    open(prompt, QStringLiteral("12"), 1);
    option(prompt, "Option1", 1)->click();
    prompt.Text1->setText(QStringLiteral("3"));
    // Cancel hides the prompt with Rejected and empties only the answer; the multiple-write choice
    // and the count stay.
    prompt.cmd_WriteCancel->click();
    EXPECT_EQ(prompt.result(), QDialog::Rejected);
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_EQ(prompt.txt_WriteValue->text(), QString());
    EXPECT_TRUE(prompt.multipleWrite());
    EXPECT_EQ(prompt.Text1->text(), QStringLiteral("3"));
    EXPECT_FALSE(prompt.unloadRequested());

    prompt.show();
    // Escape only hides the prompt; closing the window is what requests unload.
    QTest::keyClick(&prompt, Qt::Key_Escape);
    EXPECT_FALSE(prompt.isVisible());
    prompt.show();
    prompt.close();
    EXPECT_TRUE(prompt.unloadRequested());
}

TEST(WriteBitValuePromptTest, AnswersTrueFalseOrNothingAndKeepsTheLastChoice)
{
    frm_WriteBitValue prompt;
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Write Bit Value"));
    EXPECT_EQ(prompt.cmd_Ok->text(), QStringLiteral("&Write Bit"));
    EXPECT_EQ(prompt.cmd_Cancel->text(), QStringLiteral("&Cancel Write"));
    EXPECT_FALSE(prompt.cmd_Ok->isDefault());
    // The hidden field carries the answer back to the caller.
    EXPECT_FALSE(prompt.txt_WriteValue->isVisibleTo(&prompt));
    prompt.show();
    // TRUE is chosen the first time the prompt is shown.
    EXPECT_TRUE(prompt.opt_writetrue->isChecked());
    prompt.cmd_Ok->click();
    EXPECT_EQ(prompt.txt_WriteValue->text(), QStringLiteral("TRUE"));
    EXPECT_FALSE(prompt.isVisible());

    prompt.show();
    control<QRadioButton>(prompt, QStringLiteral("Option1"))->click();
    prompt.cmd_Ok->click();
    EXPECT_EQ(prompt.txt_WriteValue->text(), QStringLiteral("FALSE"));

    prompt.show();
    // The FALSE choice from the last answer is still selected.
    EXPECT_TRUE(prompt.Option1->isChecked());
    prompt.cmd_Cancel->click();
    EXPECT_EQ(prompt.txt_WriteValue->text(), QString());
}

TEST(MultipleRegPromptTest, MakesOneRowPerRegisterNamedAfterTheLocations)
{
    const QStringList aliases{QStringLiteral("Pump"), QStringLiteral("Fan"), QStringLiteral("Valve")};
    frm_multiple_reg prompt(3, aliases);
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Multiple Registers"));
    EXPECT_EQ(prompt.rowCount(), 3);
    // Format 1 is chosen before the user picks anything.
    EXPECT_EQ(prompt.chosenFormat(), 1);
    for (int i = 1; i <= 3; ++i) {
        const auto* name = control<QLineEdit>(prompt, indexedName(QStringLiteral("Space"), i));
        const auto* value = control<QLineEdit>(prompt, indexedName(QStringLiteral("value"), i));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(name->text(), aliases[i - 1]);
        EXPECT_EQ(value->text(), QStringLiteral("value") + QString::number(i));
        // Rows start 1800 twips down and are 400 twips apart, with names at 300 and values at 2100
        // twips across.
        EXPECT_EQ(name->geometry().topLeft(), QPoint(twipsToPixels(300), twipsToPixels(1800 + (i - 1) * 400)));
        EXPECT_EQ(value->geometry().topLeft(), QPoint(twipsToPixels(2100), twipsToPixels(1800 + (i - 1) * 400)));
    }
    // Row 0 exists but is hidden; a count of 3 gives rows 1 to 3 and no row 4.
    EXPECT_EQ(control<QLineEdit>(prompt, QStringLiteral("value(4)")), nullptr);
    EXPECT_TRUE(control<QLineEdit>(prompt, QStringLiteral("value(0)"))->isHidden());
}

TEST(MultipleRegPromptTest, ACountIsRoundedHalfToEven)
{
    const struct
    {
        double count;
        int rows;
    } cases[] = {{2.5, 2}, {2.7, 3}, {3.5, 4}, {0, 0}, {-2, 0}, {1e300, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(frm_multiple_reg(c.count, {}).rowCount(), c.rows);
    }
}

TEST(MultipleRegPromptTest, StoreValuesReturnsWithTheRowsTexts)
{
    frm_multiple_reg prompt(2, {QStringLiteral("A"), QStringLiteral("B")});
    prompt.show();
    prompt.value[1]->setText(QStringLiteral("12"));
    control<QRadioButton>(prompt, QStringLiteral("Option_multiplereg(0)"))->click();
    // Picking format 0 first shows Command1 storing the chosen format together with the texts.
    control<QPushButton>(prompt, QStringLiteral("Command1"))->click();
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_EQ(prompt.result(), QDialog::Accepted);
    EXPECT_EQ(prompt.values(), (QStringList{QStringLiteral("12"), QStringLiteral("value2")}));
    EXPECT_EQ(prompt.chosenFormat(), 0);

    // A changed count gives its rows; the rows that stay keep their texts.
    prompt.setRows(3, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    EXPECT_EQ(prompt.values(), (QStringList{QStringLiteral("12"), QStringLiteral("value2"), QStringLiteral("value3")}));
    prompt.setRows(1, {QStringLiteral("A")});
    EXPECT_EQ(prompt.values(), QStringList{QStringLiteral("12")});
}
