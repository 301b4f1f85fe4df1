/*
 * Tests how ScreenLayout places, drags, resizes and recolours the location boxes and text labels
 * of a monitor screen, and how it keeps the LocationTable counts in step. Each test builds a fresh
 * fixture in which the layout holds the fixture's table, options and edit view. Changing options
 * between calls therefore changes the layout's next result. The counting view records every
 * markScreenChanged call, so a test can tell which actions the layout reports as screen edits.
 * Prompts and file dialogs are fakes that answer with queued values and record what was asked.
 */
#include "model/location_table.h"
#include "model/options.h"
#include "monitor/screen_layout.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_prompts.h"

#include <gtest/gtest.h>

namespace {

// Counts the screen-changed notices the layout sends; tests reset the count after setup steps that
// notify by themselves, such as addText.
class CountingEditView : public ScreenEditView
{
public:
    void markScreenChanged() override { ++changes; }
    int changes = 0;
};

using Kind = ScreenLayout::ControlKind;

class ScreenLayoutTest : public ::testing::Test
{
protected:
    // The grid starts off so that dropped and added controls keep exact coordinates unless a test
    // turns snapping on.
    ScreenLayoutTest() { options.chkGridOn = 0; }

    // A location whose boxes stand where a screen file put them.
    void placeLocation(int i, float nameTop, float nameLeft, float valueTop, float valueLeft)
    {
        LocationBoxes& boxes = layout.createLocation(i);
        boxes.name.top = nameTop;
        boxes.name.left = nameLeft;
        boxes.value.top = valueTop;
        boxes.value.left = valueLeft;
        boxes.name.visible = boxes.value.visible = true;
        // The scan box is placed from the name box, so the name position must be set before this
        // call; in the test at 157 it lands 250 twips left of and 50 below the name.
        layout.placeScanBoxBesideName(i);
        boxes.check.visible = options.ScanningBox != 0;
        // MaxId only ever rises here, to the highest index placed, because overlap avoidance and
        // adding locations read it.
        table.MaxId = static_cast<int16_t>(std::max<int>(table.MaxId, i));
    }

    // Drags the control by (dx, dy) twips from a grab point inside it: the mouse stands at the
    // control's inside (its border is 30 twips) plus the grab point plus the movement.
    bool dragBy(Kind kind, int i, float dx, float dy)
    {
        // The geometry is copied before the drag starts, so the drop point is computed from where
        // the control stood, not from the hidden control afterwards.
        const BoxGeometry box = kind == Kind::NameBox ? static_cast<BoxGeometry>(layout.location(i).name)
            : kind == Kind::ValueBox                  ? static_cast<BoxGeometry>(layout.location(i).value)
                                                      : static_cast<BoxGeometry>(layout.label(i));
        const float grabX = 100;
        const float grabY = 80;
        layout.beginDrag({kind, i}, grabX, grabY);
        // For a box at left 3000 with dx 0 the mouse lands at 3130, which the layout reads as no
        // movement.
        return layout.dropOnBackground(box.left + 30 + grabX + dx, box.top + 30 + grabY + dy);
    }

    // The table, options and view are declared before the layout, so they are built before the
    // layout takes them.
    LocationTable table;
    Options options;
    CountingEditView view;
    ScreenLayout layout{table, options, view};
    FakePrompts prompts;
    FakeFileDialogs dialogs;
};

struct SnapCase
{
    int gridOn;
    float in;
    float out;
};

TEST_F(ScreenLayoutTest, SnapToGridRoundsToMultiplesOf188OnlyWithTheGridOn)
{
    // Values step by 188 with rounding to nearest, with ties to the even multiple: 93 is 0.49
    // steps and gives 0, 95 gives 188, and 94 is half a step and gives 0. 282 is 1.5 steps and
    // goes to 376, 751 is 3.99 steps and gives 752, and 2940 is 15.64 steps and gives 3008.
    const SnapCase cases[] = {
        {0, 93, 93},
        {0, 95, 95},
        {0, 2941.5F, 2941.5F},
        {1, 93, 0},
        {1, 95, 188},
        {1, 94, 0}, // halves go to the even multiple
        {1, 282, 376},
        {1, 751, 752},
        {1, 2940, 3008},
        {1, -95, -188},
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "grid " << c.gridOn << " in " << c.in);
        options.chkGridOn = c.gridOn;
        float top = c.in;
        float left = c.in;
        layout.SnapToGrid(top, left);
        EXPECT_EQ(top, c.out);
        EXPECT_EQ(left, c.out);
    }
}

