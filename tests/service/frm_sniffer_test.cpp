/*
 * Tests the sniffer window. It listens on its own serial line, fills a grid of locations (name, ID
 * and value boxes) and a list of detected IDs from the frames it sees, and appends each frame to a
 * message box kept in a SniffDisplayText that outlives the window. The fixture points the ID
 * definitions and the log path at a temporary directory holding the name file "bus.snf". open()
 * builds the window on that shared text, runs Form_Load, shows it, and keeps the newest fake line
 * and timer. The refresh timer is fired by hand to bring waiting text to the screen. Further tests
 * cover the location settings dialog, deleting and dragging locations, logging, and the Tools menu
 * entry.
 */
#include "model/twips.h"
#include "platform/line_text_view.h"
#include "platform/make_control.h"
#include "service/frm_sniff_settings.h"
#include "service/frm_sniffer.h"
#include "service/sniff_decode.h"
#include "service/sniff_display_text.h"
#include "tests/service/scripted_tool_windows.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/test_util.h"
#include "tests/support/tool_services_fakes.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The body is the slave digit "0", then the four-character data ID and the four-character data.
QByteArray frame(uint8_t type, const char* id, const char* data)
{
    return orlexTestFrame(type, QByteArray("0") + id + data);
}

class FrmSnifferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        fakes.options.txt_OrlexIDDef = dir.filePath(QStringLiteral("bus.ids"));
        fakes.options.txt_LogPath = dir.path();
        // Gives data ID 01A2 the name "Boiler temp" and the representation 7 that later tests read
        // back.
        writeLines(dir, QStringLiteral("bus.snf"), {QStringLiteral("Boiler temp,1A2,7,L")});
    }

    frmSniffer& open()
    {
        // The window holds the fixture's received text. That member is declared before window, so
        // it is still alive when the window is destroyed.
        window = std::make_unique<frmSniffer>(fakes.services(), received);
        EXPECT_TRUE(window->Form_Load());
        window->show();
        // Read again on each open, because a new window makes a new line and a new timer.
        line = fakes.lines.lastLine();
        refreshTimer = fakes.timers.lastTimer();
        return *window;
    }

    template <typename T> T* child(const QString& name) const
    {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QLineEdit* box(const char* array, int index) const
    {
        return child<QLineEdit>(indexedName(QString::fromLatin1(array), index));
    }
    // What the refresh timer would bring to the screen now.
    void refresh() const { refreshTimer->fire(); }
    // Frames, and the refresh that shows them.
    void feedShown(const QByteArray& bytes) const
    {
        line->feed(bytes);
        refresh();
    }
    QString shownText() const { return child<LineTextView>(QStringLiteral("Text1"))->toPlainText(); }
    frm_Sniff_Settings& dialog() const { return window->settingsDialog(); }
    template <typename T> T* dialogChild(const QString& name) const
    {
        T* found = dialog().findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QRadioButton* storageOption(int i) const
    {
        return dialogChild<QRadioButton>(indexedName(QStringLiteral("opt_sniff_storage_type"), i));
    }
    QRadioButton* representationOption(int i) const
    {
        return dialogChild<QRadioButton>(indexedName(QStringLiteral("opt_Representation"), i));
    }
    // Sends a synthetic double click at (5, 5) straight to the widget, without going through the
    // window system.
    void doubleClick(QWidget* target)
    {
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }

    QTemporaryDir dir;
    ToolServicesFakes fakes;
    SniffDisplayText received;
    std::unique_ptr<frmSniffer> window;
    FakeSerialLine* line = nullptr;
    FakeTimer* refreshTimer = nullptr;
};

TEST_F(FrmSnifferTest, TheWindowOpensWithLocationZeroTheLegendAndTheMessageBox)
{
    frmSniffer& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Sniffer"));
    EXPECT_EQ(w.size(), QSize(955, 786));
    EXPECT_EQ(box("RAM_TEXT", 0)->text(), QStringLiteral("Name 1"));
    EXPECT_EQ(box("RAM_TEXT", 0)->geometry(), QRect(8, 16, 121, 25));
    EXPECT_EQ(box("RAM_TEXT", 0)->toolTip(), QStringLiteral("Drag to move, double click to change the properties"));
    EXPECT_EQ(box("RAM_ID", 0)->text(), QStringLiteral("ID 1"));
    EXPECT_EQ(box("RAM_VALUE", 0)->text(), QStringLiteral("Value 1"));
    EXPECT_EQ(box("RAM_VALUE", 0)->geometry(), QRect(168, 16, 65, 25));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("Text2"))->text(), QStringLiteral("Master to slave"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("Text2"))->palette().color(QPalette::Base), QColor(0, 192, 192));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("Text3"))->palette().color(QPalette::Base), QColor(192, 192, 0));
    EXPECT_EQ(child<QGroupBox>(QStringLiteral("Frame3"))->title(), QStringLiteral("Detected ID's"));
    EXPECT_EQ(child<QGroupBox>(QStringLiteral("Frame1"))->title(), QStringLiteral("Received message "));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("Command1"))->text(), QStringLiteral("Run"));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("Command2"))->text(), QStringLiteral("Stop"));
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("LogCheck"))->isChecked());
    EXPECT_TRUE(shownText().isEmpty());
}

