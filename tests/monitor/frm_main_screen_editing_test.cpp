/*
 * Tests editing the main window's screen with real mouse events on an offscreen window: the
 * toolbar, adding location boxes and text labels at twip positions, dragging a name box with its
 * value and check boxes and snapping it to the grid, saving during and after a drag, double
 * clicks, enlarging a value box, the scan check box, the background colour and Refresh Screen.
 * Events go to the QWindow, so Qt picks the receiving widget and handles grabs and double clicks
 * as it would for a user. RefreshMain records map loading and screen opening instead of doing
 * them. Positions are checked in twips through twipsToPixels; the sample screen maps 600 twips to
 * 40 pixels.
 */
#include "locations/symbol_tables.h"
#include "model/options.h"
#include "model/twips.h"
#include "monitor/frm_main.h"
#include "platform/make_control.h"
#include "tests/support/main_window_fakes.h"
#include "tests/support/test_util.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Records the calls of Refresh Screen that the main window hands on.
class RefreshMain : public frm_Main
{
public:
    using frm_Main::frm_Main;
    // Records the path only, so the symbol tables keep what the test loaded into them.
    void LoadClass7(const QString& path) override { calls << QStringLiteral("LoadClass7 ") + path; }
    void OpenVarnicFileBuildScreen(const QString& fileName) override { calls << QStringLiteral("Open ") + fileName; }
    QStringList calls;
};

} // namespace

// The main window shown offscreen, driven by mouse events that go through the window system
// as a user's do: the window picks the receiving control, grabs and double clicks itself.
class FrmMainScreenEditingTest : public ::testing::Test, protected MainWindowFakes
{
protected:
    // The window is shown and events processed in the constructor, so it has a window handle and
    // laid-out widgets before any mouse event. The fixed size gives each test the same layout for
    // the pixel points it uses.
    FrmMainScreenEditingTest()
    {
        window = makeMainWindow<RefreshMain>(services());
        window->resize(900, 700);
        window->show();
        QApplication::processEvents();
    }

    QWindow* handle() const { return window->windowHandle(); }
    // QTest on a QWindow takes window coordinates, so widget-local points are mapped to the
    // top-level window.
    QPoint at(QWidget* widget, QPoint local) const { return widget->mapTo(window.get(), local); }
    void press(QWidget* widget, QPoint local, Qt::MouseButton button = Qt::LeftButton,
        Qt::KeyboardModifiers modifiers = {}) const
    {
        QTest::mousePress(handle(), button, modifiers, at(widget, local));
    }
    // Moves with the left button held, to a point given in the screen's pixels.
    void moveTo(QPoint screenPoint) const
    {
        // Points are given in screen-area coordinates and mapped to the window, so drag targets
        // stay put relative to the boxes.
        QTest::mouseMove(handle(), window->screenArea()->mapTo(window.get(), screenPoint));
    }
    void releaseAt(QPoint screenPoint) const
    {
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, window->screenArea()->mapTo(window.get(), screenPoint));
    }
    // Triggers the toolbar action found by object name, without clicking a button.
    void clickToolbar(const QString& key) const { window->Toolbar1->findChild<QAction*>(key)->trigger(); }

    // Boxes are found by indexed object name, so i is the location's number; the result is null if
    // no such box exists.
    QLineEdit* nameBox(int i) const
    {
        return window->findChild<QLineEdit*>(indexedName(QStringLiteral("RAM_LOC_TEXT"), i));
    }
    QLineEdit* valueBox(int i) const
    {
        return window->findChild<QLineEdit*>(indexedName(QStringLiteral("RAM_LOC_VAL"), i));
    }
    QCheckBox* checkBox(int i) const
    {
        return window->findChild<QCheckBox*>(indexedName(QStringLiteral("RAM_LOC_CHECK"), i));
    }
    QLabel* textLabel(int j) const
    {
        return window->findChild<QLabel*>(indexedName(QStringLiteral("lbl_TextInfo"), j));
    }

    MainWindowHandle<RefreshMain> window;
};

TEST_F(FrmMainScreenEditingTest, ToolbarCarriesItsSixButtonsInOrder)
{
    const QList<QAction*> actions = window->Toolbar1->actions();
    ASSERT_EQ(actions.size(), 6);
    const char* keys[] = {
        "Add Location", "Start Communication", "Stop Communication", "Add Text", "Project Window", "Refresh Screen"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(actions[i]->objectName(), QString::fromLatin1(keys[i]));
    }
    EXPECT_EQ(actions[3]->toolTip(), QStringLiteral("Adds text info on the screen."));
}