TEST_F(ScreenLayoutTest, OverlapAvoidanceVisitsTheBoxesInAscendingOrder)
{
    // Both kinds of box run on the same positions; unloadObjects resets MaxId so each pass starts
    // from an empty table.
    for (Kind kind : {Kind::ValueBox, Kind::NameBox}) {
        SCOPED_TRACE(kind == Kind::ValueBox ? "value boxes" : "name boxes");
        layout.unloadObjects();
        placeLocation(1, 4000, 500, 4000, 2500);
        placeLocation(2, 4000, 900, 4000, 2900);
        placeLocation(3, 1000, 2000, 1000, 2000);
        // Location 4 sits exactly one grid step past location 3. The start point (1000, 2000) hits
        // location 3 and steps to (1188, 2188), then hits location 4 and steps to (1376, 2376).
        // Visiting 4 before 3 would stop at (1188, 2188). Location 5 is the MaxId box and is left
        // out of the check.
        placeLocation(4, 1188, 2188, 1188, 2188);
        placeLocation(5, 0, 0, 0, 0);
        float top = 1000;
        float left = 2000;
        if (kind == Kind::ValueBox) {
            layout.AvoidValueBoxOverlap(top, left);
        } else {
            layout.AvoidNameBoxOverlap(top, left);
        }
        EXPECT_EQ(top, 1376);
        EXPECT_EQ(left, 2376);
    }
}

TEST_F(ScreenLayoutTest, OverlapAvoidanceLeavesOutTheBoxAtMaxIdAndNeedsBothCoordinates)
{
    // Location 2 is at MaxId, so standing exactly on it moves nothing. Location 1's box is missed
    // by a single twip in left, which shows that a clash needs both coordinates equal.
    placeLocation(1, 1000, 2000, 1000, 2000);
    placeLocation(2, 3000, 500, 3000, 500);
    float top = 3000;
    float left = 500;
    layout.AvoidValueBoxOverlap(top, left);
    EXPECT_EQ(top, 3000);
    EXPECT_EQ(left, 500);
    top = 1000;
    left = 2001;
    layout.AvoidNameBoxOverlap(top, left);
    EXPECT_EQ(left, 2001);
}

TEST_F(ScreenLayoutTest, DropWithin50TwipsLeavesTheLocationWhereItWas)
{
    options.ScanningBox = 1;
    placeLocation(1, 1000, 3000, 1000, 5000);
    // Starting a drag hides all three controls of the location and records its index.
    layout.beginDrag({Kind::NameBox, 1}, 100, 80);
    EXPECT_FALSE(layout.location(1).name.visible);
    EXPECT_FALSE(layout.location(1).value.visible);
    EXPECT_FALSE(layout.location(1).check.visible);
    EXPECT_EQ(layout.DragIndex, 1);

    // The mouse let go where it was pressed.
    EXPECT_FALSE(layout.dropOnBackground(3000 + 30 + 100, 1000 + 30 + 80));
    const LocationBoxes& boxes = layout.location(1);
    EXPECT_EQ(boxes.name.left, 3000);
    EXPECT_EQ(boxes.name.top, 1000);
    EXPECT_TRUE(boxes.name.visible);
    EXPECT_TRUE(boxes.value.visible);
    EXPECT_TRUE(boxes.check.visible);
    EXPECT_EQ(view.changes, 0);
    EXPECT_EQ(layout.DragIndex, 0);
    EXPECT_FALSE(layout.dragged());

    // A move of exactly 50 twips on each axis still counts as no move, so the bound is inclusive.
    EXPECT_FALSE(dragBy(Kind::NameBox, 1, 50, -50));
    EXPECT_EQ(layout.location(1).name.left, 3000);
    EXPECT_EQ(view.changes, 0);
}