TEST_F(FrmSnifferTest, FramesFillTheBoxesTheIdListAndTheMessageBox)
{
    open();
    line->feed(frame(0x01, "01A2", "0000") + frame(0x11, "01A2", "00C8"));
    // The first frame shows at once; what follows within the refresh interval waits for it.
    EXPECT_EQ(box("RAM_TEXT", 0)->text(), QStringLiteral("Boiler temp"));
    // One newline means one line shown: only the first frame.
    EXPECT_EQ(shownText().count(u'\n'), 1);
    // No second location exists until the refresh.
    EXPECT_EQ(window->findChild<QWidget*>(indexedName(QStringLiteral("RAM_TEXT"), 1)), nullptr);
    line->feed(frame(0x01, "0007", "0000"));
    refresh();
    // Location 0 keeps data ID 01A2 and the master-to-slave legend colour. Location 1 is the slave
    // reply in the other legend colour. Location 2 comes from 0007, which has no name file entry,
    // so it gets the default name and a hex value.
    EXPECT_EQ(box("RAM_ID", 0)->text(), QStringLiteral("01A2"));
    EXPECT_EQ(box("RAM_TEXT", 0)->palette().color(QPalette::Base), QColor(0, 192, 192));
    EXPECT_EQ(box("RAM_TEXT", 1)->text(), QStringLiteral("Boiler temp"));
    EXPECT_EQ(box("RAM_VALUE", 1)->palette().color(QPalette::Base), QColor(192, 192, 0));
    // Rows are 26 pixels apart: location 0 starts at y 16 and location 1 at y 42.
    EXPECT_EQ(box("RAM_VALUE", 1)->geometry(), QRect(168, 42, 65, 25));
    EXPECT_TRUE(box("RAM_VALUE", 1)->isVisible());
    EXPECT_TRUE(box("RAM_VALUE", 1)->text().isEmpty()); // representation 7 from the name file shows nothing
    EXPECT_TRUE(box("RAM_VALUE", 1)->isEnabled());
    EXPECT_FALSE(box("RAM_VALUE", 2)->isEnabled()); // the box updated last is greyed
    EXPECT_EQ(box("RAM_TEXT", 2)->text(), QStringLiteral(" Name 2"));
    EXPECT_EQ(box("RAM_VALUE", 2)->text(), QStringLiteral("0x0000"));
    auto* ids = child<QListWidget>(QStringLiteral("List_DisplayDetectedID"));
    ASSERT_EQ(ids->count(), 2);
    EXPECT_EQ(ids->item(0)->text(), QStringLiteral("01A2"));
    EXPECT_EQ(ids->item(1)->text(), QStringLiteral("0007"));
    QString expected = received.text();
    // The view separates lines with "\n" where the stored text uses "\r\n".
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(shownText(), expected);
    EXPECT_EQ(child<LineTextView>(QStringLiteral("Text1"))->lineCount(), 3);
    refresh(); // nothing new: the refresh stops
    EXPECT_FALSE(refreshTimer->isActive());
}

