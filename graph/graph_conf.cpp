/*
 * Drives the graph settings dialog: a scroll offset maps the 25 list rows onto graph items, and a
 * row click picks the item whose values fill the detail pane. Each control handler writes straight
 * into the Graphic store, then asks the GraphConfView to show the list or pane again. Picking a
 * row always sets the pane to ItemSelected. Only cmdAdvanced_Click, after an OK on a warning,
 * raises it to Unlocked, which the request-field, factor, unit and stored-as handlers require.
 * Form_Load must run before use, and Form_Unload offers to free the sample buffers of channels no
 * longer shown.
 */
#include "graph/graph_conf.h"

#include "graph/graph_legend.h"
#include "graph/graphic.h"
#include "platform/conversions.h"
#include "platform/file_dialogs.h"
#include "platform/prompts.h"
#include "protocol/shared_helpers.h"

#include <cmath>
#include <utility>

const QString GraphConf::kNoItemSelected = QStringLiteral("No item selected");
const QString GraphConf::kEditWarning = QStringLiteral("Altering this data could harm your measurement.");
const QString GraphConf::kEditTitle = QStringLiteral("Edit");
const QString GraphConf::kClearQuestion = QStringLiteral("Remove unused data from memory.");
const QString GraphConf::kClearTitle = QStringLiteral("Clear");

