/*
 * Keeps the place and visibility of every sniff location's name, ID and value boxes, with location
 * 0 at the design positions after reset. AddSniffLocation places each new location one row below
 * the previous value box, or at the top of a new column, and nudges each box off any box standing
 * on the very same spot. Moving a location needs calls in order: RAM_TEXT_MouseDown records the
 * location and the grab point, beginDrag hides it, and Form_DragDrop or dropElsewhere shows it
 * again at the new or the old place.
 */
#include "service/sniff_layout.h"

#include <cmath>

namespace {

// The button code that RAM_TEXT_MouseDown is given for the left mouse button.
constexpr int kLeftButton = 1;

} // namespace

SniffLayout::SniffLayout()
{
    reset();
}

void SniffLayout::reset()
{
    SniffLocationBoxes first;
    first.name = kDesignName;
    first.id = kDesignId;
    first.value = kDesignValue;
    first.nameText = QStringLiteral("Name 1");
    first.idText = QStringLiteral("ID 1");
    first.valueText = QStringLiteral("Value 1");
    // Every location but 0 is discarded, so location 0 exists after every reset.
    m_boxes.assign(1, first);
    m_column = 0;
    CurrentSniffIndex = 0;
    DragX = 0;
    DragY = 0;
    m_leftPressed = false;
    m_dragged.reset();
}

int SniffLayout::AddSniffLocation()
{
    // Copies: the vector may move when it grows.
    const SniffBox firstName = m_boxes.front().name;
    const SniffBox firstId = m_boxes.front().id;
    const SniffBox firstValue = m_boxes.front().value;
    // The previous last location's value box, taken before the push, decides where the new row
    // goes.
    const SniffBox last = m_boxes.back().value;

    // The new boxes start as hidden copies of location 0's, at its place; the overlap walk
    // below also passes them.
    SniffLocationBoxes added;
    added.name = firstName;
    added.id = firstId;
    added.value = firstValue;
    added.name.visible = added.id.visible = added.value.visible = false;
    m_boxes.push_back(added);
    const int index = static_cast<int>(m_boxes.size()) - 1;
    SniffLocationBoxes& boxes = m_boxes.back();

    float top = 0;
    float left = 0;
    // Once the last value box lies below kColumnBottom, a new column begins at location 0's top,
    // kColumnWidth further right for each column opened so far.
    if (last.top > kColumnBottom) {
        ++m_column;
        top = firstValue.top;
        left = firstValue.left + static_cast<float>(m_column) * kColumnWidth;
    } else {
        // Otherwise the new row is one value-box height plus kRowGap below the previous one.
        top = last.top + boxes.value.height + kRowGap;
        left = last.left;
    }
    AvoidOverlapValue(top, left);
    boxes.value.top = top;
    boxes.value.left = left;
    boxes.value.visible = true;

    top = boxes.value.top;
    // The ID box keeps location 0's horizontal distance from its value box.
    left = boxes.value.left - firstValue.left + firstId.left;
    AvoidOverlapID(top, left);
    boxes.id.top = top;
    boxes.id.left = left;
    boxes.id.visible = true;

    top = boxes.id.top;
    // The name box likewise keeps location 0's distance from its ID box.
    left = boxes.id.left - firstId.left + firstName.left;
    AvoidOverlapText(top, left);
    boxes.name.top = top;
    boxes.name.left = left;
    boxes.name.visible = true;
    return index;
}

void SniffLayout::avoidOverlap(SniffBox SniffLocationBoxes::*box, float& top, float& left) const
{
    // One pass in index order: a shift can land on a box of a lower index without a second
    // look, as the placement always did.
    for (const SniffLocationBoxes& boxes : m_boxes) {
        const SniffBox& other = boxes.*box;
        // Only an exact match of both coordinates counts, and it moves the box diagonally by
        // kOverlapShift.
        if (top == other.top && left == other.left) {
            top += kOverlapShift;
            left += kOverlapShift;
        }
    }
}

void SniffLayout::AvoidOverlapValue(float& top, float& left) const
{
    avoidOverlap(&SniffLocationBoxes::value, top, left);
}

void SniffLayout::AvoidOverlapID(float& top, float& left) const
{
    avoidOverlap(&SniffLocationBoxes::id, top, left);
}

void SniffLayout::AvoidOverlapText(float& top, float& left) const
{
    avoidOverlap(&SniffLocationBoxes::name, top, left);
}

void SniffLayout::RAM_TEXT_MouseDown(int index, int button, float x, float y)
{
    // A press on an unknown location is ignored and leaves the current index as it was.
    if (!exists(index)) {
        return;
    }
    CurrentSniffIndex = static_cast<int16_t>(index);
    // A press with any other button clears the flag, so no drag can begin from it.
    m_leftPressed = button == kLeftButton;
    if (m_leftPressed) {
        DragX = x;
        DragY = y;
    }
}

bool SniffLayout::beginDrag()
{
    // A drag begins at most once per left press and never while another is under way.
    if (!m_leftPressed || m_dragged || !exists(CurrentSniffIndex)) {
        return false;
    }
    // Clearing the flag makes a second beginDrag from the same press fail.
    m_leftPressed = false;
    m_dragged = CurrentSniffIndex;
    setVisible(CurrentSniffIndex, false);
    return true;
}

void SniffLayout::Form_DragDrop(float x, float y)
{
    if (!m_dragged) {
        return;
    }
    const int index = *m_dragged;
    m_dragged.reset();
    SniffLocationBoxes& boxes = m_boxes.at(static_cast<size_t>(index));
    // The drop point minus the grab offset and kDropBorder gives the new top left of the name box.
    const float left = x - DragX - kDropBorder;
    const float top = y - DragY - kDropBorder;
    // A drop close to where the name box stands leaves it there; the other two boxes line up
    // with the drop point all the same.
    if (std::abs(boxes.name.left - left) > kDropSlack || std::abs(boxes.name.top - top) > kDropSlack) {
        boxes.name.left = left;
        boxes.name.top = top;
    }
    // The ID and value boxes follow the drop point at fixed offsets, even when the name box stayed
    // in place.
    boxes.id.left = left + kDropIdOffset;
    boxes.id.top = top;
    boxes.value.left = left + kDropValueOffset;
    boxes.value.top = top;
    setVisible(index, true);
}

void SniffLayout::dropElsewhere()
{
    if (!m_dragged) {
        return;
    }
    const int index = *m_dragged;
    m_dragged.reset();
    // A drop outside the window shows the location again at its old place.
    setVisible(index, true);
}

void SniffLayout::hideLocation(int index)
{
    // Location 0 is never hidden.
    if (index <= 0 || !exists(index)) {
        return;
    }
    // Hiding the dragged location ends the drag, so a later drop finds nothing to place.
    if (m_dragged == index) {
        m_dragged.reset();
    }
    setVisible(index, false);
}

void SniffLayout::setVisible(int index, bool visible)
{
    SniffLocationBoxes& boxes = m_boxes.at(static_cast<size_t>(index));
    boxes.name.visible = visible;
    boxes.id.visible = visible;
    boxes.value.visible = visible;
}
