#pragma once

#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class FileDialogs;
class Graphic;
class Prompts;

// The graph settings dialog's engine: the list of the 116 graph items in 25 rows, the detail pane
// of the selected item, the protocol fields behind "Advanced", the five graph colours and the
// closing question about unused sample buffers. Every change is written into the store the moment
// it is made (there is no OK or Cancel); the window frmGraphConf shows the engine's state and
// forwards its controls here.

// The number read from a request field (Class, SA, ID, Data): the leading number of the text
// (blanks skipped, also between digits, as everywhere in the program; "&H" and "&O" prefixes;
// an empty text or one without a number gives 0), rounded half to even. A "&H" text of up to
// four digits (an "&O" text of up to six) reads unsigned, so "&HFFFF" is 65535. Nothing when the
// result lies outside 0 to `highest`: the field then keeps its value.
std::optional<int32_t> readRequestField(const QString& text, int32_t highest);
// The factor of a factor text: the text with either decimal separator (LocaleNumber), read in
// full by the locale's rules; 0 when it is not a number in full (empty, letters, trailing text).
float readFactorField(const QString& text, const QLocale& locale);

// The highest value each request field can carry.
inline constexpr int32_t kHighestClass = 7;
inline constexpr int32_t kHighestSlaveAddress = 15;
inline constexpr int32_t kHighestRequestWord = 65535;

// What one of the 25 rows of the list shows.
struct GraphConfRow
{
    int item = 0;
    QString caption; // FixedCaption or Alias, by the view option
    QString tooltip; // the Description
    bool showLine = false;
    bool showCaption = false;
    int32_t sampleColour = 0; // LineColor when shown, else the plot background
    int sampleStyle = 0;
    int samplePenWidth = 2; // 2 pixels for the solid style, 1 for the others
    bool selected = false;
};

// The values the detail pane shows for the selected item.
struct GraphConfDetail
{
    QString fixedCaption; // "No item selected" when nothing was ever selected
    bool showLine = false;
    bool showCaption = false;
    QString alias;
    QString description;
    int drawStyle = 0;
    QString classText;
    QString idText;
    QString slaveAddressText;
    QString dataText;
    QString factorText;
    int unit = 1; // "Celcius" before anything is selected
    int storedAs = 0;
};

// The three states of the detail pane.
enum class GraphConfPane
{
    NothingSelected, // the list, the view options and the colour buttons only
    ItemSelected, // plus Show line, Show caption, alias, description, line style, Color, Advanced
    Unlocked, // plus class, ID, SA, data, factor, unit and stored as
};

// What the engine asks of its window.
class GraphConfView
{
public:
    virtual ~GraphConfView() = default;
    // The 25 rows (and the plot background of the samples' half) are to be shown again.
    virtual void refreshList() = 0;
    // The detail pane's values are to be shown again (without running the field handlers).
    virtual void showDetail(const GraphConfDetail& detail) = 0;
    // The detail pane's enabled state and the caption of its item.
    virtual void setPaneState(GraphConfPane state, const QString& fixedCaption) = 0;
};

class GraphConf
{
public:
    static constexpr int kRows = 25;
    static const QString kNoItemSelected;
    static const QString kEditWarning;
    static const QString kEditTitle;
    static const QString kClearQuestion;
    static const QString kClearTitle;

    // `colorsChanged` lays the open graph window out again in the new colours and redraws it.
    // Store, prompts, dialogs and view must outlive the engine.
    GraphConf(Graphic& store, Prompts& prompts, FileDialogs& dialogs, GraphConfView& view,
        std::function<void()> colorsChanged = {}, const QLocale& locale = QLocale::system());

    // Rows 0 to 24 from item 0, nothing selected, the pane disabled.
    void Form_Load();
    // Asks about the buffers of channels no longer shown and frees them on Yes.
    void Form_Unload();

    // The highest scroll value: the highest item index minus the rows after the first (91).
    static int scrollMaximum();
    int scrollValue() const { return m_scroll; }
    // The item shown in row `row`.
    int GetAttributeIndex(int row) const { return m_scroll + row; }
    GraphConfRow row(int r) const;
    bool viewAlias() const { return m_viewAlias; }
    int SelectedAttribute() const { return m_selectedAttribute; }
    // The row shown selected, -1 for none.
    int selectedRow() const { return m_selectedRow; }
    GraphConfPane paneState() const { return m_pane; }
    GraphConfDetail detail() const;

    void VScroll1_Change(int value);
    void optView_Click(bool alias);
    void lblCap_Click(int row);
    void lblLine_Click(int row);
    void chkLine_MouseUp(int row, bool ticked);
    void chkCap_MouseUp(int row, bool ticked);
    void chkShowLine_MouseUp(bool ticked);
    void chkShowCaption_MouseUp(bool ticked);
    void txtAlias_Change(const QString& text);
    void txtDescription_Change(const QString& text);
    void txtClass_Change(const QString& text);
    void txtID_Change(const QString& text);
    void txtSlaveAddress_Change(const QString& text);
    void txtData_Change(const QString& text);
    void txtFactor_Change(const QString& text);
    void cmbDrawStyle_Click(int index);
    void cmbUnit_Click(int index);
    void cmbStoredAs_Click(int index);
    void cmdLineColor_Click();
    void cmdAdvanced_Click();
    void lblFixedCap_Click() { cmdAdvanced_Click(); }
    // 0 caption, 1 grid, 2 cursor, 3 graph, 4 back colour; 5 the default colours.
    void cmdColor_Click(int index);

private:
    void SelectItem(int row);
    void ShowItem();
    int32_t* graphColour(int index);
    bool hasSelection() const { return m_pane != GraphConfPane::NothingSelected; }

    Graphic& m_store;
    Prompts& m_prompts;
    FileDialogs& m_dialogs;
    GraphConfView& m_view;
    std::function<void()> m_colorsChanged;
    QLocale m_locale;
    int m_scroll = 0;
    bool m_viewAlias = false;
    int m_selectedAttribute = 0;
    bool m_everSelected = false;
    int m_selectedRow = -1;
    GraphConfPane m_pane = GraphConfPane::NothingSelected;
};
