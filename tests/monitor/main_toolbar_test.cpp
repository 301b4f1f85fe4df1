/*
 * Tests the toolbar's mapping from button index to actions, using a recording host in place of the
 * main window together with a real screen layout and location table. The fixture wires one
 * LocationTable, Options, host, layout, prompts and view into a MainToolbar, so each test can read
 * the host's call log, the prompts' boxes and beeps, and the status panel texts. The refresh tests
 * pin the order of steps: the memory map is reloaded first, then the user may be asked to save,
 * then the screen file is reopened. A save that fails stops the refresh before the reopen.
 */
#include "model/location_table.h"
#include "model/options.h"
#include "monitor/main_toolbar.h"
#include "monitor/screen_layout.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/recording_monitor_view.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Records every call the toolbar makes into the window, in order.
class RecordingToolbarHost : public MainToolbarHost, public ScreenEditView
{
public:
    // Each host method appends a short tag to calls, so a test compares the whole sequence and its
    // order in one check.
    void startCommunication() override { calls << QStringLiteral("Start"); }
    void stopCommunication() override { calls << QStringLiteral("Stop"); }
    void mnuViewProjectWindow_Click() override { calls << QStringLiteral("ProjectWindow"); }
    // The optional lets a test stand for a project with or without its own memory map; left empty,
    // the toolbar falls back to the map path in Options.
    std::optional<QString> projectMemoryMap() const override { return projectMap; }
    void LoadClass7(const QString& path) override { calls << QStringLiteral("LoadClass7 ") + path; }
    bool screenChanged() const override { return VSNChanged; }
    QString currentScreenFile() const override { return CurrentVarnicFile; }
    // Records the save, then sets the changed flag to match the outcome: a successful save clears
    // it and a failed one leaves the screen marked as changed.
    bool saveScreen() override
    {
        calls << QStringLiteral("Save");
        VSNChanged = !saves;
        return saves;
    }
    void OpenVarnicFileBuildScreen(const QString& fileName) override { calls << QStringLiteral("Open ") + fileName; }
    // The layout reports edits through this method, so the add tests read VSNChanged to see
    // whether an add counted as a change.
    void markScreenChanged() override { VSNChanged = true; }

    QStringList calls;
    std::optional<QString> projectMap;
    bool VSNChanged = false;
    bool saves = true; // whether the save succeeds
    QString CurrentVarnicFile;
};

class MainToolbarTest : public ::testing::Test
{
protected:
    // A known default map path lets the refresh tests without a project map check which path
    // reached LoadClass7.
    MainToolbarTest() { options.txt_MapFile = QStringLiteral(".\\default.map"); }

    LocationTable table;
    Options options;
    RecordingToolbarHost host;
    // The layout and the toolbar hold the members declared above them, which are built first
    // because members are initialised in declaration order.
    ScreenLayout layout{table, options, host};
    FakePrompts prompts;
    RecordingMonitorView view;
    MainToolbar toolbar{layout, options, prompts, view, host};
};

TEST_F(MainToolbarTest, ButtonsCarryTheirKeysAndTexts)
{
    // The toolbar's buttons are a fixed array of six, and their indexes run from 1 to 6, not from
    // 0.
    const std::array<ToolbarButton, 6>& buttons = toolbarButtons();
    const char* keys[] = {
        "Add Location", "Start Communication", "Stop Communication", "Add Text", "Project Window", "Refresh Screen"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(buttons[i].index, i + 1);
        EXPECT_EQ(buttons[i].key, QString::fromLatin1(keys[i]));
    }
    EXPECT_EQ(buttons[0].toolTip, QStringLiteral("Adds a memory location to the current sheet."));
    EXPECT_EQ(buttons[1].description, QStringLiteral("Starts Communication"));
    EXPECT_EQ(buttons[2].toolTip, QStringLiteral("Stops the communication with the microcontroller"));
    EXPECT_EQ(buttons[3].toolTip, QStringLiteral("Adds text info on the screen."));
    EXPECT_EQ(buttons[4].toolTip, QStringLiteral("Hide/Show project window"));
    EXPECT_EQ(buttons[5].toolTip, QStringLiteral("Reloads the Map file and also the screen"));
}

TEST_F(MainToolbarTest, ButtonClickActsByIndex)
{
    // Indexes 2, 3 and 5 reach the host as Start, Stop and ProjectWindow; 0 and 7 lie outside 1 to
    // 6 and add no calls.
    for (int index : {2, 3, 5, 0, 7}) {
        toolbar.Toolbar1_ButtonClick(index);
    }
    EXPECT_EQ(host.calls, (QStringList{"Start", "Stop", "ProjectWindow"}));

    // These two buttons act on the layout rather than the host, so their effect shows in the
    // table's MaxId and the label count.
    toolbar.Toolbar1_ButtonClick(kButtonAddLocation);
    toolbar.Toolbar1_ButtonClick(kButtonAddText);
    EXPECT_EQ(table.MaxId, 1);
    EXPECT_EQ(layout.NumTextLabels(), 1);
    EXPECT_TRUE(host.VSNChanged);
}

