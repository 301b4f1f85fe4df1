/*
 * Keeps the monitor screen's controls as plain numbers: a fixed-size vector of location boxes and
 * a growing vector of text labels, each with a hidden template at index 0 from which new entries
 * are copied. Mouse and toolbar handlers change geometry, visibility, fonts and colours here, and
 * most call the view's markScreenChanged so the window can offer the screen for saving. A drag
 * starts with beginDrag, which hides the control and records it in m_dragged, and ends with
 * dropOnBackground or dropElsewhere, each of which shows it again and clears the record. New
 * positions are first snapped to the grid and then stepped off boxes already standing there.
 */
#include "monitor/screen_layout.h"

#include "model/location_table.h"
#include "model/options.h"
#include "monitor/screen_file.h"
#include "platform/conversions.h"
#include "platform/prompts.h"

#include <cmath>

namespace {

// Rounds to the nearest multiple of kGridTwips, ties to the even multiple: 282 is 1.5 grid steps
// and becomes 376, and 470 (2.5 steps) also becomes 376.
float snapped(float coordinate)
{
    return static_cast<float>(roundHalfEven(static_cast<double>(coordinate) / kGridTwips) * kGridTwips);
}

// Steps the position 188 twips right and down each time it stands exactly on one of the boxes,
// visiting the boxes in index order once.
template <typename BoxOf> void avoidOverlap(float& top, float& left, int count, BoxOf boxOf)
{
    for (int i = 0; i < count; ++i) {
        const BoxGeometry& box = boxOf(i);
        // The test is exact float equality, so only a box at precisely this position counts. A
        // step may land on a box with a higher index, which is then tested against the new
        // position, but boxes with lower indexes are not looked at again.
        if (box.top == top && box.left == left) {
            top += kGridTwips;
            left += kGridTwips;
        }
    }
}

} // namespace

// Every location slot starts default-constructed, with created false, and the label vector holds
// only the template label.
ScreenLayout::ScreenLayout(LocationTable& table, const Options& options, ScreenEditView& view)
    : m_table(table)
    , m_options(options)
    , m_view(view)
    , m_locations(kLocationTableSize)
    , m_labels(1, templateLabel())
{
    // Slot 0 holds the template that createLocation copies, so new boxes get its sizes and the
    // check box's offset from the name box.
    m_locations[0] = templateBoxes();
}

LocationBoxes ScreenLayout::templateBoxes()
{
    LocationBoxes boxes;
    boxes.created = true;
    boxes.name.left = 2880;
    boxes.name.top = 751;
    boxes.name.width = 1695;
    boxes.name.height = 376;
    boxes.name.text = QStringLiteral("Name");
    boxes.value.left = 4560;
    boxes.value.top = 751;
    boxes.value.width = 1095;
    boxes.value.height = 376;
    boxes.value.text = QStringLiteral("Name");
    boxes.check.left = 2640;
    boxes.check.top = 840;
    boxes.check.width = 200;
    boxes.check.height = 240;
    return boxes;
}

TextLabel ScreenLayout::templateLabel()
{
    TextLabel label;
    label.left = 7080;
    label.top = 1200;
    label.width = 2145;
    label.height = 270;
    label.caption = kTextLabelCaption;
    label.font.name = QStringLiteral("Arial");
    label.font.size = 9.75;
    label.font.bold = true;
    label.textColour = 0xC0C0C0;
    label.backColour = 0xFF0000;
    return label;
}

// The at() lookup throws std::out_of_range for an index outside the vector instead of reading past
// it.
LocationBoxes& ScreenLayout::location(int i)
{
    return m_locations.at(static_cast<size_t>(i));
}

const LocationBoxes& ScreenLayout::location(int i) const
{
    return m_locations.at(static_cast<size_t>(i));
}

TextLabel& ScreenLayout::label(int j)
{
    return m_labels.at(static_cast<size_t>(j));
}

const TextLabel& ScreenLayout::label(int j) const
{
    return m_labels.at(static_cast<size_t>(j));
}

int16_t ScreenLayout::maxId() const
{
    return m_table.MaxId;
}

int16_t ScreenLayout::locationCount() const
{
    return m_table.LocationCount;
}

