/*
 * Widget tests of the graph settings dialog frmGraphConf over a store freshly initialized with
 * default colours and attributes. Each test opens the dialog offscreen with a callback that counts
 * colour redraws, then drives it through rows, scroll bar, buttons and text fields. It checks what
 * lands in the store's GraphAttributes, colours and channel buffers. The prompts and colour dialog
 * are fakes whose answers must be queued before the click that shows them. The default locale is
 * switched to English/US for each test and put back afterwards.
 */
#include "graph/frm_graph_conf.h"
#include "graph/graphic.h"
#include "tests/support/tool_services_fakes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A dot decimal separator, so numbers typed into the fields are read the same on any machine.
const QLocale kDotLocale(QLocale::English, QLocale::UnitedStates);

// The dialog over a store as the graph window has it after opening, shown offscreen.
class FrmGraphConfTest : public ::testing::Test
{
protected:
    FrmGraphConfTest()
    {
        // Set before the dialog is built, so its widgets and parsing see the dot locale.
        QLocale::setDefault(kDotLocale);
        store.InitGraphData();
        store.DefaultColor();
        store.SetDefaultAttributes();
    }
    // m_saved is initialized before the constructor body runs, so it holds the locale that was
    // current before setDefault and can be restored here.
    ~FrmGraphConfTest() override { QLocale::setDefault(m_saved); }

    frmGraphConf& open()
    {
        // Each call builds a new dialog over the same store. The lambda counts how often the
        // dialog asks the graph window to redraw after a colour change.
        dialog = std::make_unique<frmGraphConf>(services, store, [this] { ++colourRedraws; });
        dialog->show();
        return *dialog;
    }
    GraphAttribute& item(int i) { return store.GraphAttributes.at(static_cast<size_t>(i)); }
    // row is a slot among the 25 visible caption labels, not an item index. The item it selects
    // depends on the scroll position.
    void clickRow(int row) { QTest::mouseClick(dialog->lblCap.at(static_cast<size_t>(row)), Qt::LeftButton); }
    // Selects row `row` and answers the warning of "Advanced" with OK.
    void unlock(int row)
    {
        // The OK answer is queued before the button is clicked, because the warning box is shown
        // and answered during the click.
        clickRow(row);
        fakes.prompts.answer(MsgAnswer::Ok);
        dialog->cmdAdvanced->click();
    }
    // True only when every protocol input and both labels are enabled. anyProtocolFieldEnabled
    // checks inputs only, so its false result means every input is locked.
    bool protocolFieldsEnabled() const
    {
        const frmGraphConf& d = *dialog;
        return d.txtClass->isEnabled() && d.txtID->isEnabled() && d.txtSlaveAddress->isEnabled() &&
            d.txtData->isEnabled() && d.txtFactor->isEnabled() && d.cmbUnit->isEnabled() &&
            d.cmbStoredAs->isEnabled() && d.lblClass->isEnabled() && d.lblFactor->isEnabled();
    }
    bool anyProtocolFieldEnabled() const
    {
        const frmGraphConf& d = *dialog;
        return d.txtClass->isEnabled() || d.txtID->isEnabled() || d.txtSlaveAddress->isEnabled() ||
            d.txtData->isEnabled() || d.txtFactor->isEnabled() || d.cmbUnit->isEnabled() || d.cmbStoredAs->isEnabled();
    }

    QLocale m_saved = QLocale();
    ToolServicesFakes fakes;
    ToolServices services = fakes.services();
    Graphic store;
    std::unique_ptr<frmGraphConf> dialog;
    int colourRedraws = 0;
};

TEST_F(FrmGraphConfTest, OpensWithTheFirstTwentyFiveItemsAndTheDetailPaneDisabled)
{
    frmGraphConf& d = open();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Graphic Settings"));
    EXPECT_EQ(d.lblCap[0]->text(), QStringLiteral("Sensor 1"));
    EXPECT_EQ(d.lblCap[24]->text(), QStringLiteral("Item 24"));
    EXPECT_EQ(d.engine().GetAttributeIndex(24), 24);
    EXPECT_EQ(d.lblFixedCap->text(), QStringLiteral("No item selected"));
    for (QWidget* w : std::initializer_list<QWidget*>{d.chkShowLine, d.chkShowCaption, d.txtAlias, d.txtDescription,
             d.cmbDrawStyle, d.cmdAdvanced, d.cmdLineColor, d.txtClass, d.txtID, d.txtSlaveAddress, d.txtData,
             d.txtFactor, d.cmbUnit, d.cmbStoredAs}) {
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    }
    EXPECT_TRUE(d.cmdColor[5]->isEnabled());
    EXPECT_EQ(d.cmbUnit->currentText(), QStringLiteral("Celcius"));
    EXPECT_EQ(d.cmbStoredAs->currentText(), QStringLiteral("Msb"));
    EXPECT_EQ(d.cmbDrawStyle->currentText(), QStringLiteral("Solid"));
    // The list's range follows the number of items: never a row past the table.
    EXPECT_EQ(d.VScroll1->minimum(), 0);
    // The maximum of 91 puts item 91 in the top row and item 115 in the 25th. The table therefore
    // holds 116 items and no row can point past it.
    EXPECT_EQ(d.VScroll1->maximum(), 91);
}