TEST_F(FrmMainScreenEditingTest, AddLocationShowsTheBoxesWhereTheModelPutsThem)
{
    // ScanningBox 1 makes new locations show a checked scan box.
    options.ScanningBox = 1;
    clickToolbar(QStringLiteral("Add Location"));
    clickToolbar(QStringLiteral("Add Location"));
    ASSERT_NE(nameBox(2), nullptr);
    // Grid on: value box 2 at top 1504, left 4512 twips; name box at left 2820.
    EXPECT_EQ(valueBox(2)->geometry(),
        QRect(twipsToPixels(4512), twipsToPixels(1504), twipsToPixels(1095), twipsToPixels(376)));
    EXPECT_EQ(nameBox(2)->pos(), QPoint(twipsToPixels(2820), twipsToPixels(1504)));
    // Default texts carry a number one below the box index: box 1 reads "Name 0" and box 2 "Value
    // 1".
    EXPECT_EQ(nameBox(1)->text(), QStringLiteral("Name 0"));
    EXPECT_EQ(valueBox(2)->text(), QStringLiteral("Value 1"));
    EXPECT_EQ(valueBox(2)->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_TRUE(checkBox(2)->isVisible());
    EXPECT_TRUE(checkBox(2)->isChecked());
    EXPECT_EQ(window->panelText(2), QStringLiteral("Locations : 2"));
    EXPECT_TRUE(window->VSNChanged);
    // A change to the screen is shown by a trailing '*' in the window title.
    EXPECT_TRUE(window->windowTitle().endsWith(u'*'));
}

TEST_F(FrmMainScreenEditingTest, DraggingANameBoxMovesItWithItsCompanions)
{
    options.ScanningBox = 1;
    clickToolbar(QStringLiteral("Add Location"));
    window->VSNChanged = false;
    QLineEdit* name = nameBox(1);
    const QPoint start = name->pos() + QPoint(20, 10);

    press(name, QPoint(20, 10));
    moveTo(start + QPoint(1, 1)); // within the drag distance: still a click
    EXPECT_TRUE(name->isVisible());
    // Past the drag distance, all three widgets of the location are hidden while it is dragged.
    moveTo(start + QPoint(40, 20));
    EXPECT_FALSE(name->isVisible());
    EXPECT_FALSE(valueBox(1)->isVisible());
    EXPECT_FALSE(checkBox(1)->isVisible());
    releaseAt(start + QPoint(40, 20));

    // From left 2820, top 1128 twips by 600 and 300 twips, then onto the grid.
    const LocationBoxes& boxes = window->screenLayout().location(1);
    EXPECT_EQ(boxes.name.left, 3384);
    EXPECT_EQ(boxes.name.top, 1504);
    EXPECT_EQ(name->pos(), QPoint(twipsToPixels(3384), twipsToPixels(1504)));
    // The companions keep fixed offsets from the name box: the value box 1695 twips to the right,
    // the check box 250 to the left and 50 lower.
    EXPECT_EQ(valueBox(1)->pos(), QPoint(twipsToPixels(3384 + 1695), twipsToPixels(1504)));
    EXPECT_EQ(checkBox(1)->pos(), QPoint(twipsToPixels(3384 - 250), twipsToPixels(1554)));
    EXPECT_TRUE(name->isVisible() && valueBox(1)->isVisible() && checkBox(1)->isVisible());
    EXPECT_TRUE(window->VSNChanged);
    // After the release no widget is left holding the mouse grab.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(FrmMainScreenEditingTest, BoxesOfAnOpenedScreenDragAndSaveWhereTheyWereDropped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screen.vsn"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("screen_sample.vsn")), path));
    // The base class's opening is called, so the sample screen is really loaded; it has four
    // locations.
    window->frm_Main::OpenVarnicFileBuildScreen(path);
    ASSERT_EQ(window->table().MaxId, 4);
    clickToolbar(QStringLiteral("Project Window")); // the project window lies over the name boxes
    QLineEdit* name = nameBox(1);
    ASSERT_EQ(name->pos(), QPoint(40, 121)); // 600 and 1815 twips
    const QPoint start = name->pos() + QPoint(20, 10);

    press(name, QPoint(20, 10));
    moveTo(start + QPoint(40, 20));
    EXPECT_FALSE(name->isVisible());
    EXPECT_FALSE(valueBox(1)->isVisible());
    releaseAt(start + QPoint(40, 20));

    // 600 and 300 twips further, onto the grid: 1128 and 2068; the value box follows.
    const LocationBoxes& boxes = window->screenLayout().location(1);
    EXPECT_EQ(boxes.name.left, 1128);
    EXPECT_EQ(boxes.name.top, 2068);
    EXPECT_EQ(name->pos(), QPoint(twipsToPixels(1128), twipsToPixels(2068)));
    EXPECT_EQ(valueBox(1)->pos(), QPoint(twipsToPixels(1128 + 1695), twipsToPixels(2068)));
    EXPECT_TRUE(name->isVisible() && valueBox(1)->isVisible());
    EXPECT_TRUE(checkBox(1)->isHidden()); // "Scanning box" is off
    EXPECT_TRUE(window->VSNChanged);

    ASSERT_TRUE(window->M_filesave_Click(0));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = saved.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    // The moved location's line holds the new top 2068 and left 1128, and the value box's left at
    // 1128 + 1695 = 2823.
    EXPECT_TRUE(lines[1].contains(",2068,2823,2068,1128,")) << lines[1].constData();
    EXPECT_TRUE(lines[2].contains(",2400,3000,2400,600,")) << lines[2].constData(); // not moved
}

TEST_F(FrmMainScreenEditingTest, ASaveDuringADragKeepsTheDraggedLocation)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screen.vsn"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("screen_sample.vsn")), path));
    window->frm_Main::OpenVarnicFileBuildScreen(path);
    clickToolbar(QStringLiteral("Project Window"));
    // The first save fixes the file contents as the reference for the save made mid-drag.
    ASSERT_TRUE(window->M_filesave_Click(0));
    QFile first(path);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray before = first.readAll();
    first.close();
    ASSERT_EQ(before.count('\n'), 6);

    // F2 while the mouse still holds a name box: the box is only hidden for the drag.
    QLineEdit* name = nameBox(1);
    const QPoint start = name->pos() + QPoint(20, 10);
    press(name, QPoint(20, 10));
    moveTo(start + QPoint(40, 20));
    ASSERT_FALSE(name->isVisible());
    // The save happens while the boxes are hidden for the drag; its output matching the earlier
    // file shows that neither the hidden state nor the unfinished move is written.
    ASSERT_TRUE(window->M_filesave_Click(0));
    releaseAt(start + QPoint(40, 20));

    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);
}