// Overwrites whatever slot i held. The copy keeps the template's created flag, so slot i counts as
// created, but all three controls stay hidden until a caller places them.
LocationBoxes& ScreenLayout::createLocation(int i)
{
    LocationBoxes& boxes = location(i);
    boxes = m_locations[0];
    boxes.name.visible = false;
    boxes.value.visible = false;
    boxes.check.visible = false;
    return boxes;
}

// push_back may reallocate, so references to other labels taken before this call must not be used
// afterwards.
TextLabel& ScreenLayout::createLabel()
{
    TextLabel label = m_labels[0];
    label.visible = false;
    label.backColour = m_screenColour;
    m_labels.push_back(label);
    return m_labels.back();
}

// Needs i of at least 1. For i = 1 the template's check box is 240 twips left of its name box, so
// a name box at left 2820 gets its check box at 2580, 50 twips below the name's top.
void ScreenLayout::placeScanBoxBesideName(int i)
{
    LocationBoxes& boxes = location(i);
    const LocationBoxes& before = location(i - 1);
    boxes.check.top = boxes.name.top + 50;
    boxes.check.left = boxes.name.left - before.name.left + before.check.left;
}

// Every slot above 0 returns to its default, with created false, and any drag under way is
// forgotten.
void ScreenLayout::unloadObjects()
{
    for (size_t i = 1; i < m_locations.size(); ++i) {
        m_locations[i] = LocationBoxes{};
    }
    m_labels.resize(1);
    m_table.MaxId = 0;
    m_table.LocationCount = 0;
    m_dragged.reset();
    DragIndex = 0;
}

// Leaves the position untouched when the grid option is 0.
void ScreenLayout::SnapToGrid(float& top, float& left) const
{
    if (m_options.chkGridOn == 0) {
        return;
    }
    top = snapped(top);
    left = snapped(left);
}

void ScreenLayout::AvoidValueBoxOverlap(float& top, float& left) const
{
    // Tests indexes 0 to MaxId − 1, the template included. In addLocation MaxId has already been
    // raised to the new index, so the new box is never tested against itself.
    avoidOverlap(top, left, m_table.MaxId, [this](int i) -> const BoxGeometry& { return location(i).value; });
}

void ScreenLayout::AvoidNameBoxOverlap(float& top, float& left) const
{
    avoidOverlap(top, left, m_table.MaxId, [this](int i) -> const BoxGeometry& { return location(i).name; });
}

// A TextLabel control, and any kind not matched above, is looked up among the labels. The caller
// receives only the shared BoxGeometry part.
BoxGeometry& ScreenLayout::geometry(ControlRef control)
{
    switch (control.kind) {
    case ControlKind::NameBox:
        return location(control.index).name;
    case ControlKind::ValueBox:
        return location(control.index).value;
    case ControlKind::TextLabel:
        break;
    }
    return label(control.index);
}

// DragX and DragY are the grab point inside the control, which dropOnBackground subtracts.
// Dragging a name box also hides its value and check boxes, and DragIndex remembers it so the drop
// can bring them along.
void ScreenLayout::beginDrag(ControlRef control, float x, float y)
{
    DragX = x;
    DragY = y;
    if (control.kind == ControlKind::NameBox) {
        LocationBoxes& boxes = location(control.index);
        boxes.check.visible = false;
        boxes.value.visible = false;
        DragIndex = static_cast<int16_t>(control.index);
    }
    geometry(control).visible = false;
    m_dragged = control;
}

bool ScreenLayout::dropOnBackground(float x, float y)
{
    if (!m_dragged) {
        return false;
    }
    const ControlRef control = *m_dragged;
    BoxGeometry& box = geometry(control);
    // The grab offset and the border are subtracted: a drop at x 3000 of a box grabbed 200 twips
    // inside gives left 2770.
    float left = x - DragX - kDropBorderTwips;
    float top = y - DragY - kDropBorderTwips;
    // A move of at most 50 twips on both axes leaves the box where it was, unsnapped and
    // unchanged.
    const bool moves = std::abs(box.left - left) > kDropSlackTwips || std::abs(box.top - top) > kDropSlackTwips;
    if (moves) {
        SnapToGrid(top, left);
        box.left = left;
        box.top = top;
        m_view.markScreenChanged();
    }
    box.visible = true;
    // Re-places the value and check boxes after a name-box drop, whether or not the name box
    // moved.
    if (control.kind == ControlKind::NameBox && control.index == DragIndex) {
        followNameBox(control.index);
    }
    m_dragged.reset();
    return moves;
}