TEST_F(FrmGraphConfTest, ScrollingToTheEndShowsTheLastItemsAndClearsTheSelection)
{
    frmGraphConf& d = open();
    clickRow(3);
    ASSERT_TRUE(d.txtAlias->isEnabled());
    // Scrolling clears the row selection and disables the detail pane. SelectedAttribute keeps 3,
    // so the greyed fields still show item 3.
    d.VScroll1->setValue(91);
    EXPECT_EQ(d.engine().GetAttributeIndex(0), 91);
    EXPECT_EQ(d.lblCap[0]->text(), QStringLiteral("Item 91"));
    EXPECT_EQ(d.lblCap[9]->text(), QStringLiteral("CH mode"));
    EXPECT_EQ(d.lblCap[24]->text(), QStringLiteral("Frost mode"));
    EXPECT_EQ(d.engine().selectedRow(), -1);
    EXPECT_FALSE(d.txtAlias->isEnabled());
    EXPECT_EQ(d.lblFixedCap->text(), QStringLiteral("No item selected"));
    // The last item's values stay visible, greyed; the selected index keeps its value.
    EXPECT_EQ(d.txtAlias->text(), QStringLiteral("Sensor 4"));
    EXPECT_EQ(d.engine().SelectedAttribute(), 3);
}

TEST_F(FrmGraphConfTest, TickingShowLineOfAnUnsampledChannelGivesItABufferAndSelectsTheRow)
{
    frmGraphConf& d = open();
    // After InitGraphData, channel 12 has no sample buffer. Ticking its line must allocate one.
    ASSERT_FALSE(store.GraphChannelSamples[12].isAllocated());
    QTest::mouseClick(d.chkLine[12], Qt::LeftButton);
    EXPECT_TRUE(item(12).ShowLine);
    EXPECT_TRUE(store.GraphChannelSamples[12].isAllocated());
    EXPECT_TRUE(d.chkLine[12]->isChecked());
    EXPECT_EQ(d.engine().selectedRow(), 12);
    EXPECT_EQ(d.lblFixedCap->text(), QStringLiteral("Item 12"));
    EXPECT_TRUE(d.chkShowLine->isChecked());
    EXPECT_TRUE(d.txtAlias->isEnabled());
    const GraphConfRow row = d.engine().row(12);
    EXPECT_EQ(row.sampleColour, item(12).LineColor);
    // Unticking leaves the buffer; the closing question offers to free it.
    QTest::mouseClick(d.chkLine[12], Qt::LeftButton);
    // Unticking keeps the buffer allocated. Freeing is left to the question asked on close, and
    // the row sample falls back to the graph colour.
    EXPECT_FALSE(item(12).ShowLine);
    EXPECT_TRUE(store.GraphChannelSamples[12].isAllocated());
    EXPECT_EQ(d.engine().row(12).sampleColour, store.GraphColors.Graph);
}

TEST_F(FrmGraphConfTest, RowSamplesFollowTheLineStyleAndTheCaptionTick)
{
    frmGraphConf& d = open();
    item(4).ShowCaption = true;
    item(4).DrawStyle = 2;
    // Scrolling away and back makes the rows re-read attributes that were changed directly in the
    // store. The pen width differs between item 4 (DrawStyle 2) and the untouched item 5.
    d.VScroll1->setValue(1);
    d.VScroll1->setValue(0);
    EXPECT_EQ(d.engine().row(4).sampleColour, item(4).LineColor);
    EXPECT_EQ(d.engine().row(4).samplePenWidth, 1);
    EXPECT_EQ(d.engine().row(5).samplePenWidth, 2);
}

struct ClosingCase
{
    std::optional<MsgAnswer> answer; // nothing: no channel holds unused samples
    bool kept;
};

