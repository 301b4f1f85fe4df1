#pragma once

#include "model/colours.h"
#include "platform/file_dialogs.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct LocationTable;
struct Options;
class Prompts;

inline constexpr float kGridTwips = 188; // the screen grid
inline constexpr float kDropSlackTwips = 50; // a drop closer than this does not move a control
inline constexpr float kDropBorderTwips = 30; // the border between a box's edge and its inside

inline const QString kTextLabelCaption = QStringLiteral("Textual Information");
inline const QString kTextLabelToolTip = QStringLiteral(
    "Double Click for Edit, Right Mouse button for Font Change, Shift-Right Mouse button for color change");

// Mouse buttons and the modifier argument as the screen's handlers take them.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kShiftAlone = 1;

// Where a control stands on the screen, in twips from the top left of the window's client area.
struct BoxGeometry
{
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    bool visible = false;
};

// A location's name box: its text and tool tip are the location's alias and variable, as the
// screen file and the location dialog set them.
struct NameBox : BoxGeometry
{
    QString text;
    QString toolTip;
    bool italic = false;
    int32_t backColour = kSystemWindowColour;
};

// A location's value box; enlarged boxes have a larger font.
struct ValueBox : BoxGeometry
{
    QString text; // shown until the location is first polled
    QString toolTip;
    float fontSize = 8.25F;
    int32_t backColour = kSystemWindowColour;
};

// A location's scan check box: checked while the location is scanned.
struct ScanBox : BoxGeometry
{
    bool checked = true;
};

// A free text label on the screen.
struct TextLabel : BoxGeometry
{
    QString caption;
    FontChoice font;
    int32_t textColour = 0;
    int32_t backColour = 0;
};

// The three controls of one location. `created` is false for indexes the screen has not made.
struct LocationBoxes
{
    bool created = false;
    NameBox name;
    ValueBox value;
    ScanBox check;
};

// What screen edits do to the rest of the main window.
class ScreenEditView
{
public:
    virtual ~ScreenEditView() = default;
    // The screen now differs from its file: VSNChanged is set and the title shows it.
    virtual void markScreenChanged() = 0;
};

// The controls of the monitor screen as numbers: the location boxes (index 0 holds the hidden
// templates), the text labels (index 0 the hidden template label), the screen colour, and the
// drag under way. The main window owns it, forwards its mouse events to it and mirrors the
// geometry onto its widgets; the placement rules (grid, overlap, drops, the size toggle) and
// the toolbar's Add Location and Add Text live here so they are tested without a window.
class ScreenLayout
{
public:
    enum class ControlKind
    {
        NameBox,
        ValueBox,
        TextLabel,
    };
    struct ControlRef
    {
        ControlKind kind = ControlKind::NameBox;
        int index = 0;
        bool operator==(const ControlRef&) const = default;
    };

    ScreenLayout(LocationTable& table, const Options& options, ScreenEditView& view);

    static LocationBoxes templateBoxes();
    static TextLabel templateLabel();

    // Boxes of location i (0 to 512) and label j (0 to NumTextLabels); the index must exist.
    LocationBoxes& location(int i);
    const LocationBoxes& location(int i) const;
    TextLabel& label(int j);
    const TextLabel& label(int j) const;
    int16_t NumTextLabels() const { return static_cast<int16_t>(m_labels.size() - 1); }
    int16_t maxId() const;
    int16_t locationCount() const;
    int32_t screenColour() const { return m_screenColour; }
    void setScreenColour(int32_t colour) { m_screenColour = colour; }

    // Makes location i's boxes as copies of the templates (hidden until placed), or label
    // NumTextLabels + 1 as a copy of the template label with the screen colour behind it.
    LocationBoxes& createLocation(int i);
    TextLabel& createLabel();
    // Puts check box i beside its name box, keeping the offset that the check box before it
    // has from its own name box (for i = 1 the templates').
    void placeScanBoxBesideName(int i);
    // Removes every location's boxes and every label; the templates stay. MaxId,
    // LocationCount and NumTextLabels become 0.
    void unloadObjects();

    // Placement rules shared by the drops and Add Location.
    void SnapToGrid(float& top, float& left) const;
    void AvoidValueBoxOverlap(float& top, float& left) const;
    void AvoidNameBoxOverlap(float& top, float& left) const;

    // Drag and drop. x and y of beginDrag are the grab point inside the control, those of the
    // drop the point in the window, all in twips.
    void beginDrag(ControlRef control, float x, float y);
    std::optional<ControlRef> dragged() const { return m_dragged; }
    // Returns true when the control moved.
    bool dropOnBackground(float x, float y);
    void dropElsewhere();
    float DragX = 0;
    float DragY = 0;
    int16_t DragIndex = 0;

    // A press on value box i: Shift alone toggles its size.
    void RAM_LOC_VAL_MouseDown(int i, int button, int shift);
    void toggleValueBoxSize(int i);

    // A press on label j: any button marks the screen changed; the right button changes the
    // font, with Shift alone the text colour. Returns true for the left button (a drag may
    // follow).
    bool lbl_TextInfo_MouseDown(int j, int button, int shift, FileDialogs& dialogs);
    void lbl_TextInfo_DblClick(int j, Prompts& prompts);
    // The caption an input-box answer gives: double quotes become blanks, blanks around are
    // dropped; nothing when the result is empty (the label is then removed).
    static std::optional<QString> labelCaption(const QString& answer);

    // A press on the background: the right button picks the screen colour.
    void Form_MouseDown(int button, FileDialogs& dialogs);

    // Scan check box i now shows `checked`.
    void RAM_LOC_CHECK_Click(int i, bool checked);
    static uint8_t scanControlAfterClick(uint8_t scanControl, bool checked);

    // The toolbar's Add Location: nothing (and nothing changed) when the screen already holds
    // 512 locations, else the new location's index.
    std::optional<int> addLocation();
    // The toolbar's Add Text: nothing (and nothing changed) when the screen already holds the
    // 32767 labels its 16-bit counter counts, else the new label's index.
    std::optional<int> addText();

private:
    BoxGeometry& geometry(ControlRef control);
    using AvoidOverlap = void (ScreenLayout::*)(float&, float&) const;
    // Puts a new box at the position, snapped to the grid and moved off the boxes there.
    void placeNewBox(BoxGeometry& box, float top, float left, AvoidOverlap avoid) const;
    void followNameBox(int i);

    LocationTable& m_table;
    const Options& m_options;
    ScreenEditView& m_view;
    std::vector<LocationBoxes> m_locations;
    std::vector<TextLabel> m_labels;
    int32_t m_screenColour = kDefaultScreenColour;
    std::optional<ControlRef> m_dragged;
};