// The value box goes right after the name box and the check box just left of it, whatever
// offset the value box had before.
void ScreenLayout::followNameBox(int i)
{
    LocationBoxes& boxes = location(i);
    boxes.check.top = boxes.name.top + 50;
    // A 200-wide check box beside a name box at left 2820 goes to 2570, 50 twips clear of the
    // name.
    boxes.check.left = boxes.name.left - boxes.check.width - 50;
    boxes.check.visible = m_options.ScanningBox != 0;
    boxes.value.top = boxes.name.top;
    boxes.value.left = boxes.name.left + boxes.name.width;
    boxes.value.visible = true;
    DragIndex = 0;
}

// The control keeps its position and only becomes visible again, together with the companions that
// beginDrag hid for a name box.
void ScreenLayout::dropElsewhere()
{
    if (!m_dragged) {
        return;
    }
    const ControlRef control = *m_dragged;
    geometry(control).visible = true;
    if (control.kind == ControlKind::NameBox) {
        LocationBoxes& boxes = location(control.index);
        boxes.value.visible = true;
        boxes.check.visible = m_options.ScanningBox != 0;
    }
    DragIndex = 0;
    m_dragged.reset();
}

// The button argument is ignored, so any button with Shift alone toggles.
void ScreenLayout::RAM_LOC_VAL_MouseDown(int i, int, int shift)
{
    if (shift == kShiftAlone) {
        toggleValueBoxSize(i);
    }
}

// A box at the template height grows to twice the height and width with four times the font size,
// for example 376 to 752. A box of any other height returns to the template size and font.
void ScreenLayout::toggleValueBoxSize(int i)
{
    const ValueBox& model = location(0).value;
    ValueBox& box = location(i).value;
    if (box.height == model.height) {
        box.height = 2 * model.height;
        box.width = 2 * model.width;
        box.fontSize = 4 * model.fontSize;
    } else {
        box.fontSize = model.fontSize;
        box.height = model.height;
        box.width = model.width;
    }
}

// The screen is marked changed before the button is checked, so even a button that does nothing
// here marks it. A Shift value other than 0 or kShiftAlone with the right button changes nothing.
bool ScreenLayout::lbl_TextInfo_MouseDown(int j, int button, int shift, FileDialogs& dialogs)
{
    m_view.markScreenChanged();
    if (button == kLeftButton) {
        return true;
    }
    if (button != kRightButton) {
        return false;
    }
    TextLabel& text = label(j);
    if (shift == 0) {
        if (const std::optional<FontChoice> font = dialogs.chooseFont(text.font)) {
            text.font.name = font->name;
            text.font.size = font->size;
            text.font.bold = font->bold;
            text.font.italic = font->italic;
        }
    } else if (shift == kShiftAlone) {
        if (const std::optional<uint32_t> colour = dialogs.chooseColor(static_cast<uint32_t>(text.textColour))) {
            text.textColour = static_cast<int32_t>(*colour);
        }
    }
    return false;
}

// The screen is marked changed even when the prompt is then cancelled.
void ScreenLayout::lbl_TextInfo_DblClick(int j, Prompts& prompts)
{
    m_view.markScreenChanged();
    TextLabel& text = label(j);
    const std::optional<QString> answer =
        prompts.input(QStringLiteral("Enter text to be displayed"), QStringLiteral("Text Information"), text.caption);
    // Cancel keeps the label as it was; only an answer that comes out empty removes it.
    if (!answer) {
        return;
    }
    if (const std::optional<QString> caption = labelCaption(*answer)) {
        text.caption = *caption;
    } else {
        text.visible = false;
    }
}

// For example, an answer of `  say "hi"  ` becomes "say  hi", while an answer holding only quotes
// and blanks gives nothing.
std::optional<QString> ScreenLayout::labelCaption(const QString& answer)
{
    QString caption = answer;
    caption.replace(u'"', u' ');
    caption = trimBlanks(caption);
    if (caption.isEmpty()) {
        return std::nullopt;
    }
    return caption;
}