TEST_F(ScreenLayoutTest, NameBoxDroppedFurtherMovesSnapsAndTakesItsCompanions)
{
    options.chkGridOn = 1;
    options.ScanningBox = 1;
    // Moving 60 right gives (751, 2940). With the grid on this snaps to (752, 3008). The value box
    // follows at 1695 to the right of the name, and the scan box at 250 left and 50 below it.
    placeLocation(1, 751, 2880, 751, 4560);
    EXPECT_TRUE(dragBy(Kind::NameBox, 1, 60, 0));
    const LocationBoxes& boxes = layout.location(1);
    EXPECT_EQ(boxes.name.left, 3008);
    EXPECT_EQ(boxes.name.top, 752);
    EXPECT_EQ(boxes.value.left, 3008 + 1695);
    EXPECT_EQ(boxes.value.top, 752);
    EXPECT_EQ(boxes.check.left, 3008 - 200 - 50);
    EXPECT_EQ(boxes.check.top, 802);
    EXPECT_TRUE(boxes.name.visible && boxes.value.visible && boxes.check.visible);
    EXPECT_EQ(view.changes, 1);
}

TEST_F(ScreenLayoutTest, DropWithTheGridOffFollowsTheMouseExactly)
{
    placeLocation(1, 751, 2880, 751, 4560);
    // A move of 51 twips is just past the threshold, so the top becomes 751 + 51 = 802 unsnapped.
    EXPECT_TRUE(dragBy(Kind::NameBox, 1, 0, 51));
    EXPECT_EQ(layout.location(1).name.left, 2880);
    EXPECT_EQ(layout.location(1).name.top, 802);
}

TEST_F(ScreenLayoutTest, ValueBoxMovesAloneUntilItsNameBoxMoves)
{
    placeLocation(1, 1000, 2000, 1000, 3695);
    placeLocation(2, 2000, 2000, 2000, 3695);
    // The value box moves alone to (4095, 1300), and location 2, which shares its column, is
    // untouched.
    EXPECT_TRUE(dragBy(Kind::ValueBox, 1, 400, 300));
    EXPECT_EQ(layout.location(1).value.left, 4095);
    EXPECT_EQ(layout.location(1).value.top, 1300);
    EXPECT_EQ(layout.location(1).name.left, 2000);
    EXPECT_EQ(layout.DragIndex, 0);
    EXPECT_EQ(layout.location(2).value.left, 3695);

    // Moving the name box pulls the value box back to 1695 right of the name, dropping the offset
    // the lone value drag gave it.
    EXPECT_TRUE(dragBy(Kind::NameBox, 1, 0, 500));
    EXPECT_EQ(layout.location(1).value.left, 2000 + 1695);
    EXPECT_EQ(layout.location(1).value.top, 1500);
}

TEST_F(ScreenLayoutTest, DropOnAnotherControlRestoresAllThreeUnchanged)
{
    // The same location is recreated on each pass, so the second pass checks that a hidden scan
    // box stays hidden after the restore.
    for (int scanning : {1, 0}) {
        SCOPED_TRACE(scanning);
        options.ScanningBox = scanning;
        placeLocation(1, 1000, 2000, 1000, 3695);
        layout.beginDrag({Kind::NameBox, 1}, 10, 10);
        layout.dropElsewhere();
        const LocationBoxes& boxes = layout.location(1);
        EXPECT_TRUE(boxes.name.visible);
        EXPECT_TRUE(boxes.value.visible);
        EXPECT_EQ(boxes.check.visible, scanning == 1);
        EXPECT_EQ(boxes.name.left, 2000);
        EXPECT_EQ(boxes.value.left, 3695);
        EXPECT_EQ(layout.DragIndex, 0);
        EXPECT_EQ(view.changes, 0);
    }
}

