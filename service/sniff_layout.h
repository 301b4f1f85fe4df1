#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Where a box stands on the sniffer window, in twips, and whether it is shown.
struct SniffBox
{
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    bool visible = true;
    bool operator==(const SniffBox&) const = default;
};

// The three boxes of one sniff location (name, data ID, value) and what they show: texts, the
// background colour of the location's direction (0x00BBGGRR; none keeps the design look) and
// whether the value box is enabled (the box updated last is greyed).
struct SniffLocationBoxes
{
    SniffBox name;
    SniffBox id;
    SniffBox value;
    QString nameText;
    QString idText;
    QString valueText;
    std::optional<int32_t> colour;
    bool valueEnabled = true;
};

// The sniffer window's surface in twips: the boxes of every sniff location, where a new
// location's boxes go (columns of 21 rows, a new column 4000 twips to the right, a box never
// laid exactly on another), and the drag of a location by its name box. Owned by the capture
// engine; the window shows what it holds.
class SniffLayout
{
public:
    // The client area of the window and the design places of location 0's boxes.
    static constexpr float kClientWidth = 14325;
    static constexpr float kClientHeight = 11790;
    static constexpr SniffBox kDesignName{120, 240, 1815, 375, true};
    static constexpr SniffBox kDesignId{1920, 240, 620, 375, true};
    static constexpr SniffBox kDesignValue{2520, 240, 975, 375, true};
    // A value box below this top starts the next column.
    static constexpr float kColumnBottom = 7800;
    static constexpr float kColumnWidth = 4000;
    static constexpr float kRowGap = 10;
    static constexpr float kOverlapShift = 188;
    // The name box's border, between its edge and the inside the grab point counts from.
    static constexpr float kDropBorder = 30;
    static constexpr float kDropSlack = 50;
    // Where the ID and the value box go right of a dropped name box.
    static constexpr float kDropIdOffset = 1800;
    static constexpr float kDropValueOffset = 2400;

    SniffLayout();

    // Location 0 only, at its design place with its design texts; the column count back to 0.
    void reset();

    // The highest location index whose boxes exist.
    int16_t SniffLocationCount() const { return static_cast<int16_t>(m_boxes.size() - 1); }
    int16_t SniffColumn() const { return m_column; }
    bool exists(int index) const { return index >= 0 && index < static_cast<int>(m_boxes.size()); }
    const SniffLocationBoxes& boxes(int index) const { return m_boxes.at(static_cast<size_t>(index)); }
    SniffLocationBoxes& boxes(int index) { return m_boxes.at(static_cast<size_t>(index)); }

    // Creates the boxes of location SniffLocationCount + 1 (as copies of location 0's) and
    // places them below the last value box, or at the top of a new column; returns the index.
    int AddSniffLocation();
    // Shift a planned top and left 188 twips right and down for every box of the kind, in
    // index order, that stands exactly there.
    void AvoidOverlapValue(float& top, float& left) const;
    void AvoidOverlapID(float& top, float& left) const;
    void AvoidOverlapText(float& top, float& left) const;

    // A press on a name box (button 1 left, 2 right, 4 middle; x and y inside its border, in
    // twips): the location becomes the current one; the left button's grab point is kept.
    void RAM_TEXT_MouseDown(int index, int button, float x, float y);
    // The drag of the current location begins: its three boxes are hidden. False when the
    // last press was not a left press on an existing location.
    bool beginDrag();
    std::optional<int> dragged() const { return m_dragged; }
    // The dragged location is dropped on the window's own surface at x, y (twips).
    void Form_DragDrop(float x, float y);
    // The dragged location is dropped anywhere else: its boxes show again where they were.
    void dropElsewhere();
    // Hides a location's boxes for good (location 0 cannot be hidden).
    void hideLocation(int index);

    int16_t CurrentSniffIndex = 0;
    float DragX = 0;
    float DragY = 0;

private:
    void avoidOverlap(SniffBox SniffLocationBoxes::*box, float& top, float& left) const;
    void setVisible(int index, bool visible);

    std::vector<SniffLocationBoxes> m_boxes;
    int16_t m_column = 0;
    bool m_leftPressed = false;
    std::optional<int> m_dragged;
};