TEST_F(FrmGraphConfTest, ClosingAsksAboutUnusedBuffersAndFreesThemOnYes)
{
    // In the first two cases channel 7 holds a sample but is neither drawn nor captioned, so
    // closing asks. No keeps the sample, Yes frees it. In the third case channel 7 is drawn, so
    // nothing is asked and it stays.
    for (const ClosingCase c :
        {ClosingCase{MsgAnswer::No, true}, ClosingCase{MsgAnswer::Yes, false}, ClosingCase{std::nullopt, true}}) {
        fakes.prompts.clear();
        store.InitGraphData();
        store.SetDefaultAttributes();
        store.EnsureChannelBuffer(7);
        store.AddSample(10, 1000, 7);
        // ShowLine is set only in the case without an answer, which is what makes channel 7 count
        // as used there.
        item(7).ShowLine = !c.answer.has_value();
        item(7).ShowCaption = false;
        store.EnsureChannelBuffer(8); // shown: never asked about
        item(8).ShowCaption = true;
        frmGraphConf& d = open();
        if (c.answer) {
            fakes.prompts.answer(*c.answer);
        }
        d.close();
        if (c.answer) {
            ASSERT_EQ(fakes.prompts.messages().size(), 1);
            const ShownBox box = fakes.prompts.lastMessage();
            EXPECT_EQ(box.text, QStringLiteral("Remove unused data from memory."));
            EXPECT_EQ(box.title, QStringLiteral("Clear"));
            EXPECT_EQ(box.buttons, MsgButtons::YesNo);
            EXPECT_EQ(box.icon, MsgIcon::Question);
        } else {
            EXPECT_TRUE(fakes.prompts.messages().isEmpty());
        }
        EXPECT_EQ(store.GraphChannelSamples[7].isAllocated(), c.kept);
        EXPECT_EQ(store.GraphChannelSamples[7].count(), c.kept ? 1 : 0);
        EXPECT_TRUE(store.GraphChannelSamples[8].isAllocated());
        // The status word channel stays allocated whatever the answer.
        EXPECT_TRUE(store.GraphChannelSamples[Graphic::StatusWordChannel].isAllocated());
    }
}

TEST_F(FrmGraphConfTest, AdvancedUnlocksTheProtocolFieldsOfAChannelItemOnly)
{
    frmGraphConf& d = open();
    d.VScroll1->setValue(91);
    // With the top row at 91, row 9 holds item 100. For this item Advanced neither warns nor
    // unlocks anything.
    clickRow(9); // item 100, the status word
    ASSERT_EQ(d.engine().SelectedAttribute(), 100);
    d.cmdAdvanced->click();
    EXPECT_TRUE(fakes.prompts.messages().isEmpty());
    EXPECT_FALSE(anyProtocolFieldEnabled());

    d.VScroll1->setValue(0);
    clickRow(20);
    // Cancel on the warning leaves every protocol input locked.
    fakes.prompts.answer(MsgAnswer::Cancel);
    d.cmdAdvanced->click();
    ASSERT_EQ(fakes.prompts.messages().size(), 1);
    const ShownBox box = fakes.prompts.lastMessage();
    EXPECT_EQ(box.text, QStringLiteral("Altering this data could harm your measurement."));
    EXPECT_EQ(box.title, QStringLiteral("Edit"));
    EXPECT_EQ(box.buttons, MsgButtons::OkCancel);
    EXPECT_EQ(box.icon, MsgIcon::Exclamation);
    EXPECT_FALSE(anyProtocolFieldEnabled());

    fakes.prompts.answer(MsgAnswer::Ok);
    // A click on the item name label, with OK queued, unlocks the fields just as Advanced does.
    QTest::mouseClick(d.lblFixedCap, Qt::LeftButton); // the item's name does the same
    EXPECT_TRUE(protocolFieldsEnabled());
    EXPECT_EQ(d.txtID->text(), QStringLiteral("4572"));
    EXPECT_EQ(d.txtFactor->text(), QStringLiteral("30"));
    EXPECT_EQ(d.cmbUnit->currentText(), QStringLiteral("rpm"));

    // Selecting another row locks the protocol inputs again, while the ordinary fields of the new
    // row stay editable.
    clickRow(21);
    EXPECT_FALSE(anyProtocolFieldEnabled());
    EXPECT_TRUE(d.txtAlias->isEnabled());
}