TEST_F(FrmMainScreenEditingTest, DroppingOnTheToolbarPutsEverythingBack)
{
    clickToolbar(QStringLiteral("Add Location"));
    window->VSNChanged = false;
    QLineEdit* name = nameBox(1);
    const QPoint before = name->pos();
    press(name, QPoint(10, 10));
    // The first move passes the drag distance over the screen, so the drag has started before
    // reaching the toolbar.
    moveTo(QPoint(before.x() + 10, 40));
    moveTo(QPoint(120, 10));
    EXPECT_FALSE(name->isVisible());
    releaseAt(QPoint(120, 10)); // on the toolbar
    EXPECT_EQ(name->pos(), before);
    EXPECT_TRUE(name->isVisible());
    EXPECT_TRUE(valueBox(1)->isVisible());
    EXPECT_FALSE(checkBox(1)->isVisible()); // "Scanning box" is off
    EXPECT_FALSE(window->VSNChanged);
    // A drop on the toolbar cancels the drag: the box returns to its place, nothing counts as
    // changed and DragIndex goes back to 0.
    EXPECT_EQ(window->screenLayout().DragIndex, 0);
}

TEST_F(FrmMainScreenEditingTest, DoubleClickOnANameBoxStartsNoDrag)
{
    clickToolbar(QStringLiteral("Add Location"));
    window->VSNChanged = false;
    QLineEdit* name = nameBox(1);
    const QPoint before = name->pos();
    // A double click presses twice without moving, so no drag starts and the box stays put.
    QTest::mouseDClick(handle(), Qt::LeftButton, {}, at(name, QPoint(15, 8)));
    EXPECT_EQ(name->pos(), before);
    EXPECT_TRUE(name->isVisible());
    EXPECT_FALSE(window->screenLayout().dragged());
    EXPECT_FALSE(window->VSNChanged);
}

TEST_F(FrmMainScreenEditingTest, DoubleClickOnALabelEditsItsText)
{
    clickToolbar(QStringLiteral("Add Text"));
    QLabel* label = textLabel(1);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->pos(), QPoint(twipsToPixels(7080), twipsToPixels(1500)));
    prompts.answerInput(QStringLiteral("Boiler \"A\""));
    QTest::mouseDClick(handle(), Qt::LeftButton, {}, at(label, QPoint(10, 5)));
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes()[0].text, QStringLiteral("Enter text to be displayed"));
    EXPECT_EQ(prompts.boxes()[0].defaultText, QStringLiteral("Textual Information"));
    // Quotes become spaces and the end is trimmed: "Boiler \"A\"" becomes "Boiler  A ", then
    // "Boiler  A".
    EXPECT_EQ(label->text(), QStringLiteral("Boiler  A"));
    EXPECT_TRUE(label->isVisible());

    prompts.answerInput(QStringLiteral(" \" "));
    QTest::mouseDClick(handle(), Qt::LeftButton, {}, at(label, QPoint(10, 5)));
    // " \" " becomes blank after the same steps, and a blank text hides the label.
    EXPECT_FALSE(label->isVisible());
}