TEST_F(MainToolbarTest, AddTextBeepsWhenTheLabelCounterIsFull)
{
    // The label counter is a 16-bit number: label 32768 cannot be counted, saved or opened.
    while (layout.NumTextLabels() < 32766) {
        layout.createLabel();
    }
    // At 32766 labels one more AddText is still allowed and brings the count to 32767, the largest
    // signed 16-bit value.
    toolbar.AddText();
    EXPECT_EQ(layout.NumTextLabels(), 32767);
    EXPECT_EQ(prompts.beeps(), 0);

    // The flag is cleared so the check below shows that a refused AddText does not mark the screen
    // as changed.
    host.VSNChanged = false;
    toolbar.AddText();
    EXPECT_EQ(layout.NumTextLabels(), 32767);
    EXPECT_EQ(prompts.beeps(), 1);
    // The refusal is only a beep, with no message box.
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_FALSE(host.VSNChanged);
}

TEST_F(MainToolbarTest, AddLocationShowsTheCountAndBeepsOnAFullScreen)
{
    toolbar.AddLocation();
    toolbar.AddLocation();
    // Panel 2 shows the location count after each add, here "Locations : 2" after two adds.
    EXPECT_EQ(view.panelText(2), QStringLiteral("Locations : 2"));
    EXPECT_EQ(prompts.beeps(), 0);

    // With MaxId at 512 the screen counts as full, so the next AddLocation beeps.
    table.MaxId = 512;
    host.VSNChanged = false;
    // A marker text shows that a refused add leaves the status panel untouched.
    view.setPanelText(2, QStringLiteral("unchanged"));
    toolbar.AddLocation();
    EXPECT_EQ(prompts.beeps(), 1);
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(view.panelText(2), QStringLiteral("unchanged"));
    EXPECT_FALSE(host.VSNChanged);
}

TEST_F(MainToolbarTest, RefreshWithoutAFileReloadsTheMapAndAsksToSaveFirst)
{
    // With no project map and no current screen file, refresh reloads the map named in Options,
    // then shows an information box instead of opening a screen.
    toolbar.Toolbar1_ButtonClick(kButtonRefreshScreen);
    EXPECT_EQ(host.calls, (QStringList{"LoadClass7 .\\default.map"}));
    ASSERT_EQ(prompts.messages().size(), 1);
    const ShownBox box = prompts.lastMessage();
    EXPECT_EQ(box.text, QStringLiteral(" The file has to be saved first. "));
    EXPECT_EQ(box.icon, MsgIcon::Information);
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    EXPECT_EQ(box.title, QStringLiteral("Varnic2"));
}

TEST_F(MainToolbarTest, RefreshTakesTheProjectsMemoryMapFirst)
{
    // The project's memory map wins over the one in Options.
    host.projectMap = QStringLiteral("/work/plant/boiler.map");
    host.CurrentVarnicFile = QStringLiteral("/work/plant/boiler.vsn");
    toolbar.RefreshScreen();
    EXPECT_EQ(host.calls, (QStringList{"LoadClass7 /work/plant/boiler.map", "Open /work/plant/boiler.vsn"}));
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(MainToolbarTest, RefreshOfAChangedScreenAsksBeforeRebuilding)
{
    host.CurrentVarnicFile = QStringLiteral("/s/a.vsn");
    // Each answer runs on a freshly cleared call log and prompt record, with the screen marked as
    // changed again.
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
        host.calls.clear();
        prompts.clear();
        host.VSNChanged = true;
        prompts.answer(answer);
        toolbar.RefreshScreen();
        ASSERT_EQ(prompts.messages().size(), 1);
        const ShownBox box = prompts.lastMessage();
        EXPECT_EQ(box.text, QStringLiteral("The screen was changed. Do you want to save the changes?"));
        EXPECT_EQ(box.buttons, MsgButtons::YesNo);
        EXPECT_EQ(box.icon, MsgIcon::Exclamation);
        EXPECT_EQ(box.title, QStringLiteral("Varnic2"));
        // Only Yes puts a Save between the map reload and the reopen.
        const QStringList expected = answer == MsgAnswer::Yes
            ? QStringList{"LoadClass7 .\\default.map", "Save", "Open /s/a.vsn"}
            : QStringList{"LoadClass7 .\\default.map", "Open /s/a.vsn"};
        EXPECT_EQ(host.calls, expected);
    }
}

TEST_F(MainToolbarTest, RefreshKeepsAChangedScreenWhenItsSaveFails)
{
    host.CurrentVarnicFile = QStringLiteral("/s/a.vsn");
    host.VSNChanged = true;
    host.saves = false; // a failed write or a cancelled dialog
    prompts.answer(MsgAnswer::Yes);
    toolbar.RefreshScreen();
    // There is no Open after the Save, because the save reported failure and the refresh stopped.
    EXPECT_EQ(host.calls, (QStringList{"LoadClass7 .\\default.map", "Save"}));
    EXPECT_TRUE(host.VSNChanged);
}

} // namespace