TEST_F(FrmGraphConfTest, ProtocolFieldsStoreWhatARequestCanCarry)
{
    frmGraphConf& d = open();
    unlock(20);
    // Class stays 4 after "300" and "3.5" and becomes 2 after "2.5", as these expectations record
    // for item 20.
    d.txtClass->setText(QStringLiteral("300"));
    EXPECT_EQ(item(20).Class, 4);
    d.txtClass->setText(QStringLiteral("3.5"));
    EXPECT_EQ(item(20).Class, 4);
    d.txtClass->setText(QStringLiteral("2.5"));
    EXPECT_EQ(item(20).Class, 2);
    // An "&H" prefix reads as hexadecimal: "&HF" is 15 and "&HFFFF" is 65535. "&H10000" does not
    // fit 16 bits and leaves 65535 in place.
    d.txtSlaveAddress->setText(QStringLiteral("&HF"));
    EXPECT_EQ(item(20).SlaveAddress, 15);
    d.txtID->setText(QStringLiteral("&HFFFF"));
    EXPECT_EQ(item(20).ID, 65535);
    d.txtID->setText(QStringLiteral("&H10000"));
    EXPECT_EQ(item(20).ID, 65535);
    // An empty data text stores 0.
    d.txtData->setText(QString());
    EXPECT_EQ(item(20).Data, 0);
    // A comma decimal is accepted even under the dot locale, and text that is not a number stores
    // a factor of 0.
    d.txtFactor->setText(QStringLiteral("0,5"));
    EXPECT_FLOAT_EQ(item(20).Factor, 0.5F);
    d.txtFactor->setText(QStringLiteral("abc"));
    EXPECT_EQ(item(20).Factor, 0.0F);
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand as a user's
    // choice would emit it.
    d.cmbUnit->setCurrentIndex(3);
    emit d.cmbUnit->activated(3);
    EXPECT_EQ(item(20).Unit, 3);
    emit d.cmbStoredAs->activated(2);
    EXPECT_EQ(item(20).StoredAs, 2);
}

TEST_F(FrmGraphConfTest, AliasAndDescriptionAreSingleLinesAndViewAliasShowsThem)
{
    frmGraphConf& d = open();
    clickRow(2);
    // Each line-break character becomes a space: "\r\n" gives two spaces between the words, "\n"
    // gives one. Captions still show names until the alias view is chosen.
    d.txtAlias->setText(QStringLiteral("Flow\r\ntemp"));
    d.txtDescription->setText(QStringLiteral("line one\nline two"));
    EXPECT_EQ(item(2).Alias, QStringLiteral("Flow  temp"));
    EXPECT_EQ(item(2).Description, QStringLiteral("line one line two"));
    EXPECT_EQ(d.lblCap[2]->text(), QStringLiteral("Sensor 3"));
    // optView[1] switches every caption to the alias and puts the description in the tooltip.
    QTest::mouseClick(d.optView[1], Qt::LeftButton);
    EXPECT_EQ(d.lblCap[2]->text(), QStringLiteral("Flow  temp"));
    EXPECT_EQ(d.lblCap[2]->toolTip(), QStringLiteral("line one line two"));
}

TEST_F(FrmGraphConfTest, ColourButtonsSetTheGraphColoursAndDefaultColorsRestoresThem)
{
    frmGraphConf& d = open();
    // The colour answer is queued before the button is clicked, as the colour dialog is opened
    // during the click.
    fakes.fileDialogs.answerColor(0x123456);
    d.cmdColor[3]->click();
    EXPECT_EQ(store.GraphColors.Graph, 0x123456);
    fakes.fileDialogs.answerColor(std::nullopt); // cancelled: nothing changes
    d.cmdColor[1]->click();
    // A cancelled colour dialog leaves Grid at its default of 0.
    EXPECT_EQ(store.GraphColors.Grid, 0);
    store.GraphColors.Back = 0x1;
    store.GraphColors.Caption = 0x2;
    store.GraphColors.Cursor = 0x3;
    store.GraphColors.Grid = 0x4;
    // cmdColor[5] resets all five graph colours at once, overwriting the values set just above.
    d.cmdColor[5]->click();
    EXPECT_EQ(store.GraphColors.Back, 0xFFFFFF);
    EXPECT_EQ(store.GraphColors.Graph, 0xFFFFFF);
    EXPECT_EQ(store.GraphColors.Caption, 0x0);
    EXPECT_EQ(store.GraphColors.Cursor, 0xFF);
    EXPECT_EQ(store.GraphColors.Grid, 0x0);
    EXPECT_EQ(colourRedraws, 3); // the open graph window follows at once

    // The line colour button acts on the selected item, so a row is clicked first.
    clickRow(0);
    fakes.fileDialogs.answerColor(0x00FF00);
    d.cmdLineColor->click();
    EXPECT_EQ(item(0).LineColor, 0x00FF00);
}

} // namespace