TEST_F(FrmSnifferTest, StopFreezesTheMessageBoxAndRunShowsWhatCameMeanwhile)
{
    open();
    line->feed(frame(0x01, "0001", "0000"));
    line->feed(frame(0x11, "0001", "0001")); // waits for the refresh
    // Stop first shows the waiting line, giving two lines, and then freezes the box. Later frames
    // still update the location boxes. Run shows nothing at once; the next frame and refresh bring
    // both waiting lines, giving four.
    QTest::mouseClick(child<QPushButton>(QStringLiteral("Command2")), Qt::LeftButton);
    EXPECT_EQ(shownText().count(u'\n'), 2);
    refreshTimer->fire();
    refreshTimer->fire();
    line->feed(frame(0x11, "0001", "0002"));
    EXPECT_EQ(shownText().count(u'\n'), 2);
    EXPECT_EQ(box("RAM_VALUE", 1)->text(), QStringLiteral("0x0002"));
    QTest::mouseClick(child<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
    EXPECT_EQ(shownText().count(u'\n'), 2);
    line->feed(frame(0x11, "0001", "0003"));
    refresh();
    EXPECT_EQ(shownText().count(u'\n'), 4);
}

TEST_F(FrmSnifferTest, AfterTheTextIsCutTheBoxShowsTheKeptTextWhole)
{
    open();
    // Five hundred frames, each followed by a refresh, make the stored text drop old lines at
    // least once. The view must then match the kept text exactly.
    for (int i = 0; i < 500; ++i) {
        line->feed(frame(0x01, "0001", "0000"));
        refreshTimer->fire();
    }
    ASSERT_GE(received.drops(), 1U);
    refreshTimer->fire();
    QString expected = received.text();
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(shownText(), expected);
}

TEST_F(FrmSnifferTest, TheReceivedTextOutlivesTheWindow)
{
    open();
    line->feed(frame(0x01, "0001", "0000"));
    // Closing closes the line. The reopened window starts with an empty view and default boxes,
    // yet its first frame shows two lines, because the earlier line was still in the shared text.
    window->close();
    EXPECT_FALSE(line->isOpen());
    open();
    EXPECT_TRUE(shownText().isEmpty());
    EXPECT_EQ(box("RAM_TEXT", 0)->text(), QStringLiteral("Name 1"));
    line->feed(frame(0x01, "0002", "0000"));
    EXPECT_EQ(shownText().count(u'\n'), 2);
    // The detected ID list belongs to the new window and holds only its own ID.
    EXPECT_EQ(window->capture().List_DetectedID(), QStringList{QStringLiteral("0002")});
}

TEST_F(FrmSnifferTest, ACancelledLogDialogClearsTheLogBox)
{
    open();
    auto* log = child<QCheckBox>(QStringLiteral("LogCheck"));
    // Answering with no file means the dialog was cancelled, and the log box must clear itself.
    fakes.fileDialogs.answerFile(std::nullopt);
    QTest::mouseClick(log, Qt::LeftButton);
    EXPECT_FALSE(log->isChecked());
    EXPECT_FALSE(window->capture().logging());

    const QString path = dir.filePath(QStringLiteral("sniff.log"));
    fakes.fileDialogs.answerFile(path);
    QTest::mouseClick(log, Qt::LeftButton);
    EXPECT_TRUE(log->isChecked());
    EXPECT_TRUE(window->capture().logging());
    window->close(); // closing the window closes the log
    EXPECT_FALSE(window->capture().logging());
}

TEST_F(FrmSnifferTest, TheDialogShowsABitLocationAndBitChosenAgainGivesZero)
{
    open();
    feedShown(frame(0x01, "0001", "0020"));
    // Sets location 0 to ID 0001, bit 5, alias "Pump", bit storage and representation 0 before the
    // dialog opens.
    window->capture().storeLocationSettings(0, {QStringLiteral("0001"), 5, QStringLiteral("Pump"), kSniffBit, 0});
    doubleClick(box("RAM_TEXT", 0));
    ASSERT_TRUE(dialog().isVisible());
    EXPECT_EQ(dialog().windowTitle(), QStringLiteral("Settings For Memory Location"));
    auto* address = dialogChild<QLineEdit>(QStringLiteral("txt_SniffAddress"));
    auto* bit = dialogChild<QLineEdit>(QStringLiteral("txt_SniffBitAddress"));
    EXPECT_EQ(address->text(), QStringLiteral("0001"));
    EXPECT_EQ(address->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(bit->text(), QStringLiteral("5"));
    EXPECT_FALSE(bit->isReadOnly());
    EXPECT_EQ(dialogChild<QLineEdit>(QStringLiteral("txt_SniffAlias"))->text(), QStringLiteral("Pump"));
    EXPECT_TRUE(storageOption(0)->isChecked());
    EXPECT_TRUE(representationOption(0)->isChecked());
    EXPECT_EQ(window->capture().layout().CurrentSniffIndex, 0);

    // Storage option 3 makes the bit box read-only and keeps its text. Choosing the bit option
    // again makes it editable and resets it to 0.
    storageOption(3)->click();
    EXPECT_TRUE(bit->isReadOnly());
    EXPECT_EQ(bit->text(), QStringLiteral("5"));
    storageOption(0)->click();
    EXPECT_FALSE(bit->isReadOnly());
    EXPECT_EQ(bit->text(), QStringLiteral("0"));
    QTest::mouseClick(dialogChild<QPushButton>(QStringLiteral("cmd_Cancel")), Qt::LeftButton);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(window->capture().SniffLocations(0).BitAddress, 5); // Cancel stores nothing
}

TEST_F(FrmSnifferTest, OkStoresTheAliasWithoutQuotesAndTheNewKindShowsFromTheNextFrame)
{
    open();
    feedShown(frame(0x11, "0001", "00C8"));
    window->EditSniffLocation(0);
    // Each quote becomes a space and the ends are trimmed, so "  Water \"hot\" side  " is stored
    // as "Water  hot  side".
    dialogChild<QLineEdit>(QStringLiteral("txt_SniffAlias"))->setText(QStringLiteral("  Water \"hot\" side  "));
    // The address is stored in upper case.
    dialogChild<QLineEdit>(QStringLiteral("txt_SniffAddress"))->setText(QStringLiteral("abcd"));
    storageOption(4)->click();
    representationOption(0)->click();
    QTest::mouseClick(dialogChild<QPushButton>(QStringLiteral("cmd_Ok")), Qt::LeftButton);
    EXPECT_FALSE(dialog().isVisible());
    const LocationRecord& record = window->capture().SniffLocations(0);
    EXPECT_EQ(record.Alias, QStringLiteral("Water  hot  side"));
    EXPECT_EQ(record.Address.text(), QStringLiteral("ABCD"));
    EXPECT_EQ(record.SniffStorageType, kSniffSignedLsb);
    EXPECT_EQ(box("RAM_TEXT", 0)->text(), QStringLiteral("Water  hot  side"));
    EXPECT_EQ(box("RAM_ID", 0)->text(), QStringLiteral("ABCD"));
    EXPECT_EQ(box("RAM_VALUE", 0)->text(), QStringLiteral("0x00C8"));
    // Frames still find the location by the data ID received.
    feedShown(frame(0x11, "0001", "00C8"));
    // As signed storage, byte 0xC8 is 200 − 256 = −56.
    EXPECT_EQ(box("RAM_VALUE", 0)->text(), QStringLiteral("-56"));
}

TEST_F(FrmSnifferTest, ARepresentationFromTheNameFileOutsideTheOptionsIsKept)
{
    open();
    feedShown(frame(0x11, "01A2", "0005"));
    // Representation 7 is none of the four dialog options, so no option is checked. Ok keeps 7 and
    // the name from the name file.
    EXPECT_EQ(window->capture().SniffLocations(0).Representation, 7);
    window->EditSniffLocation(0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(representationOption(i)->isChecked()) << i;
    }
    EXPECT_TRUE(storageOption(kSniffUnsignedLsb)->isChecked());
    QTest::mouseClick(dialogChild<QPushButton>(QStringLiteral("cmd_Ok")), Qt::LeftButton);
    EXPECT_EQ(window->capture().SniffLocations(0).Representation, 7);
    EXPECT_EQ(box("RAM_TEXT", 0)->text(), QStringLiteral("Boiler temp"));
}

TEST_F(FrmSnifferTest, ABitNumberAByteCannotHoldIsRefused)
{
    open();
    feedShown(frame(0x11, "0001", "0005"));
    window->EditSniffLocation(0);
    auto* bit = dialogChild<QLineEdit>(QStringLiteral("txt_SniffBitAddress"));
    storageOption(0)->click();
    // 300 does not fit in a byte. Ok is refused and the dialog stays open with the stored storage
    // type unchanged. "x" is then accepted and stored as bit 0 with bit storage.
    bit->setText(QStringLiteral("300"));
    QTest::mouseClick(dialogChild<QPushButton>(QStringLiteral("cmd_Ok")), Qt::LeftButton);
    EXPECT_TRUE(dialog().isVisible());
    EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("The bit number must be between 0 and 255."));
    EXPECT_EQ(window->capture().SniffLocations(0).SniffStorageType, kSniffUnsignedWord);
    bit->setText(QStringLiteral("x"));
    QTest::mouseClick(dialogChild<QPushButton>(QStringLiteral("cmd_Ok")), Qt::LeftButton);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(window->capture().SniffLocations(0).BitAddress, 0);
    EXPECT_EQ(window->capture().SniffLocations(0).SniffStorageType, kSniffBit);
}

TEST_F(FrmSnifferTest, DeleteHidesALocationButNeverLocationZero)
{
    open();
    // The two frames create locations 0 and 1. Deleting location 0 only closes the dialog.
    feedShown(frame(0x01, "0001", "0000") + frame(0x11, "0001", "0000"));
    window->EditSniffLocation(0);
    QTest::mouseClick(dialogChild<QPushButton>(QStringLiteral("cmdDeleteLocation")), Qt::LeftButton);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_TRUE(box("RAM_TEXT", 0)->isVisible());
    EXPECT_TRUE(box("RAM_VALUE", 0)->isVisible());

    doubleClick(box("RAM_TEXT", 1));
    QTest::mouseClick(dialogChild<QPushButton>(QStringLiteral("cmdDeleteLocation")), Qt::LeftButton);
    EXPECT_FALSE(box("RAM_TEXT", 1)->isVisible());
    EXPECT_FALSE(box("RAM_ID", 1)->isVisible());
    EXPECT_FALSE(box("RAM_VALUE", 1)->isVisible());
    // Its frames still update the hidden boxes.
    feedShown(frame(0x11, "0001", "0009"));
    EXPECT_EQ(box("RAM_VALUE", 1)->text(), QStringLiteral("0x0009"));
    EXPECT_FALSE(box("RAM_VALUE", 1)->isVisible());
}

// Press on a name box, move past the drag distance, release at `drop` (window coordinates).
void drag(frmSniffer& w, QWidget* name, const QPoint& grab, const QPoint& drop)
{
    // The press is in the name box's own coordinates. The move goes two pixels past the drag
    // distance so it counts as a drag, and the release goes to the window at the drop point in
    // window coordinates.
    QMouseEvent press(QEvent::MouseButtonPress, grab, name->mapToGlobal(QPointF(grab)), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(name, &press);
    const QPoint away = grab + QPoint(QApplication::startDragDistance() + 2, 0);
    QMouseEvent move(
        QEvent::MouseMove, away, name->mapToGlobal(QPointF(away)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(name, &move);
    QMouseEvent release(
        QEvent::MouseButtonRelease, drop, w.mapToGlobal(QPointF(drop)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &release);
}

TEST_F(FrmSnifferTest, ADragMovesALocationOnTheSurfaceAndADropOnAControlPutsItBack)
{
    frmSniffer& w = open();
    feedShown(frame(0x01, "0001", "0000") + frame(0x11, "0001", "0000"));
    QLineEdit* name = box("RAM_TEXT", 1);
    ASSERT_EQ(name->geometry().topLeft(), QPoint(8, 42));

    // Grabbed 10 pixels into the box, dropped on the free surface: the box lands under the
    // pointer where it was grabbed, the ID and value boxes beside it.
    drag(w, name, QPoint(10, 5), QPoint(410, 305));
    // The box keeps its grab offset: 410 − 10 = 400 and 305 − 5 = 300. The ID box follows 120
    // pixels to the right and the value box 160 pixels to the right.
    EXPECT_EQ(name->geometry().topLeft(), QPoint(400, 300));
    EXPECT_EQ(box("RAM_ID", 1)->geometry().topLeft(), QPoint(520, 300));
    EXPECT_EQ(box("RAM_VALUE", 1)->geometry().topLeft(), QPoint(560, 300));
    EXPECT_TRUE(name->isVisible() && box("RAM_ID", 1)->isVisible() && box("RAM_VALUE", 1)->isVisible());
    // The dragged location becomes the current one.
    EXPECT_EQ(w.capture().layout().CurrentSniffIndex, 1);

    // Dropped on the message box: everything stays where it was.
    drag(w, name, QPoint(10, 5), QPoint(300, 650));
    EXPECT_EQ(name->geometry().topLeft(), QPoint(400, 300));
    EXPECT_EQ(box("RAM_VALUE", 1)->geometry().topLeft(), QPoint(560, 300));
    EXPECT_TRUE(name->isVisible() && box("RAM_ID", 1)->isVisible() && box("RAM_VALUE", 1)->isVisible());
}

} // namespace

namespace {

// The Tools menu's entry: the window opens on its own port, and the received messages of one
// opening are there again at the next.
TEST_F(FrmSnifferTest, TheToolsEntryOpensTheSnifferAndKeepsTheMessagesForTheNextOpening)
{
    ToolServices services = fakes.services();
    ScriptedToolWindows tools(services);
    int opening = 0;
    QString shownAtSecondOpening;
    // Runs each time the sniffer is shown. The first opening feeds ID 0001 and the second ID 0002,
    // and the text read at the second opening must hold both lines.
    tools.script = [&](QDialog& window) {
        ++opening;
        auto* sniffer = qobject_cast<frmSniffer*>(&window);
        ASSERT_NE(sniffer, nullptr);
        FakeSerialLine* port = fakes.lines.lastLine();
        ASSERT_TRUE(port->isOpen());
        port->feed(frame(0x01, opening == 1 ? "0001" : "0002", "0000"));
        shownAtSecondOpening = sniffer->findChild<LineTextView*>(QStringLiteral("Text1"))->toPlainText();
        window.close();
    };
    tools.showSniffer();
    EXPECT_EQ(fakes.lines.line(0), nullptr); // the port went with the window
    tools.showSniffer();
    ASSERT_EQ(tools.shown.size(), 2);
    EXPECT_EQ(shownAtSecondOpening.count(u'\n'), 2);
    EXPECT_TRUE(shownAtSecondOpening.contains(QStringLiteral(" 0x0001 ")));

    // A port that cannot be opened is reported, and the window does not open.
    class BusyLines : public SerialLineFactory
    {
    public:
        // Every line this factory makes fails its next open with Occupied.
        std::unique_ptr<SerialLine> makeLine() override
        {
            auto made = std::make_unique<FakeSerialLine>();
            made->failNextOpens(OpenResult::Occupied, 8005);
            return made;
        }
    } busy;
    ToolServices busyServices = fakes.services(&busy);
    ScriptedToolWindows busyTools(busyServices);
    busyTools.showSniffer();
    // No window is shown, and the error is reported under the communication error title.
    EXPECT_TRUE(busyTools.shown.isEmpty());
    EXPECT_EQ(fakes.prompts.lastMessage().title, QStringLiteral("Communication Error"));
}

} // namespace