TEST_F(FrmMainScreenEditingTest, ShiftPressEnlargesAValueBox)
{
    clickToolbar(QStringLiteral("Add Location"));
    QLineEdit* value = valueBox(1);
    const QSize normal = value->size();
    const qreal font = value->font().pointSizeF();
    press(value, QPoint(5, 5), Qt::RightButton, Qt::ShiftModifier);
    QTest::mouseRelease(handle(), Qt::RightButton, Qt::ShiftModifier, at(value, QPoint(5, 5)));
    // Shift with the right button doubles the box's size and makes its font four times larger; a
    // second press restores the size.
    EXPECT_EQ(value->size(), QSize(twipsToPixels(2 * 1095), twipsToPixels(2 * 376)));
    EXPECT_EQ(value->font().pointSizeF(), 4 * font);
    press(value, QPoint(5, 5), Qt::RightButton, Qt::ShiftModifier);
    QTest::mouseRelease(handle(), Qt::RightButton, Qt::ShiftModifier, at(value, QPoint(5, 5)));
    EXPECT_EQ(value->size(), normal);
}

TEST_F(FrmMainScreenEditingTest, ScanCheckBoxSwitchesScanningAndTheNameItalics)
{
    options.ScanningBox = 1;
    clickToolbar(QStringLiteral("Add Location"));
    window->VSNChanged = false;
    QTest::mouseClick(checkBox(1), Qt::LeftButton);
    EXPECT_FALSE(checkBox(1)->isChecked());
    // Unchecking sets the location's ScanControl to 1 and puts its name in italics; checking again
    // returns it to 0 and upright.
    EXPECT_EQ(window->table()[1].ScanControl, 1);
    EXPECT_TRUE(nameBox(1)->font().italic());
    EXPECT_TRUE(window->VSNChanged);
    QTest::mouseClick(checkBox(1), Qt::LeftButton);
    EXPECT_EQ(window->table()[1].ScanControl, 0);
    EXPECT_FALSE(nameBox(1)->font().italic());
}

TEST_F(FrmMainScreenEditingTest, RightClickOnTheBackgroundChangesTheScreenColour)
{
    clickToolbar(QStringLiteral("Add Text"));
    window->VSNChanged = false;
    dialogs.answerColor(0x00FF00); // green
    QTest::mouseClick(handle(), Qt::RightButton, {}, window->screenArea()->mapTo(window.get(), QPoint(600, 500)));
    EXPECT_EQ(window->backColor(), 0x00FF00u);
    EXPECT_EQ(window->screenArea()->palette().color(QPalette::Window), QColor(0, 255, 0));
    // Text labels take the new background colour as well.
    EXPECT_EQ(textLabel(1)->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_TRUE(window->VSNChanged);

    // A right click on the toolbar is not one on the background.
    dialogs.answerColor(0x0000FF);
    QTest::mouseClick(handle(), Qt::RightButton, {}, window->screenArea()->mapTo(window.get(), QPoint(400, 10)));
    // The second right click falls on the toolbar, so the colour dialog's answer is not used.
    EXPECT_EQ(window->backColor(), 0x00FF00u);
}

TEST_F(FrmMainScreenEditingTest, RefreshWithoutAFileReloadsTheMapAndAsksToSaveFirst)
{
    // The button stays disabled until a memory map has been loaded.
    QAction* refresh = window->Toolbar1->findChild<QAction*>(QStringLiteral("Refresh Screen"));
    EXPECT_FALSE(refresh->isEnabled());
    // Loading a map into the symbol tables directly is what enables the button.
    window->symbols().LoadClass7(fixturePath(QStringLiteral("atmega_lf.map")));
    ASSERT_TRUE(refresh->isEnabled());
    options.txt_MapFile = QStringLiteral(".\\default.map");
    clickToolbar(QStringLiteral("Refresh Screen"));
    // With no screen file open, Refresh reloads the map named in options.txt_MapFile through the
    // window's LoadClass7, then asks for the screen to be saved first.
    EXPECT_EQ(window->calls, QStringList{QStringLiteral("LoadClass7 .\\default.map")});
    EXPECT_EQ(prompts.lastMessage().text, QStringLiteral(" The file has to be saved first. "));
    EXPECT_EQ(prompts.lastMessage().icon, MsgIcon::Information);
}