TEST_F(ScreenLayoutTest, MovedNameBoxLeavesItsCheckBoxHiddenWithoutScanningBox)
{
    options.ScanningBox = 0;
    placeLocation(1, 1000, 2000, 1000, 3695);
    // The scan box is repositioned to 2600 - 250 even while it stays hidden, so it is in place if
    // ScanningBox is turned on later.
    EXPECT_TRUE(dragBy(Kind::NameBox, 1, 600, 0));
    EXPECT_FALSE(layout.location(1).check.visible);
    EXPECT_EQ(layout.location(1).check.left, 2600 - 250);
}

TEST_F(ScreenLayoutTest, LabelDragMovesOnlyTheLabel)
{
    layout.addText();
    view.changes = 0;
    // The first label starts at (1500, 7080), so this move gives left 6080 and top 1700.
    EXPECT_TRUE(dragBy(Kind::TextLabel, 1, -1000, 200));
    EXPECT_EQ(layout.label(1).left, 6080);
    EXPECT_EQ(layout.label(1).top, 1700);
    EXPECT_TRUE(layout.label(1).visible);
    EXPECT_EQ(view.changes, 1);
}

TEST_F(ScreenLayoutTest, ShiftPressTogglesTheValueBoxSize)
{
    placeLocation(1, 1000, 2000, 1000, 3695);
    // Location 0 is the template, and its value box gives the normal size the toggle compares
    // against and restores.
    const ValueBox model = layout.location(0).value;
    ValueBox& box = layout.location(1).value;

    // Only the right button with Shift alone toggles; a plain left press and a right press with
    // modifier 2 leave the size as it was.
    layout.RAM_LOC_VAL_MouseDown(1, kLeftButton, 0);
    layout.RAM_LOC_VAL_MouseDown(1, kRightButton, 2);
    EXPECT_EQ(box.height, model.height);

    layout.RAM_LOC_VAL_MouseDown(1, kRightButton, kShiftAlone);
    EXPECT_EQ(box.width, 2 * model.width);
    EXPECT_EQ(box.height, 2 * model.height);
    EXPECT_EQ(box.fontSize, 4 * model.fontSize);

    layout.RAM_LOC_VAL_MouseDown(1, kLeftButton, kShiftAlone);
    EXPECT_EQ(box.width, model.width);
    EXPECT_EQ(box.height, model.height);
    EXPECT_EQ(box.fontSize, model.fontSize);

    // Any height other than the template's counts as enlarged, so the toggle restores the normal
    // size. No toggle marks the screen changed.
    box.height = 500; // changed some other way: counts as enlarged
    layout.toggleValueBoxSize(1);
    EXPECT_EQ(box.height, model.height);
    EXPECT_EQ(view.changes, 0);
}

TEST_F(ScreenLayoutTest, LabelCaptionRule)
{
    // Each quote becomes a space, then the ends are trimmed. A result with nothing left, such as
    // blanks, quotes only or a null string, gives no caption.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {QStringLiteral("A\"B"), QStringLiteral("A B")},
        {QStringLiteral("  Boiler 1  "), QStringLiteral("Boiler 1")},
        {QStringLiteral("\"x\""), QStringLiteral("x")},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral(" \" \"\" "), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [answer, caption] : cases) {
        SCOPED_TRACE(answer.toStdString());
        EXPECT_EQ(ScreenLayout::labelCaption(answer), caption);
    }
}

