/*
 * Tests for SniffLayout, which places each sniff location's name, ID and value boxes in twips.
 * Locations go in rows down a column and then into further columns. A location can be dragged and
 * dropped, and new name boxes are shifted off dragged ones. dragTo() combines mouse-down,
 * beginDrag and Form_DragDrop in the order the layout needs.
 */
#include "service/sniff_layout.h"

#include <gtest/gtest.h>

namespace {

// Positions are compared exactly, and the box must be visible.
void expectAt(const SniffBox& box, float left, float top)
{
    EXPECT_EQ(box.left, left);
    EXPECT_EQ(box.top, top);
    EXPECT_TRUE(box.visible);
}

// Drags location `index` by a grab point at the inside corner of its name box and drops it so
// that the name box's planned left and top are `left` and `top`.
void dragTo(SniffLayout& layout, int index, float left, float top)
{
    // Button 1 with a grab point of (0, 0) makes the drop point, minus kDropBorder, equal the name
    // box's planned left and top.
    layout.RAM_TEXT_MouseDown(index, 1, 0, 0);
    ASSERT_TRUE(layout.beginDrag());
    layout.Form_DragDrop(left + SniffLayout::kDropBorder, top + SniffLayout::kDropBorder);
}

TEST(SniffLayoutTest, LocationZeroStandsAtItsDesignPlace)
{
    const SniffLayout layout;
    EXPECT_EQ(layout.SniffLocationCount(), 0);
    // Location 0 starts at its design place with design texts, and the count starts at 0.
    expectAt(layout.boxes(0).name, 120, 240);
    expectAt(layout.boxes(0).id, 1920, 240);
    expectAt(layout.boxes(0).value, 2520, 240);
    EXPECT_EQ(layout.boxes(0).value.width, 975);
    EXPECT_EQ(layout.boxes(0).value.height, 375);
    EXPECT_EQ(layout.boxes(0).nameText, QStringLiteral("Name 1"));
    EXPECT_EQ(layout.boxes(0).idText, QStringLiteral("ID 1"));
    EXPECT_EQ(layout.boxes(0).valueText, QStringLiteral("Value 1"));
}

TEST(SniffLayoutTest, TheSecondLocationGoes385TwipsBelowTheFirst)
{
    SniffLayout layout;
    EXPECT_EQ(layout.AddSniffLocation(), 1);
    // The row step is 625 - 240 = 385 twips; the boxes keep their column offsets 120, 1920 and
    // 2520.
    expectAt(layout.boxes(1).value, 2520, 625);
    expectAt(layout.boxes(1).id, 1920, 625);
    expectAt(layout.boxes(1).name, 120, 625);
    EXPECT_EQ(layout.boxes(1).name.width, 1815);
}

TEST(SniffLayoutTest, TheTwentySecondLocationOpensTheNextColumn)
{
    SniffLayout layout;
    for (int i = 1; i <= 20; ++i) {
        layout.AddSniffLocation();
    }
    // Location 20 is at 240 + 20 * 385 = 7940, the last row of column 0.
    expectAt(layout.boxes(20).value, 2520, 7940);
    EXPECT_EQ(layout.SniffColumn(), 0);
    EXPECT_EQ(layout.AddSniffLocation(), 21);
    EXPECT_EQ(layout.SniffColumn(), 1);
    // The next column starts 4000 twips to the right: 2520 becomes 6520, and the top goes back to
    // 240.
    expectAt(layout.boxes(21).value, 6520, 240);
    expectAt(layout.boxes(21).id, 5920, 240);
    expectAt(layout.boxes(21).name, 4120, 240);
    layout.AddSniffLocation();
    expectAt(layout.boxes(22).value, 6520, 625);
}

TEST(SniffLayoutTest, ADropCloseByLeavesTheNameBoxAndLinesUpTheOthersWithTheDropPoint)
{
    SniffLayout layout;
    layout.AddSniffLocation();
    // Dropped 40 twips to the right of where it stands.
    dragTo(layout, 1, 160, 625);
    // A drop 40 twips off leaves the name box and moves the ID and value boxes by 40 (1920 to
    // 1960).
    expectAt(layout.boxes(1).name, 120, 625);
    expectAt(layout.boxes(1).id, 1960, 625);
    expectAt(layout.boxes(1).value, 2560, 625);
    // 60 twips away it moves.
    dragTo(layout, 1, 180, 625);
    // A drop 60 twips off moves the name box too.
    expectAt(layout.boxes(1).name, 180, 625);
}

TEST(SniffLayoutTest, ANewNameBoxPlannedOnADraggedOneShifts188WithoutItsOtherBoxes)
{
    SniffLayout layout;
    layout.AddSniffLocation();
    layout.AddSniffLocation();
    // Location 1's name box goes exactly where location 3's is planned (below location 2),
    // then a drop 40 twips away moves its other two boxes aside.
    dragTo(layout, 1, 120, 1395);
    dragTo(layout, 1, 160, 1395);
    expectAt(layout.boxes(1).name, 120, 1395);
    expectAt(layout.boxes(1).value, 2560, 1395);
    EXPECT_EQ(layout.AddSniffLocation(), 3);
    expectAt(layout.boxes(3).value, 2520, 1395);
    expectAt(layout.boxes(3).id, 1920, 1395);
    // Only the name box shifts by 188 on each axis, to 308 and 1583; the ID and value boxes stay
    // planned.
    expectAt(layout.boxes(3).name, 120 + 188, 1395 + 188);
}

TEST(SniffLayoutTest, TheOverlapWalkGoesOnceInIndexOrder)
{
    SniffLayout layout;
    layout.AddSniffLocation();
    layout.AddSniffLocation();
    dragTo(layout, 1, 1000, 5188);
    dragTo(layout, 2, 1000, 5000);
    // Location 2 shifts the point onto location 1, which the walk has passed.
    float top = 5000;
    float left = 1000;
    // The point matches location 2 and shifts to 1188 and 5188, which is where location 1 stands.
    // Location 1 was visited earlier in the walk, so no second shift happens.
    layout.AvoidOverlapText(top, left);
    EXPECT_EQ(top, 5188);
    EXPECT_EQ(left, 1188);
    // The other way round both shift it.
    dragTo(layout, 1, 1000, 5000);
    dragTo(layout, 2, 1188, 5188);
    top = 5000;
    left = 1000;
    // Location 1 shifts the point first and location 2 then matches it, so the shifts add up to
    // 376.
    layout.AvoidOverlapText(top, left);
    EXPECT_EQ(top, 5376);
    EXPECT_EQ(left, 1376);
}

TEST(SniffLayoutTest, ADraggedLocationIsHiddenAndADropElsewhereShowsItWhereItWas)
{
    SniffLayout layout;
    layout.AddSniffLocation();
    // Button 1 records the index and the grab point.
    layout.RAM_TEXT_MouseDown(1, 1, 100, 50);
    EXPECT_EQ(layout.CurrentSniffIndex, 1);
    EXPECT_EQ(layout.DragX, 100);
    EXPECT_EQ(layout.DragY, 50);
    ASSERT_TRUE(layout.beginDrag());
    EXPECT_EQ(layout.dragged(), 1);
    EXPECT_FALSE(layout.boxes(1).name.visible || layout.boxes(1).id.visible || layout.boxes(1).value.visible);
    // The location reappears at the place it had before the drag.
    layout.dropElsewhere();
    EXPECT_FALSE(layout.dragged().has_value());
    expectAt(layout.boxes(1).name, 120, 625);
    expectAt(layout.boxes(1).id, 1920, 625);
    expectAt(layout.boxes(1).value, 2520, 625);
}

TEST(SniffLayoutTest, OnlyALeftPressStartsADrag)
{
    SniffLayout layout;
    layout.AddSniffLocation();
    // Any other button still selects the location but starts no drag.
    layout.RAM_TEXT_MouseDown(1, 2, 10, 10);
    EXPECT_EQ(layout.CurrentSniffIndex, 1);
    EXPECT_FALSE(layout.beginDrag());
    EXPECT_TRUE(layout.boxes(1).name.visible);
}

TEST(SniffLayoutTest, HidingALocationLeavesLocationZero)
{
    SniffLayout layout;
    layout.AddSniffLocation();
    // Location 0 ignores hiding; other locations hide all three boxes.
    layout.hideLocation(0);
    EXPECT_TRUE(layout.boxes(0).name.visible);
    layout.hideLocation(1);
    EXPECT_FALSE(layout.boxes(1).name.visible || layout.boxes(1).id.visible || layout.boxes(1).value.visible);
}

} // namespace