void ScreenLayout::Form_MouseDown(int button, FileDialogs& dialogs)
{
    if (button != kRightButton) {
        return;
    }
    const std::optional<uint32_t> colour = dialogs.chooseColor(static_cast<uint32_t>(m_screenColour));
    if (!colour) {
        return;
    }
    m_screenColour = static_cast<int32_t>(*colour);
    // The template label is recoloured too. Each new label also takes the screen colour in
    // createLabel.
    for (TextLabel& text : m_labels) {
        text.backColour = m_screenColour;
    }
    // The colour is saved in the screen file, so the change must be offered for saving.
    m_view.markScreenChanged();
}

// Bit 1 is kept and bit 0 is set only when unchecked: 3 with checked gives 2, and 0 with unchecked
// gives 1.
uint8_t ScreenLayout::scanControlAfterClick(uint8_t scanControl, bool checked)
{
    return static_cast<uint8_t>((scanControl & 2) | (checked ? 0 : 1));
}

void ScreenLayout::RAM_LOC_CHECK_Click(int i, bool checked)
{
    LocationRecord& record = m_table[i];
    record.ScanControl = scanControlAfterClick(record.ScanControl, checked);
    LocationBoxes& boxes = location(i);
    boxes.check.checked = checked;
    // The name turns italic whenever any scan-control bit is set, so a kept bit 1 leaves it italic
    // even while checked.
    boxes.name.italic = record.ScanControl != 0;
    // ScanControl is saved in the screen file, so the change must be offered for saving.
    m_view.markScreenChanged();
}

// New indexes run from 1 to kLocationTableSize − 1. The reference to the previous slot stays valid
// because m_locations never changes size.
std::optional<int> ScreenLayout::addLocation()
{
    if (m_table.MaxId >= kLocationTableSize - 1) {
        return std::nullopt;
    }
    m_view.markScreenChanged();
    ++m_table.MaxId;
    ++m_table.LocationCount;
    const int n = m_table.MaxId;
    const LocationBoxes& before = location(n - 1);
    LocationBoxes& boxes = createLocation(n);

    // The value box is placed first because the name box is positioned from its final place. For n
    // = 1: top 751 + 376 + 10 = 1137 snaps to 1128 and left 4560 snaps to 4512. The name box's
    // left is then 4512 − 4560 + 2880 = 2832, which snaps to 2820.
    placeNewBox(boxes.value, before.value.top + boxes.value.height + 10, before.value.left,
        &ScreenLayout::AvoidValueBoxOverlap);
    boxes.value.text = QStringLiteral("Value ") + QString::number(n - 1);
    // The name keeps the previous location's offset from its value box.
    placeNewBox(boxes.name, boxes.value.top, boxes.value.left - before.value.left + before.name.left,
        &ScreenLayout::AvoidNameBoxOverlap);
    boxes.name.text = QStringLiteral("Name ") + QString::number(n - 1);

    placeScanBoxBesideName(n);
    boxes.check.visible = m_options.ScanningBox != 0;
    boxes.check.checked = true;

    boxes.value.backColour = kNewBoxColour;
    boxes.name.backColour = kNewBoxColour;
    return n;
}

// Snapping comes before the overlap steps, and each step is one grid unit, so a snapped position
// stays on the grid.
void ScreenLayout::placeNewBox(BoxGeometry& box, float top, float left, AvoidOverlap avoid) const
{
    SnapToGrid(top, left);
    (this->*avoid)(top, left);
    box.top = top;
    box.left = left;
    box.visible = true;
}

// NumTextLabels excludes the template, so the first label added returns index 1.
std::optional<int> ScreenLayout::addText()
{
    if (NumTextLabels() >= kMaxScreenLabels) {
        return std::nullopt;
    }
    m_view.markScreenChanged();
    // Copied by value because createLabel's push_back may reallocate and invalidate a reference to
    // the last label.
    const TextLabel before = m_labels.back();
    TextLabel& text = createLabel();
    text.top = before.top + 300;
    text.left = before.left;
    text.visible = true;
    text.caption = kTextLabelCaption;
    return NumTextLabels();
}