TEST_F(ScreenLayoutTest, LabelDoubleClickEditsHidesOrKeepsTheLabel)
{
    layout.addText();
    view.changes = 0;
    prompts.answerInput(QStringLiteral("A\"B"));
    layout.lbl_TextInfo_DblClick(1, prompts);
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes()[0].text, QStringLiteral("Enter text to be displayed"));
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Text Information"));
    EXPECT_EQ(prompts.boxes()[0].defaultText, QStringLiteral("Textual Information"));
    EXPECT_EQ(layout.label(1).caption, QStringLiteral("A B"));
    EXPECT_EQ(view.changes, 1);

    prompts.answerInput(std::nullopt); // Cancel
    layout.lbl_TextInfo_DblClick(1, prompts);
    // A cancel keeps the caption, and the next prompt offers the current caption as its default.
    EXPECT_EQ(prompts.boxes()[1].defaultText, QStringLiteral("A B"));
    EXPECT_EQ(layout.label(1).caption, QStringLiteral("A B"));
    EXPECT_TRUE(layout.label(1).visible);

    // A blank answer has no caption under labelCaption, and the label is hidden instead of being
    // given empty text.
    prompts.answerInput(QStringLiteral("   "));
    layout.lbl_TextInfo_DblClick(1, prompts);
    EXPECT_FALSE(layout.label(1).visible);
}

TEST_F(ScreenLayoutTest, LabelPressesChangeFontOrColourAndMarkTheScreen)
{
    layout.addText();
    view.changes = 0;
    TextLabel& label = layout.label(1);

    // Only the plain left press returns true; the right-button presses that open dialogs return
    // false.
    EXPECT_TRUE(layout.lbl_TextInfo_MouseDown(1, kLeftButton, 0, dialogs));
    EXPECT_EQ(view.changes, 1);

    FontChoice chosen{QStringLiteral("Courier New"), 14, false, true, true, true};
    dialogs.answerFont(chosen);
    EXPECT_FALSE(layout.lbl_TextInfo_MouseDown(1, kRightButton, 0, dialogs));
    EXPECT_EQ(label.font.name, QStringLiteral("Courier New"));
    EXPECT_EQ(label.font.size, 14);
    EXPECT_FALSE(label.font.bold);
    EXPECT_TRUE(label.font.italic);
    EXPECT_FALSE(label.font.underline); // only name, size, bold and italic are taken

    dialogs.answerFont(std::nullopt);
    layout.lbl_TextInfo_MouseDown(1, kRightButton, 0, dialogs);
    EXPECT_EQ(label.font.name, QStringLiteral("Courier New"));

    dialogs.answerColor(0x0000FF);
    layout.lbl_TextInfo_MouseDown(1, kRightButton, kShiftAlone, dialogs);
    EXPECT_EQ(label.textColour, 0x0000FF);
    dialogs.answerColor(std::nullopt);
    layout.lbl_TextInfo_MouseDown(1, kRightButton, kShiftAlone, dialogs);
    EXPECT_EQ(label.textColour, 0x0000FF);

    // Ctrl with the right button, or the middle button: only the changed mark.
    dialogs.answerColor(0x00FF00);
    layout.lbl_TextInfo_MouseDown(1, kRightButton, 2, dialogs);
    layout.lbl_TextInfo_MouseDown(1, 4, 0, dialogs);
    EXPECT_EQ(label.textColour, 0x0000FF);
    // Every press marks the screen, even a cancelled dialog: one plain left, two font, two colour,
    // modifier 2 and the middle button give 7.
    EXPECT_EQ(view.changes, 7);
}

TEST_F(ScreenLayoutTest, BackgroundColourGoesToTheScreenAndEveryLabel)
{
    layout.addText();
    layout.addText();
    view.changes = 0;
    dialogs.answerColor(0x123456);
    // A left click opens no dialog, so the queued colour stays for the right click.
    layout.Form_MouseDown(kLeftButton, dialogs);
    EXPECT_EQ(layout.screenColour(), kDefaultScreenColour);

    layout.Form_MouseDown(kRightButton, dialogs);
    EXPECT_EQ(layout.screenColour(), 0x123456);
    // Index 0, the hidden template label, is recoloured as well, so labels added later match the
    // screen.
    for (int j = 0; j <= 2; ++j) {
        EXPECT_EQ(layout.label(j).backColour, 0x123456);
    }
    EXPECT_EQ(view.changes, 1);

    // Unlike the label presses, a cancelled background colour sends no changed mark.
    layout.Form_MouseDown(kRightButton, dialogs); // cancelled
    EXPECT_EQ(layout.screenColour(), 0x123456);
    EXPECT_EQ(view.changes, 1);
}