namespace {

// Entry counts of the draw style, unit and stored-as lists; detail() and the combo handlers reject
// any index outside 0 to count minus 1.
constexpr int kDrawStyles = 5;
constexpr int kUnits = 6;
constexpr int kStoredAsKinds = 3;
constexpr int kColourButtons = 5; // the sixth button restores the defaults

bool isBlankChar(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The number of radix digits after an "&H" or "&O" prefix, blanks skipped as the number reader
// skips them; -1 when the text has no such prefix.
int radixDigitCount(const QString& text, int* radix)
{
    // Blanks are dropped before the prefix test, so "& H 1F" is read as "&H1F": radix 16, two
    // digits.
    QString s;
    for (QChar c : text) {
        if (!isBlankChar(c)) {
            s.append(c);
        }
    }
    if (s.size() < 2 || s[0] != u'&') {
        return -1;
    }
    const QChar kind = s[1].toUpper();
    if (kind != u'H' && kind != u'O') {
        return -1;
    }
    *radix = kind == u'H' ? 16 : 8;
    int count = 0;
    for (qsizetype i = 2; i < s.size(); ++i) {
        const QChar c = s[i].toUpper();
        // isDigit alone also accepts non-ASCII digits, so the code-point test keeps hex digits to
        // 0-9 and A-F. Counting stops at the first non-digit, so "&O78" counts one digit.
        const bool digit =
            *radix == 16 ? (c.isDigit() && c.unicode() < 128) || (c >= u'A' && c <= u'F') : c >= u'0' && c <= u'7';
        if (!digit) {
            break;
        }
        ++count;
    }
    return count;
}

// One text line: a pasted line end becomes a blank.
QString singleLine(QString text)
{
    // A line end pasted as "\r\n" becomes two blanks, so "a\r\nb" is stored as "a  b".
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

std::optional<int32_t> readRequestField(const QString& text, int32_t highest)
{
    // The number itself comes from leadingNumber; the prefix scan here only decides whether the
    // short unsigned form applies.
    double value = leadingNumber(text);
    int radix = 0;
    const int digits = radixDigitCount(text, &radix);
    // A short form (at most 4 hex or 6 octal digits) that reads as negative gets 65536 added, so a
    // reading of -1 becomes 65535. Longer forms and plain decimals keep their sign, and a negative
    // then fails the range test.
    const int shortForm = radix == 16 ? 4 : 6;
    if (digits > 0 && digits <= shortForm && value < 0) {
        value += 65536.0; // the 16-bit form read unsigned
    }
    const std::optional<int32_t> whole = toInt32(value);
    // A failed conversion, a negative or a value above `highest` all give nullopt, which every
    // request-field handler takes as "keep the stored value".
    if (!whole || *whole < 0 || *whole > highest) {
        return std::nullopt;
    }
    return whole;
}

float readFactorField(const QString& text, const QLocale& locale)
{
    bool ok = false;
    const float value = locale.toFloat(LocaleNumber(text, locale), &ok);
    // A failed parse or a non-finite result gives 0, and txtFactor_Change stores that 0, unlike
    // the request fields, which keep their old value.
    return ok && std::isfinite(value) ? value : 0.0F;
}

GraphConf::GraphConf(Graphic& store, Prompts& prompts, FileDialogs& dialogs, GraphConfView& view,
    std::function<void()> colorsChanged, const QLocale& locale)
    : m_store(store)
    , m_prompts(prompts)
    , m_dialogs(dialogs)
    , m_view(view)
    , m_colorsChanged(std::move(colorsChanged))
    , m_locale(locale)
{}

int GraphConf::scrollMaximum()
{
    // Chosen so that at the highest scroll value the last row (24) shows item kItemBound, because
    // GetAttributeIndex is scroll plus row.
    return Graphic::kItemBound - (kRows - 1);
}

void GraphConf::Form_Load()
{
    // m_everSelected cleared makes detail() show kNoItemSelected until a row is picked; the list
    // starts again at item 0.
    m_scroll = 0;
    m_viewAlias = false;
    m_selectedAttribute = 0;
    m_everSelected = false;
    m_selectedRow = -1;
    m_pane = GraphConfPane::NothingSelected;
    m_view.refreshList();
    m_view.setPaneState(m_pane, kNoItemSelected);
}

void GraphConf::Form_Unload()
{
    // A channel counts as unused when its sample buffer has a non-zero upper bound but its
    // attribute is no longer shown; ticking a box only ever adds buffers, so they are freed only
    // here.
    std::array<bool, Graphic::kChannelBound> unused{};
    bool any = false;
    for (int ch = 0; ch < Graphic::kChannelBound; ++ch) {
        const auto i = static_cast<size_t>(ch);
        unused[i] = m_store.GraphChannelSamples[i].upperBound() != 0 && !m_store.GraphAttributes[i].isShown();
        any = any || unused[i];
    }
    if (!any) {
        return;
    }
    // The question is asked only when at least one such channel exists, and only those channels
    // are released on Yes.
    if (m_prompts.message(kClearQuestion, MsgButtons::YesNo, MsgIcon::Question, kClearTitle) != MsgAnswer::Yes) {
        return;
    }
    for (size_t i = 0; i < unused.size(); ++i) {
        if (unused[i]) {
            m_store.GraphChannelSamples[i].release();
        }
    }
}

GraphConfRow GraphConf::row(int r) const
{
    GraphConfRow out;
    out.item = GetAttributeIndex(r);
    const GraphAttribute& a = m_store.GraphAttributes.at(static_cast<size_t>(out.item));
    out.caption = m_viewAlias ? a.Alias : a.FixedCaption;
    out.tooltip = a.Description;
    out.showLine = a.ShowLine;
    out.showCaption = a.ShowCaption;
    // A hidden item's sample takes the store's Graph colour rather than its own LineColor.
    out.sampleColour = a.isShown() ? a.LineColor : m_store.GraphColors.Graph;
    out.sampleStyle = a.DrawStyle;
    // Style 0 gets a 2-pixel pen, every other style 1 pixel.
    out.samplePenWidth = a.DrawStyle == 0 ? 2 : 1;
    out.selected = r == m_selectedRow;
    return out;
}

GraphConfDetail GraphConf::detail() const
{
    GraphConfDetail d;
    // m_everSelected is never cleared by deselecting, so after SelectItem(-1) the detail still
    // describes the last selected item.
    if (!m_everSelected) {
        d.fixedCaption = kNoItemSelected;
        return d;
    }
    const GraphAttribute& a = m_store.GraphAttributes.at(static_cast<size_t>(m_selectedAttribute));
    d.fixedCaption = a.FixedCaption;
    d.showLine = a.ShowLine;
    d.showCaption = a.ShowCaption;
    d.alias = a.Alias;
    d.description = a.Description;
    // A value outside its list (a damaged properties file) selects nothing in the list.
    d.drawStyle = a.DrawStyle >= 0 && a.DrawStyle < kDrawStyles ? a.DrawStyle : -1;
    d.unit = a.Unit >= 0 && a.Unit < kUnits ? a.Unit : -1;
    d.storedAs = a.StoredAs >= 0 && a.StoredAs < kStoredAsKinds ? a.StoredAs : -1;
    d.classText = QString::number(a.Class);
    d.idText = QString::number(a.ID);
    d.slaveAddressText = QString::number(a.SlaveAddress);
    d.dataText = QString::number(a.Data);
    d.factorText = legendValueText(a.Factor, m_locale);
    return d;
}

void GraphConf::SelectItem(int row)
{
    // Any out-of-range row, including -1, clears the row highlight and disables the pane;
    // m_selectedAttribute keeps its old value.
    if (row < 0 || row >= kRows) {
        m_selectedRow = -1;
        m_pane = GraphConfPane::NothingSelected;
        m_view.refreshList();
        m_view.setPaneState(m_pane, kNoItemSelected);
        return;
    }
    m_selectedRow = row;
    m_selectedAttribute = GetAttributeIndex(row);
    m_everSelected = true;
    // Selecting any row, even the one already selected, drops an Unlocked pane back to
    // ItemSelected, so the request fields lock again after each row click or checkbox change.
    m_pane = GraphConfPane::ItemSelected;
    m_view.refreshList();
    m_view.setPaneState(m_pane, m_store.GraphAttributes.at(static_cast<size_t>(m_selectedAttribute)).FixedCaption);
    ShowItem();
}

void GraphConf::ShowItem()
{
    m_view.showDetail(detail());
}

void GraphConf::VScroll1_Change(int value)
{
    // The selection is dropped because after scrolling the highlighted row would show a different
    // item.
    m_scroll = std::clamp(value, 0, scrollMaximum());
    SelectItem(-1);
    m_view.refreshList();
}

void GraphConf::optView_Click(bool alias)
{
    // Only the caption text of the rows changes; selection and pane state stay as they are.
    m_viewAlias = alias;
    m_view.refreshList();
}

void GraphConf::lblCap_Click(int row)
{
    SelectItem(row);
}

void GraphConf::lblLine_Click(int row)
{
    if (row < 0 || row >= kRows) {
        return;
    }
    GraphAttribute& a = m_store.GraphAttributes.at(static_cast<size_t>(GetAttributeIndex(row)));
    // The chooser returns nothing on Cancel, and the colour is then left unchanged; the row is
    // selected either way.
    if (const auto colour = m_dialogs.chooseColor(static_cast<uint32_t>(a.LineColor))) {
        a.LineColor = static_cast<int32_t>(*colour);
    }
    m_view.refreshList();
    SelectItem(row);
}

void GraphConf::chkLine_MouseUp(int row, bool ticked)
{
    if (row < 0 || row >= kRows) {
        return;
    }
    const int item = GetAttributeIndex(row);
    m_store.GraphAttributes.at(static_cast<size_t>(item)).ShowLine = ticked;
    // Ticking makes sure the channel has a sample buffer. Unticking keeps the buffer, which
    // Form_Unload may free later.
    if (ticked) {
        m_store.EnsureChannelBuffer(item);
    }
    SelectItem(row);
}

void GraphConf::chkCap_MouseUp(int row, bool ticked)
{
    if (row < 0 || row >= kRows) {
        return;
    }
    const int item = GetAttributeIndex(row);
    m_store.GraphAttributes.at(static_cast<size_t>(item)).ShowCaption = ticked;
    if (ticked) {
        m_store.EnsureChannelBuffer(item);
    }
    SelectItem(row);
}

void GraphConf::chkShowLine_MouseUp(bool ticked)
{
    // These pane checkboxes act on m_selectedAttribute, not on a row, so they still work after the
    // list has scrolled past the item.
    if (!hasSelection()) {
        return;
    }
    m_store.GraphAttributes.at(static_cast<size_t>(m_selectedAttribute)).ShowLine = ticked;
    if (ticked) {
        m_store.EnsureChannelBuffer(m_selectedAttribute);
    }
    m_view.refreshList();
}

void GraphConf::chkShowCaption_MouseUp(bool ticked)
{
    if (!hasSelection()) {
        return;
    }
    m_store.GraphAttributes.at(static_cast<size_t>(m_selectedAttribute)).ShowCaption = ticked;
    if (ticked) {
        m_store.EnsureChannelBuffer(m_selectedAttribute);
    }
    m_view.refreshList();
}

void GraphConf::txtAlias_Change(const QString& text)
{
    if (!hasSelection()) {
        return;
    }
    // Alias and description are single-line values; line ends are replaced before storing.
    m_store.GraphAttributes.at(static_cast<size_t>(m_selectedAttribute)).Alias = singleLine(text);
    m_view.refreshList();
}

void GraphConf::txtDescription_Change(const QString& text)
{
    if (!hasSelection()) {
        return;
    }
    m_store.GraphAttributes.at(static_cast<size_t>(m_selectedAttribute)).Description = singleLine(text);
    m_view.refreshList();
}

void GraphConf::txtClass_Change(const QString& text)
{
    // Request fields only take input in the Unlocked state. Text that readRequestField rejects
    // leaves the stored value as it was.
    if (m_pane != GraphConfPane::Unlocked) {
        return;
    }
    if (const auto v = readRequestField(text, kHighestClass)) {
        // The cast cannot lose bits, since readRequestField has already limited the value to 0..7.
        m_store.GraphAttributes.at(static_cast<size_t>(m_selectedAttribute)).Class = static_cast<uint8_t>(*v);
    }
}

void GraphConf::txtID_Change(const QString& text)
{
    if (m_pane != GraphConfPane::Unlocked) {
        return;
    }
    if (const auto v = readRequestField(text, kHighestRequestWord)) {
        m_store.GraphAttributes.at(static_cast<size_t>(m_selectedAttribute)).ID = *v;
    }
}

void GraphConf::txtSlaveAddress_Change(const QString& text)
{
    if (m_pane != GraphConfPane::Unlocked) {
        return;
    }
    if (const auto v = readRequestField(text, kHighestSlaveAddress)) {
        m_store.GraphAttributes.at(static_cast<size_t>(m_selectedAttribute)).SlaveAddress = static_cast<uint8_t>(*v);
    }
}

void GraphConf::txtData_Change(const QString& text)
{
    if (m_pane != GraphConfPane::Unlocked) {
        return;
    }
    if (const auto v = readRequestField(text, kHighestRequestWord)) {
        m_store.GraphAttributes.at(static_cast<size_t>(m_selectedAttribute)).Data = *v;
    }
}

void GraphConf::txtFactor_Change(const QString& text)
{
    if (m_pane != GraphConfPane::Unlocked) {
        return;
    }
    // An unreadable factor text stores 0, so clearing the field sets the factor to zero.
    m_store.GraphAttributes.at(static_cast<size_t>(m_selectedAttribute)).Factor = readFactorField(text, m_locale);
}

void GraphConf::cmbDrawStyle_Click(int index)
{
    // The line style needs only a selection, whereas unit and stored-as below need the Unlocked
    // pane.
    if (!hasSelection() || index < 0 || index >= kDrawStyles) {
        return;
    }
    m_store.GraphAttributes.at(static_cast<size_t>(m_selectedAttribute)).DrawStyle = static_cast<int16_t>(index);
    m_view.refreshList();
}

void GraphConf::cmbUnit_Click(int index)
{
    if (m_pane != GraphConfPane::Unlocked || index < 0 || index >= kUnits) {
        return;
    }
    m_store.GraphAttributes.at(static_cast<size_t>(m_selectedAttribute)).Unit = index;
    m_view.refreshList();
}

void GraphConf::cmbStoredAs_Click(int index)
{
    if (m_pane != GraphConfPane::Unlocked || index < 0 || index >= kStoredAsKinds) {
        return;
    }
    m_store.GraphAttributes.at(static_cast<size_t>(m_selectedAttribute)).StoredAs = index;
    m_view.refreshList();
}

void GraphConf::cmdLineColor_Click()
{
    if (!hasSelection()) {
        return;
    }
    GraphAttribute& a = m_store.GraphAttributes.at(static_cast<size_t>(m_selectedAttribute));
    if (const auto colour = m_dialogs.chooseColor(static_cast<uint32_t>(a.LineColor))) {
        a.LineColor = static_cast<int32_t>(*colour);
    }
    m_view.refreshList();
}

void GraphConf::cmdAdvanced_Click()
{
    // Items at or after Graphic::StatusWordChannel can never be unlocked; for the others the
    // warning must be answered with OK.
    if (!hasSelection() || m_selectedAttribute >= Graphic::StatusWordChannel) {
        return;
    }
    if (m_prompts.message(kEditWarning, MsgButtons::OkCancel, MsgIcon::Exclamation, kEditTitle) != MsgAnswer::Ok) {
        return;
    }
    // Unlocked lasts until the next SelectItem call.
    m_pane = GraphConfPane::Unlocked;
    m_view.setPaneState(m_pane, m_store.GraphAttributes.at(static_cast<size_t>(m_selectedAttribute)).FixedCaption);
}

// Maps the colour buttons 0 to 4 onto the store's colour fields; any other index gives nullptr.
int32_t* GraphConf::graphColour(int index)
{
    GraphColorSet& c = m_store.GraphColors;
    switch (index) {
    case 0:
        return &c.Caption;
    case 1:
        return &c.Grid;
    case 2:
        return &c.Cursor;
    case 3:
        return &c.Graph;
    case 4:
        return &c.Back;
    default:
        return nullptr;
    }
}

void GraphConf::cmdColor_Click(int index)
{
    // Index 5 restores all default colours; indexes beyond 5 or negative return without a callback
    // or refresh.
    if (index == kColourButtons) {
        m_store.DefaultColor();
    } else if (int32_t* colour = graphColour(index)) {
        if (const auto chosen = m_dialogs.chooseColor(static_cast<uint32_t>(*colour))) {
            *colour = static_cast<int32_t>(*chosen);
        }
    } else {
        return;
    }
    // The relayout callback runs even when the colour dialog was cancelled.
    if (m_colorsChanged) {
        m_colorsChanged();
    }
    m_view.refreshList();
}