TEST_F(ScreenLayoutTest, ScanCheckBoxSwitchesBitZeroAndTheItalics)
{
    struct Case
    {
        uint8_t before;
        bool checked;
        uint8_t after;
        bool italic;
    };
    // Checking clears bit 0 and unchecking sets it. Everything above bit 1 is cleared, so 0xF4
    // becomes 0 and 0xF6 becomes 3. The name turns italic whenever the result is nonzero, so 3
    // checked gives 2 and stays italic.
    const Case cases[] = {
        {0, false, 1, true},
        {1, true, 0, false},
        {2, false, 3, true},
        {3, true, 2, true},
        {0xF4, true, 0, false},
        {0xF6, false, 3, true},
    };
    placeLocation(1, 1000, 2000, 1000, 3695);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.before) << (c.checked ? " checked" : " unchecked"));
        table[1].ScanControl = c.before;
        layout.RAM_LOC_CHECK_Click(1, c.checked);
        EXPECT_EQ(table[1].ScanControl, c.after);
        EXPECT_EQ(layout.location(1).name.italic, c.italic);
        EXPECT_EQ(layout.location(1).check.checked, c.checked);
    }
    EXPECT_EQ(view.changes, 6);
}

struct AddCase
{
    int gridOn;
    float valueTop, valueLeft, nameTop, nameLeft, checkTop, checkLeft;
};

TEST_F(ScreenLayoutTest, AddLocationPlacesTheFirstAndSecondLocation)
{
    // With the grid off the first location's value box sits at (1137, 4560) and its name box at
    // (1137, 2880). Its scan box is 50 below and 240 left of the name. With the grid on these
    // snap: 1137 to 1128, 4560 to 4512 and 2880 to 2820.
    const AddCase first[] = {
        {0, 1137, 4560, 1137, 2880, 1187, 2640},
        {1, 1128, 4512, 1128, 2820, 1178, 2580},
    };
    // Each later location lands 386 twips lower: 1137 + 386 = 1523, which the grid snaps to 1504.
    const AddCase second[] = {
        {0, 1523, 4560, 1523, 2880, 1573, 2640},
        {1, 1504, 4512, 1504, 2820, 1554, 2580},
    };
    for (int g = 0; g < 2; ++g) {
        SCOPED_TRACE(testing::Message() << "grid " << g);
        options.chkGridOn = g;
        layout.unloadObjects();
        view.changes = 0;
        for (int n = 1; n <= 2; ++n) {
            const AddCase& c = n == 1 ? first[g] : second[g];
            EXPECT_EQ(layout.addLocation(), n);
            const LocationBoxes& boxes = layout.location(n);
            EXPECT_EQ(boxes.value.top, c.valueTop);
            EXPECT_EQ(boxes.value.left, c.valueLeft);
            EXPECT_EQ(boxes.name.top, c.nameTop);
            EXPECT_EQ(boxes.name.left, c.nameLeft);
            EXPECT_EQ(boxes.check.top, c.checkTop);
            EXPECT_EQ(boxes.check.left, c.checkLeft);
            EXPECT_EQ(boxes.value.text, QStringLiteral("Value ") + QString::number(n - 1));
            EXPECT_EQ(boxes.name.text, QStringLiteral("Name ") + QString::number(n - 1));
            EXPECT_EQ(boxes.value.backColour, 0xFFFFFF);
            EXPECT_EQ(boxes.name.backColour, 0xFFFFFF);
            EXPECT_EQ(boxes.value.width, 1095);
            EXPECT_EQ(boxes.name.width, 1695);
            EXPECT_TRUE(boxes.value.visible && boxes.name.visible);
            EXPECT_FALSE(boxes.name.italic);
        }
        EXPECT_EQ(table.MaxId, 2);
        EXPECT_EQ(table.LocationCount, 2);
        EXPECT_EQ(view.changes, 2);
    }
}

TEST_F(ScreenLayoutTest, AddedLocationIsScannedAndItsCheckBoxFollowsScanningBox)
{
    // There is no unload between passes, so the second pass checks the second location added.
    for (int scanning : {0, 1}) {
        options.ScanningBox = scanning;
        const int n = *layout.addLocation();
        EXPECT_TRUE(layout.location(n).check.checked);
        EXPECT_EQ(layout.location(n).check.visible, scanning == 1);
    }
}

TEST_F(ScreenLayoutTest, AddLocationStepsOffAValueBoxStandingExactlyThere)
{
    layout.addLocation();
    layout.addLocation();
    // Where location 3 would land.
    layout.location(1).value.top = 1909;
    // This value box stands where location 3 would land, so location 3 steps one grid unit down
    // and right to (2097, 4748). Its name keeps the -1680 offset from location 2, giving left
    // 3068.
    layout.location(1).value.left = 4560;
    EXPECT_EQ(layout.addLocation(), 3);
    EXPECT_EQ(layout.location(3).value.top, 2097);
    EXPECT_EQ(layout.location(3).value.left, 4748);
    // The name box keeps location 2's offset from its value box; no name box stands there.
    EXPECT_EQ(layout.location(3).name.top, 2097);
    EXPECT_EQ(layout.location(3).name.left, 3068);
}

TEST_F(ScreenLayoutTest, AddLocationOnAFullScreenChangesNothing)
{
    // The limit is read from MaxId: at 512 nothing is added, while 511 still allows 512 even
    // though LocationCount is already 500.
    table.MaxId = 512;
    table.LocationCount = 500;
    EXPECT_FALSE(layout.addLocation());
    EXPECT_EQ(table.MaxId, 512);
    EXPECT_EQ(table.LocationCount, 500);
    EXPECT_EQ(view.changes, 0);
    table.MaxId = 511;
    EXPECT_EQ(layout.addLocation(), 512);
}

TEST_F(ScreenLayoutTest, AddTextStacksLabelsBelowEachOther)
{
    // New labels take the screen colour as their background, stack 300 twips apart from top 1500,
    // and each addText marks the screen once.
    layout.setScreenColour(0x00AA00);
    EXPECT_EQ(layout.addText(), std::optional<int>(1));
    EXPECT_EQ(layout.addText(), std::optional<int>(2));
    EXPECT_EQ(layout.NumTextLabels(), 2);
    const TextLabel& first = layout.label(1);
    EXPECT_EQ(first.top, 1500);
    EXPECT_EQ(first.left, 7080);
    EXPECT_EQ(first.caption, QStringLiteral("Textual Information"));
    EXPECT_EQ(first.backColour, 0x00AA00);
    EXPECT_EQ(first.textColour, 0xC0C0C0);
    EXPECT_EQ(first.font, (FontChoice{QStringLiteral("Arial"), 9.75, true, false, false, false}));
    EXPECT_TRUE(first.visible);
    EXPECT_EQ(layout.label(2).top, 1800);
    EXPECT_EQ(layout.label(2).left, 7080);
    EXPECT_FALSE(layout.label(0).visible);
    EXPECT_EQ(view.changes, 2);
}

TEST_F(ScreenLayoutTest, UnloadObjectsKeepsOnlyTheTemplates)
{
    layout.addLocation();
    layout.addText();
    // After the unload the next location starts again at the first location's slot, with value top
    // 1137.
    layout.unloadObjects();
    EXPECT_EQ(table.MaxId, 0);
    EXPECT_EQ(table.LocationCount, 0);
    EXPECT_EQ(layout.NumTextLabels(), 0);
    EXPECT_FALSE(layout.location(1).created);
    EXPECT_TRUE(layout.location(0).created);
    EXPECT_EQ(layout.location(0).name.left, 2880);
    EXPECT_EQ(layout.addLocation(), 1);
    EXPECT_EQ(layout.location(1).value.top, 1137);
}

} // namespace
