/*
 * Tests opening, building, saving and reopening screen files in the main window, on the fakes for
 * prompts, file dialogs, settings, timers and the port that MainWindowFakes supplies. Screens come
 * from fixtures or from byte strings assembled by the helpers below and written into a temporary
 * folder. They then pass through OpenVarnicFileBuildScreen, M_filesave_Click or the menu and
 * toolbar actions. Each test checks the built controls by their indexed object names, the options
 * the open applied, the recent-screen menu, the message boxes the fake prompts recorded, and the
 * polling timers. Failed opens are expected to leave only the index 0 templates and stopped
 * polling.
 */
#include "locations/frm_options.h"
#include "locations/symbol_tables.h"
#include "platform/make_control.h"
#include "protocol/poll_engine.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/location_boxes.h"
#include "tests/support/main_window_fakes.h"
#include "tests/support/test_util.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Title of every internal error box; the box texts are compared in full in each test.
const QString kInternalError = QStringLiteral("Internal System Error");
// Question asked before a screen with unsaved changes is replaced, by both the recent-screen menu
// and New Screen.
const QString kScreenChanged = QStringLiteral("The screen was changed. Do you want to save the changes?");

// Reads a whole file for byte-for-byte comparisons. A file that cannot be opened yields a marker
// text instead of an empty array, so it does not look like an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Opens without QIODevice::Text, so CRLF endings in the test data reach the file unchanged.
// ASSERT_TRUE needs a void function; on a failed open it returns from this helper only, and the
// calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Builds one "L" memory-location record of 18 comma-separated items ending in CRLF. n becomes the
// name LocN, and symbol and address fill the seventh and fourth items. With the defaults,
// memoryRecord(2) starts "L",0,3,"F100",0,"Loc2","var", so records built without an address all
// share F100.
QByteArray memoryRecord(int n, const QByteArray& symbol = "var", const QByteArray& address = "F100")
{
    return "\"L\",0,3,\"" + address + "\",0,\"Loc" + QByteArray::number(n) + "\",\"" + symbol +
        "\",0,0,0,0,\"1\",1,100,200,100,50,\"0\"\r\n";
}

// A memory map in which "flow" and "temp" stand at F120 and F122.
const QByteArray kMovedMap = "  __cpu_name = ATmega128\r\n  ENTRY LIST\r\n  Entry  Type  Address\r\n"
                             "  flow    DATA  00000120 \r\n  temp    DATA  00000122 \r\n  last    DATA  00000124 \r\n"
                             "\r\n  END OF LIST\r\n";

QByteArray screenWith(const QList<QByteArray>& records)
{
    QByteArray bytes = "16744576\r\n";
    for (const QByteArray& r : records) {
        bytes += r;
    }
    return bytes;
}

// Turns a colour integer stored as blue-green-red into a QColor: the low byte is red, the next
// green, the third blue. For 0xFFFF00 that gives red 0, green 255, blue 255, the cyan the tests
// compare with; 255 gives pure red.
QColor colour(uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>(bgr >> 16));
}

} // namespace

// Gives each test a fresh main window on the fakes MainWindowFakes holds (prompts, dialogs,
// settings, options, timers, comm), plus a temporary folder for written screens.
class FrmMainScreenFileTest : public ::testing::Test, protected MainWindowFakes
{
protected:
    // gtest calls SetUp after the fixture and its fakes are built, so the window is made on
    // services that already exist.
    void SetUp() override { window = makeMainWindow(services()); }

    // Returns the full path so the file can be opened or compared. Writing the same name again
    // overwrites it, which the loops over cases rely on.
    QString writeScreen(const QString& name, const QByteArray& bytes)
    {
        QString path = dir.filePath(name);
        writeBytes(path, bytes);
        return path;
    }
    // Looks up a window control by its indexed object name, such as RAM_LOC_VAL(1). The result is
    // null when no control of that index and type exists, which the empty-screen checks test for.
    template <typename T> T* control(const QString& base, int index) const
    {
        return window->findChild<T*>(indexedName(base, index));
    }
    QLineEdit* valueBox(int i) const { return control<QLineEdit>(QStringLiteral("RAM_LOC_VAL"), i); }
    QLineEdit* nameBox(int i) const { return control<QLineEdit>(QStringLiteral("RAM_LOC_TEXT"), i); }
    QCheckBox* checkBox(int i) const { return control<QCheckBox>(QStringLiteral("RAM_LOC_CHECK"), i); }
    QLabel* label(int j) const { return control<QLabel>(QStringLiteral("lbl_TextInfo"), j); }
    // Captions of the recent-screen entries in menu order, so first() is the most recent and
    // unused entries read "<Free>".
    QStringList recentScreens() const
    {
        QStringList captions;
        for (const QAction* entry : window->M_fileHist) {
            captions << entry->text();
        }
        return captions;
    }
    // The state after a failed open or a new screen: no locations, no text labels and nothing at
    // index 1. The hidden index 0 templates that the screen builder copies from must remain.
    void expectEmptyScreen() const
    {
        EXPECT_EQ(window->table().MaxId, 0);
        EXPECT_EQ(window->screenLayout().NumTextLabels(), 0);
        EXPECT_EQ(valueBox(1), nullptr);
        EXPECT_EQ(label(1), nullptr);
        EXPECT_NE(valueBox(0), nullptr); // the templates stay
        EXPECT_NE(label(0), nullptr);
    }
    // Every open, and every failed open, must leave the engine inactive, all three timers stopped
    // and the port closed.
    void expectPollingStopped() const
    {
        EXPECT_FALSE(window->engine().CommActive);
        EXPECT_FALSE(tick.isActive());
        EXPECT_FALSE(watchdog.isActive());
        EXPECT_FALSE(msgTimeout.isActive());
        EXPECT_FALSE(comm.isOpen());
    }

    // Removed with the fixture, so files written by one test never reach another.
    QTemporaryDir dir;
    // Declared after dir, so it is destroyed before the folder whose files it may still name.
    MainWindowHandle<frm_Main> window;
};

TEST_F(FrmMainScreenFileTest, OpensTheSampleScreenWithItsBoxesAndLabel)
{
    const QString path = fixturePath(QStringLiteral("screen_sample.vsn"));
    window->OpenVarnicFileBuildScreen(path);

    // An open that accepts every record shows no box at all; any box would mean part of the file
    // was refused.
    EXPECT_TRUE(prompts.boxes().isEmpty());
    EXPECT_EQ(options.opt_Protocol, kProtocolModbus);
    EXPECT_EQ(options.txt_OrlexIDDef, QStringLiteral(".\\MBID.ids"));
    EXPECT_EQ(options.opt_Baudrate, 4); // the Modbus presets: the stored protocol was Orlex
    EXPECT_EQ(options.opt_parity, 1);
    // MaxId and LocationCount agree because the sample holds no deleted locations.
    EXPECT_EQ(window->table().MaxId, 4);
    EXPECT_EQ(window->table().LocationCount, 4);
    EXPECT_EQ(window->screenLayout().NumTextLabels(), 1);
    EXPECT_EQ(window->CurrentVarnicFile, path);
    EXPECT_FALSE(window->VSNChanged);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Varnic for Windows: ") + path);
    EXPECT_EQ(window->panelText(2), QStringLiteral("Locations : 4"));
    EXPECT_EQ(recentScreens().first(), path);
    // 16744576 is 0xFF8080; colour() reads that as red 128, green 128, blue 255, the colour the
    // start-up default also gives the screen area.
    EXPECT_EQ(window->backColor(), 16744576u);

    const char* names[] = {"Boiler temp", "Flow", "Pressure", "P2"};
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(valueBox(i), nullptr);
        EXPECT_EQ(valueBox(i)->text(), QStringLiteral("Value %1").arg(i));
        EXPECT_EQ(nameBox(i)->text(), QString::fromLatin1(names[i - 1]));
        EXPECT_FALSE(nameBox(i)->isHidden());
        EXPECT_EQ(valueBox(i)->size(), valueBox(0)->size()); // sizes come from the templates
    }
    EXPECT_EQ(nameBox(1)->toolTip(), QStringLiteral("ubBoilerTemp"));
    // 1815 twips down, 3000 and 600 across: 121, 200 and 40 pixels.
    EXPECT_EQ(valueBox(1)->pos(), QPoint(200, 121));
    // The name box keeps its own left edge at 600 twips while sharing the value box's row.
    EXPECT_EQ(nameBox(1)->pos(), QPoint(40, 121));
    // Italic while ScanControl is not 0.
    EXPECT_FALSE(nameBox(1)->font().italic());
    // Location 1 is the only one polled without ScanControl set, so only its name is upright.
    EXPECT_TRUE(nameBox(2)->font().italic());
    EXPECT_TRUE(nameBox(4)->font().italic());
    // Cyan for the head (NumReg 3) and the covered member of the register group.
    const QColor cyan = colour(0xFFFF00);
    // Location 2 lies outside the register group, so it keeps the default base colour.
    EXPECT_NE(valueBox(2)->palette().color(QPalette::Base), cyan);
    for (int i : {3, 4}) {
        EXPECT_EQ(valueBox(i)->palette().color(QPalette::Base), cyan);
        EXPECT_EQ(nameBox(i)->palette().color(QPalette::Base), cyan);
    }
    // The check box stands as the template's does beside its name box, 50 twips lower;
    // it is hidden without the Scanning option and checked while the location is scanned.
    EXPECT_EQ(checkBox(1)->x() - nameBox(1)->x(), checkBox(0)->x() - nameBox(0)->x());
    // The template's horizontal offset is reused, while the row is the record's 1815 twips plus
    // 50.
    EXPECT_EQ(checkBox(1)->y(), 124); // 1865 twips
    EXPECT_TRUE(checkBox(1)->isHidden());
    EXPECT_TRUE(checkBox(1)->isChecked());
    EXPECT_FALSE(checkBox(2)->isChecked());

    QLabel* text = label(1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("Boiler overview"));
    EXPECT_EQ(text->pos(), QPoint(0, 13));
    EXPECT_EQ(text->font().family(), QStringLiteral("Arial"));
    // The size stays the fraction 8.25 and is compared as a double.
    EXPECT_EQ(text->font().pointSizeF(), 8.25);
    EXPECT_TRUE(text->font().bold());
    EXPECT_FALSE(text->font().italic());
    // Red text, with the label's background taken from the screen colour on the file's first line.
    EXPECT_EQ(text->palette().color(QPalette::WindowText), colour(255));
    EXPECT_EQ(text->palette().color(QPalette::Window), colour(16744576));
    EXPECT_FALSE(text->isHidden());

    // The fakes were never started here, so this shows that the open itself started none of them.
    expectPollingStopped();
}

TEST_F(FrmMainScreenFileTest, ScanningOptionShowsTheCheckBoxes)
{
    // Opening reloads the stored options and applies them: the boxes follow the stored choice.
    settings.setValue(QStringLiteral("Communication"), QStringLiteral("Scanning"), QStringLiteral("1"));
    // The same fixture is opened twice and only the stored Scanning value differs, so the change
    // in the check boxes comes from the reload at each open.
    window->OpenVarnicFileBuildScreen(fixturePath(QStringLiteral("screen_sample.vsn")));
    EXPECT_FALSE(checkBox(1)->isHidden());
    settings.setValue(QStringLiteral("Communication"), QStringLiteral("Scanning"), QStringLiteral("0"));
    window->OpenVarnicFileBuildScreen(fixturePath(QStringLiteral("screen_sample.vsn")));
    EXPECT_TRUE(checkBox(1)->isHidden());
}

TEST_F(FrmMainScreenFileTest, ProtocolAndIdFileFollowTheRecordKinds)
{
    // A class record of 20 items; its first field, "I", is what moves the protocol to Orlex.
    const QByteArray classRecord = "\"I\",1,1,\"0A1B\",0,\"Flow\",\"x\",0,0,0,0,\"1\",0,1,2,3,4,\"0\",3,2\r\n";
    // A Modbus record of 23 items, marked "M" in its first field.
    const QByteArray modbusRecord =
        "\"M\",1,3,\"0010\",0,\"P\",\"x\",0,0,0,0,\"1\",0,1,2,3,4,\"1\",1,2,\"&H03\",1,#FALSE#\r\n";
    // A text label whose caption is M, to show that only a record's first field picks the
    // protocol, not matching text later on the line.
    const QByteArray captionM = "\"T\",\"M\",1,2,\"Arial\",8,#FALSE#,#FALSE#,0\r\n";
    // Each case pairs records with the protocol and id file the open must choose. The highest kind
    // present wins: a class record beside memory ones gives Orlex, and a Modbus record beside a
    // class record gives Modbus and the MBID id file.
    const struct
    {
        const char* name;
        QList<QByteArray> records;
        int protocol;
        const char* idFile;
    } cases[] = {
        {"memory locations only", {memoryRecord(1), memoryRecord(2)}, kProtocolVarnic, ".\\default.ids"},
        {"a class record", {memoryRecord(1), classRecord}, kProtocolOrlex, ".\\default.ids"},
        {"Modbus records", {classRecord, modbusRecord}, kProtocolModbus, ".\\MBID.ids"},
        {"a caption that reads M", {memoryRecord(1), captionM}, kProtocolVarnic, ".\\default.ids"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file name is reused, and each open replaces the previous screen.
        window->OpenVarnicFileBuildScreen(writeScreen(QStringLiteral("kind.vsn"), screenWith(c.records)));
        EXPECT_TRUE(prompts.boxes().isEmpty());
        EXPECT_EQ(options.opt_Protocol, c.protocol);
        EXPECT_EQ(options.txt_OrlexIDDef, QString::fromLatin1(c.idFile));
        // The panel names the protocol by its number: 0 Varnic, 1 Orlex, 2 ModBus.
        EXPECT_EQ(
            window->panelText(3), QStringList({"Varnic Protocol", "Orlex Protocol", "ModBus Protocol"}).at(c.protocol));
    }
}

TEST_F(FrmMainScreenFileTest, FiveHundredTwelveLocationsOpenAndOneMoreFails)
{
    QList<QByteArray> records;
    // 512 locations open; the 513th below makes the whole file fail.
    for (int i = 1; i <= 512; ++i) {
        records << memoryRecord(i);
    }
    window->OpenVarnicFileBuildScreen(writeScreen(QStringLiteral("full.vsn"), screenWith(records)));
    EXPECT_TRUE(prompts.boxes().isEmpty());
    EXPECT_EQ(window->table().MaxId, 512);
    // Value texts read "Value n" by index, so the last box proves all 512 were built.
    EXPECT_EQ(valueBox(512)->text(), QStringLiteral("Value 512"));

    records << memoryRecord(513);
    const QString over = writeScreen(QStringLiteral("over.vsn"), screenWith(records));
    window->OpenVarnicFileBuildScreen(over);
    ASSERT_EQ(prompts.messages().size(), 1);
    const ShownBox box = prompts.lastMessage();
    EXPECT_EQ(box.text,
        QStringLiteral("Internal System Error # 9 occured, please contact distributor.\r\nDuring opening vsn file ") +
            over);
    EXPECT_EQ(box.title, kInternalError);
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    // The refused file leaves nothing of itself, nor of the 512-location screen before it.
    expectEmptyScreen();
    EXPECT_EQ(window->CurrentVarnicFile, QString());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Varnic for Windows: No file loaded"));
    EXPECT_EQ(recentScreens().first(), over); // the path stays in the menu
}

TEST_F(FrmMainScreenFileTest, BadFilesLeaveAnEmptyScreenAndStoppedPolling)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* number;
    } cases[] = {
        {"empty file", "", "62"},
        {"a number that is no number", "16744576\r\n\"L\",zero", "13"},
        {"a byte out of range", "0\r\n\"L\",0,3,\"F100\",300,", "6"},
    };
    // The three cases fail at different points of reading: an empty file, text where a number is
    // due, and 300 in an item that must fit in a byte.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good screen, the changed mark and running timers are set up first, so the failed open
        // can be seen clearing each of them.
        window->OpenVarnicFileBuildScreen(fixturePath(QStringLiteral("screen_sample.vsn")));
        window->VSNChanged = true;
        window->engine().CommActive = true;
        tick.start(20);
        watchdog.start(3000);
        msgTimeout.start(3000);
        prompts.clear();
        const QString path = writeScreen(QStringLiteral("bad.vsn"), c.bytes);
        window->OpenVarnicFileBuildScreen(path);
        EXPECT_EQ(prompts.lastMessage().text,
            QStringLiteral("Internal System Error # ") + QString::fromLatin1(c.number) +
                QStringLiteral(" occured, please contact distributor.\r\nDuring opening vsn file ") + path);
        expectEmptyScreen();
        expectPollingStopped();
        EXPECT_FALSE(window->VSNChanged);
    }
    prompts.clear();
    // A file that does not exist fails with its own number; only the start of the text is
    // compared.
    window->OpenVarnicFileBuildScreen(dir.filePath(QStringLiteral("missing.vsn")));
    EXPECT_TRUE(prompts.lastMessage().text.startsWith(QStringLiteral("Internal System Error # 53 occured")));
}

TEST_F(FrmMainScreenFileTest, AScreenOfOneHugeLineIsRefusedWithTheLongPathCut)
{
    // One line of 32 MB in a folder whose path is longer than a box shows whole.
    const QString folder = dir.filePath(QString(100, u'd') + u'/' + QString(100, u'e') + u'/' + QString(100, u'f'));
    // Three folders of 100 characters each make the path longer than the box quotes whole.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/huge.vsn");
    ASSERT_TRUE(writeHugeLine(path, {}, 32));
    // A screen is loaded first, so the refused file is seen emptying it.
    window->OpenVarnicFileBuildScreen(fixturePath(QStringLiteral("screen_sample.vsn")));
    prompts.clear();
    window->OpenVarnicFileBuildScreen(path);
    ASSERT_EQ(prompts.messages().size(), 1);
    const QString text = prompts.lastMessage().text;
    const QString head =
        QStringLiteral("Internal System Error # 6 occured, please contact distributor.\r\nDuring opening vsn file ");
    // The box keeps the first 100 characters of the path and its end, and drops the middle, so the
    // quoted part stays within kBoxQuoteLength.
    EXPECT_TRUE(text.startsWith(head + path.left(100))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("fff/huge.vsn"))) << text.toStdString();
    EXPECT_LE(text.size() - head.size(), kBoxQuoteLength);
    expectEmptyScreen();
    EXPECT_EQ(window->CurrentVarnicFile, QString());
}

TEST_F(FrmMainScreenFileTest, OpeningStopsRunningPolling)
{
    window->engine().CommActive = true;
    tick.start(20);
    watchdog.start(3000);
    msgTimeout.start(3000);
    // The port is open and all three timers run, as during polling, and the open must stop each of
    // them.
    comm.open();
    window->OpenVarnicFileBuildScreen(fixturePath(QStringLiteral("screen_sample.vsn")));
    expectPollingStopped();
    EXPECT_FALSE(msgTimeout.fire()); // no "Slave is not responding" after the open
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(FrmMainScreenFileTest, MovedSymbolsAreAskedAboutOnceForTheWholeFile)
{
    // Stored so that the options reload at each open gives the same microprocessor choice as the
    // map applied below.
    settings.setValue(QStringLiteral("Communication"), QStringLiteral("Microprocessor"), QStringLiteral("0"));
    // The loaded memory map has "flow" and "temp" where the screen does not expect them.
    // Applied through the Options window, so every open (which applies the options) keeps it.
    options.txt_MapFile = writeScreen(QStringLiteral("moved.map"), kMovedMap);
    window->optionsWindow().cmd_OptionsOk_Click();
    // The map translates flow at 00000120 into F120, the address the adapted record must get.
    ASSERT_EQ(window->symbols().GetOmbryLstByteAddress(QStringLiteral("flow"), 3), QStringLiteral("F120"));
    // flow and temp stand at other addresses than the map gives. gone is missing from the map and
    // must keep F110 whatever the answer.
    const QString path = writeScreen(QStringLiteral("moved.vsn"),
        screenWith(
            {memoryRecord(1, "flow", "F100"), memoryRecord(2, "gone", "F110"), memoryRecord(3, "temp", "F102")}));

    // Each pass opens the same file again, so the Cancel pass starts from the file's own
    // addresses, not from those the OK pass adapted.
    for (MsgAnswer answer : {MsgAnswer::Ok, MsgAnswer::Cancel}) {
        SCOPED_TRACE(answer == MsgAnswer::Ok ? "OK" : "Cancel");
        prompts.clear();
        prompts.answer(answer);
        window->OpenVarnicFileBuildScreen(path);
        // Two moved symbols still give a single question for the file.
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_EQ(prompts.lastMessage().text,
            QStringLiteral("Addresses are not corresponding with MAP file. Adapt addresses ?"));
        EXPECT_EQ(prompts.lastMessage().buttons, MsgButtons::OkCancel);
        EXPECT_EQ(prompts.lastMessage().icon, MsgIcon::Exclamation);
        EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Varnic2"));
        const bool adapt = answer == MsgAnswer::Ok;
        EXPECT_EQ(window->table()[1].Address, adapt ? QStringLiteral("F120") : QStringLiteral("F100"));
        EXPECT_EQ(window->table()[2].Address, QStringLiteral("F110"));
        EXPECT_EQ(window->table()[3].Address, adapt ? QStringLiteral("F122") : QStringLiteral("F102"));
        // Adapting makes the screen differ from its file, so the changed mark and the title's star
        // follow the answer.
        EXPECT_EQ(window->VSNChanged, adapt);
        EXPECT_EQ(window->windowTitle().endsWith(u'*'), adapt);
    }
}

TEST_F(FrmMainScreenFileTest, RefreshScreenFollowsTheLoadedMemoryMap)
{
    // One location for flow at the default F100, opened while no readable map is applied.
    window->OpenVarnicFileBuildScreen(writeScreen(QStringLiteral("moved.vsn"), screenWith({memoryRecord(1, "flow")})));
    ASSERT_TRUE(prompts.boxes().isEmpty());
    // The toolbar action is found by its key name.
    QAction* refresh = window->Toolbar1->findChild<QAction*>(QStringLiteral("Refresh Screen"));
    ASSERT_NE(refresh, nullptr);
    EXPECT_FALSE(refresh->isEnabled()); // the options name no map that could be read

    // A map applied in the options enables the button; the refresh reloads it and rebuilds the
    // screen, which offers to adapt the moved "flow".
    options.txt_MapFile = writeScreen(QStringLiteral("moved.map"), kMovedMap);
    // OK in the Options window loads the map and enables Refresh Screen.
    window->optionsWindow().cmd_OptionsOk_Click();
    ASSERT_TRUE(refresh->isEnabled());
    prompts.answer(MsgAnswer::Ok);
    // The refresh rebuilds from the current screen and asks the same question the open asks.
    refresh->trigger();
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(
        prompts.lastMessage().text, QStringLiteral("Addresses are not corresponding with MAP file. Adapt addresses ?"));
    EXPECT_EQ(window->table()[1].Address, QStringLiteral("F120"));
    EXPECT_TRUE(refresh->isEnabled());

    // A map of no known kind empties the tables and disables the button again.
    prompts.clear();
    // A file of one plain line is no map of any known kind.
    options.txt_MapFile = writeScreen(QStringLiteral("notes.map"), "no map here\r\n");
    window->optionsWindow().cmd_OptionsOk_Click();
    EXPECT_FALSE(refresh->isEnabled());
    // The symbol tables are emptied, so flow has no address any more.
    EXPECT_EQ(window->symbols().GetOmbryLstByteAddress(QStringLiteral("flow"), 3), QString());
    refresh->trigger();
    // With the button disabled and no map loaded, triggering it must not produce a box.
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(FrmMainScreenFileTest, SaveAndReopenLeavesDeletedLocationsOutByteForByte)
{
    // The golden fixture is copied into the temporary folder, so neither the open nor the saves
    // touch it.
    const QString original =
        writeScreen(QStringLiteral("golden.vsn"), fileBytes(fixturePath(QStringLiteral("screen_golden.vsn"))));
    window->OpenVarnicFileBuildScreen(original);
    ASSERT_TRUE(prompts.boxes().isEmpty());
    ASSERT_EQ(window->table().MaxId, 4);
    // Location 2 deleted as the location dialog deletes: its boxes hidden, its index kept.
    hideLocationBoxes(*window, 2);
    ASSERT_TRUE(nameBox(2)->isHidden());
    // The count is lowered by hand as the dialog would lower it, while MaxId stays 4 and the
    // hidden boxes keep index 2.
    window->table().LocationCount = 3;
    window->VSNChanged = true;

    const QString saved = dir.filePath(QStringLiteral("saved.vsn"));
    dialogs.answerFile(saved);
    // This answer goes to the add-to-project question that the save asks.
    prompts.answer(MsgAnswer::No); // not into the project
    EXPECT_TRUE(window->M_filesave_Click(1));
    // The saved file leaves out the hidden location and must match the expected fixture byte for
    // byte.
    EXPECT_EQ(fileBytes(saved), fileBytes(fixturePath(QStringLiteral("screen_golden_saved.vsn"))));

    window->OpenVarnicFileBuildScreen(saved);
    // Reopened, the three kept locations are numbered 1 to 3 without a gap, and the value texts
    // follow the new indices.
    EXPECT_EQ(window->table().MaxId, 3);
    EXPECT_EQ(nameBox(2)->text(), QStringLiteral("Modulation"));
    EXPECT_EQ(valueBox(2)->text(), QStringLiteral("Value 2"));
    EXPECT_EQ(valueBox(3)->text(), QStringLiteral("Value 3"));
    // Saved again unchanged, the file is the same.
    EXPECT_TRUE(window->M_filesave_Click(0));
    EXPECT_EQ(fileBytes(saved), fileBytes(fixturePath(QStringLiteral("screen_golden_saved.vsn"))));
}

TEST_F(FrmMainScreenFileTest, ClassLocationsAreSavedByTheProtocolChosenAtSaveTime)
{
    const QString path =
        writeScreen(QStringLiteral("s.vsn"), fileBytes(fixturePath(QStringLiteral("screen_sample.vsn"))));
    window->OpenVarnicFileBuildScreen(path);
    // The protocol changes after the open, and the save must write class records by this one, not
    // by the one the file was opened under.
    options.opt_Protocol = kProtocolOrlex;
    ASSERT_TRUE(window->M_filesave_Click(0));
    const QList<QByteArray> lines = fileBytes(path).split('\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines[1].startsWith("\"L\","));
    for (int i = 2; i <= 4; ++i) {
        EXPECT_TRUE(lines[i].startsWith("\"I\",")) << lines[i].toStdString();
        EXPECT_EQ(lines[i].count(','), 19); // 20 items
    }
}

TEST_F(FrmMainScreenFileTest, AFailedSaveKeepsTheOldFileAndTheChangedMark)
{
    const QString path =
        writeScreen(QStringLiteral("keep.vsn"), fileBytes(fixturePath(QStringLiteral("screen_sample.vsn"))));
    window->OpenVarnicFileBuildScreen(path);
    const QByteArray before = fileBytes(path);
    window->VSNChanged = true;
    // Puts the star for the changed mark into the title; the failed save must keep it.
    window->ShowTitle();
    bool saved = true;
    {
        // While limit is in scope the save cannot write the screen and reports the access error.
        // The block closes before the checks read the file back.
        const FileSizeLimit limit(32);
        saved = window->M_filesave_Click(0);
    }
    EXPECT_FALSE(saved);
    const ShownBox box = prompts.lastMessage();
    EXPECT_EQ(box.text, QStringLiteral("Path/File access error\r\n\r\nDuring saving vsn file ") + path);
    EXPECT_EQ(box.title, QStringLiteral("Error writing file"));
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_TRUE(window->VSNChanged);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Varnic for Windows: ") + path + u'*');
}

TEST_F(FrmMainScreenFileTest, SaveAsProposesAVsnNameAndOffersTheProject)
{
    // The remembered name has another extension, to show that the proposal swaps it for vsn.
    window->VsnCmnDlg.fileName = QStringLiteral("C:\\s\\notes.txt");
    window->VSNChanged = true;
    // A name typed without an extension gets the screen files' one, so the project takes it.
    dialogs.answerFile(dir.filePath(QStringLiteral("typed")));
    // Yes to the add-to-project question that follows the save.
    prompts.answer(MsgAnswer::Yes);
    EXPECT_TRUE(window->M_filesave_Click(0)); // no file yet: Save asks for one

    const QString screen = dir.filePath(QStringLiteral("typed.vsn"));
    ASSERT_EQ(dialogs.shown().size(), 1);
    const FileDialogState shown = dialogs.shown().first().state;
    EXPECT_TRUE(dialogs.shown().first().save);
    // The proposal keeps the remembered folder and base name and takes the .vsn extension.
    EXPECT_EQ(shown.fileName, QStringLiteral("C:\\s\\notes.vsn"));
    EXPECT_EQ(shown.filter, QStringLiteral("Windows Varnic Screens (*.vsn)|*.vsn"));
    EXPECT_EQ(shown.defaultExt, QStringLiteral("vsn"));
    EXPECT_TRUE(QFile::exists(screen));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("typed"))));
    // The dialog's remembered start becomes the saved file itself, so the next dialog opens there.
    EXPECT_EQ(window->VsnCmnDlg.initDir, screen);
    EXPECT_EQ(window->CurrentVarnicFile, screen);
    EXPECT_EQ(recentScreens().first(), screen);
    EXPECT_FALSE(window->VSNChanged);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Varnic for Windows: ") + screen);

    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.lastMessage().text, QStringLiteral("Add file to project?"));
    EXPECT_EQ(prompts.lastMessage().buttons, MsgButtons::YesNo);
    EXPECT_EQ(prompts.lastMessage().icon, MsgIcon::Question);
    // The Yes answer adds the screen under the vsn category of the project tree and marks the
    // project changed.
    ASSERT_NE(window->project().node(screen), nullptr);
    EXPECT_EQ(window->project().node(screen)->parentKey, QStringLiteral("vsn"));
    EXPECT_TRUE(window->ProjectChanged);

    // The file is a project node now: Save as of it asks nothing.
    prompts.clear();
    dialogs.answerFile(screen);
    EXPECT_TRUE(window->M_filesave_Click(1));
    EXPECT_EQ(dialogs.shown().last().state.fileName, screen);
    EXPECT_TRUE(prompts.boxes().isEmpty());

    // A name with an extension of its own is saved as typed; the project takes screens only by
    // their extension, so it refuses that file.
    const QString other = dir.filePath(QStringLiteral("typed.scr"));
    // Cleared so the refusal below can be seen leaving the project unchanged.
    window->ProjectChanged = false;
    prompts.answer(MsgAnswer::Yes);
    dialogs.answerFile(other);
    EXPECT_TRUE(window->M_filesave_Click(1));
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_EQ(window->CurrentVarnicFile, other);
    // This part's two boxes are the project question and then the refusal.
    ASSERT_EQ(prompts.messages().size(), 2);
    EXPECT_EQ(prompts.lastMessage().text, QStringLiteral("Error 52 : Bad file name or number\r\nWith ") + other);
    EXPECT_EQ(window->project().node(other), nullptr);
    EXPECT_FALSE(window->ProjectChanged);
}

TEST_F(FrmMainScreenFileTest, AScreenOfLabelsOnlyKeepsItsColour)
{
    // Not the window's default colour.
    const QString path = writeScreen(
        QStringLiteral("labels.vsn"), "5635925\r\n\"T\",\"Plant room\",100,200,\"Arial\",8.25,#TRUE#,#FALSE#,255\r\n");
    // A screen of one text label and no locations; its first line holds a colour other than the
    // default.
    window->OpenVarnicFileBuildScreen(path);
    EXPECT_TRUE(prompts.boxes().isEmpty());
    EXPECT_EQ(window->table().MaxId, 0);
    EXPECT_EQ(window->screenLayout().NumTextLabels(), 1);
    EXPECT_EQ(window->backColor(), 5635925u);
    EXPECT_EQ(label(1)->palette().color(QPalette::Window), colour(5635925));
    EXPECT_EQ(window->CurrentVarnicFile, path);

    // Options applied with the labels on the screen: it is still this screen.
    window->optionsWindow().cmd_OptionsOk_Click();
    // Applying the options with only labels on the screen must not treat the screen as empty and
    // reset its colour.
    EXPECT_EQ(window->backColor(), 5635925u);
    EXPECT_EQ(window->CurrentVarnicFile, path);

    window->VSNChanged = true;
    EXPECT_TRUE(window->M_filesave_Click(0));
    // The saved file's first line keeps the screen's own colour.
    EXPECT_TRUE(fileBytes(path).startsWith("5635925\r\n")) << fileBytes(path).toStdString();
}

TEST_F(FrmMainScreenFileTest, TheStatusBarNamesNoLocationOfAScreenThatIsGone)
{
    window->OpenVarnicFileBuildScreen(fixturePath(QStringLiteral("screen_sample.vsn")));
    window->setPanelText(5, QStringLiteral("3: Pressure")); // as the last poll left it
    window->OpenVarnicFileBuildScreen(writeScreen(QStringLiteral("other.vsn"), screenWith({memoryRecord(1)})));
    // Opening another screen clears the location panel left by the last poll.
    EXPECT_EQ(window->panelText(5), QString());

    window->setPanelText(5, QStringLiteral("1: Loc1"));
    // New Screen clears it too.
    window->M_NewScreen->trigger();
    EXPECT_EQ(window->panelText(5), QString());
}

TEST_F(FrmMainScreenFileTest, CancelledSaveDialogChangesNothing)
{
    window->VSNChanged = true;
    // No file answer is queued, and the save returns false with nothing written and no box shown.
    EXPECT_FALSE(window->M_filesave_Click(1));
    EXPECT_EQ(window->CurrentVarnicFile, QString());
    EXPECT_TRUE(window->VSNChanged);
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(FrmMainScreenFileTest, RecentScreenAsksToSaveAndStopsWhenTheSaveDoesNotHappen)
{
    const QString a = writeScreen(QStringLiteral("a.vsn"), screenWith({memoryRecord(1)}));
    const QString b = writeScreen(QStringLiteral("b.vsn"), screenWith({memoryRecord(1), memoryRecord(2)}));
    window->OpenVarnicFileBuildScreen(a);
    window->OpenVarnicFileBuildScreen(b);
    // Each open puts its file first and pushes the older ones down.
    EXPECT_EQ(recentScreens(), (QStringList{b, a, QStringLiteral("<Free>"), QStringLiteral("<Free>")}));
    // Only entries that hold a file are enabled.
    EXPECT_TRUE(window->M_fileHist[1]->isEnabled());
    EXPECT_FALSE(window->M_fileHist[2]->isEnabled());

    // No: opened without saving.
    window->VSNChanged = true;
    // No to the changed-screen question: the screen is replaced without saving.
    prompts.answer(MsgAnswer::No);
    window->M_fileHist[1]->trigger();
    EXPECT_EQ(prompts.lastMessage().text, kScreenChanged);
    EXPECT_EQ(prompts.lastMessage().icon, MsgIcon::Exclamation);
    EXPECT_EQ(window->CurrentVarnicFile, a);
    EXPECT_EQ(recentScreens().first(), a);

    // Yes, and the save fails: the open does not go ahead.
    window->VSNChanged = true;
    // Yes to the question, but the save below fails.
    prompts.answer(MsgAnswer::Yes);
    {
        // The tiny limit makes the Yes save fail, so the open must not go ahead.
        const FileSizeLimit limit(8);
        // Called directly with the entry index, as the menu trigger does.
        window->M_fileHist_Click(1);
    }
    EXPECT_EQ(window->CurrentVarnicFile, a);
    EXPECT_TRUE(window->VSNChanged);
    // Entry 1 is now b, with two locations; MaxId 1 shows that a's screen is still there.
    EXPECT_EQ(window->table().MaxId, 1);

    // Yes without a file and the dialog cancelled: no open either.
    window->M_NewScreen_Click(); // Yes, saved to a.vsn
    // After New Screen there is no current file, so Yes leads to the save dialog.
    window->VSNChanged = true;
    prompts.answer(MsgAnswer::Yes);
    // The fake dialog is cancelled, so neither the save nor the open of entry 0 happens.
    window->M_fileHist_Click(0);
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(window->CurrentVarnicFile, QString());
}

TEST_F(FrmMainScreenFileTest, OpenDialogStartsFromTheCurrentFile)
{
    const QString a = writeScreen(QStringLiteral("a.vsn"), screenWith({memoryRecord(1)}));
    const QString b = writeScreen(QStringLiteral("b.vsn"), screenWith({memoryRecord(1), memoryRecord(2)}));
    window->OpenVarnicFileBuildScreen(a);
    // F3 opens the dialog, as the trigger below does.
    EXPECT_EQ(window->M_fileopen->shortcut(), QKeySequence(Qt::Key_F3));

    dialogs.answerFile(b);
    // The fake returns b as the chosen file.
    window->M_fileopen->trigger();
    ASSERT_EQ(dialogs.shown().size(), 1);
    const FileDialogState shown = dialogs.shown().first().state;
    EXPECT_FALSE(dialogs.shown().first().save);
    // The dialog starts at the current file, and it is given the pattern as the name.
    EXPECT_EQ(shown.initDir, a);
    EXPECT_EQ(shown.fileName, QStringLiteral("*.vsn"));
    EXPECT_EQ(shown.filter, QStringLiteral("Windows Varnic Screens (*.vsn)|*.vsn"));
    EXPECT_EQ(window->CurrentVarnicFile, b);
    EXPECT_EQ(window->VsnCmnDlg.initDir, b);

    // Cancelled, or the pattern given back: nothing is opened.
    window->M_fileopen_Click();
    // The bare pattern given back counts as no choice, as does the cancel before it.
    dialogs.answerFile(QStringLiteral("*.vsn"));
    window->M_fileopen_Click();
    EXPECT_EQ(window->CurrentVarnicFile, b);
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(FrmMainScreenFileTest, NewScreenEmptiesTheScreenAndReloadsTheOptions)
{
    window->OpenVarnicFileBuildScreen(fixturePath(QStringLiteral("screen_sample.vsn")));
    window->VSNChanged = true;
    options.ScanningBox = 1; // edited in the Options window, not applied
    prompts.answer(MsgAnswer::No);
    window->M_NewScreen->trigger();
    EXPECT_EQ(prompts.lastMessage().text, kScreenChanged);
    expectEmptyScreen();
    // New Screen reloads the stored options, so the unapplied edit is lost.
    EXPECT_EQ(options.ScanningBox, 0);
    EXPECT_FALSE(window->VSNChanged);
    EXPECT_EQ(window->CurrentVarnicFile, QString());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Varnic for Windows: No file loaded"));
    EXPECT_EQ(window->panelText(2), QStringLiteral("Locations : 0"));
}

TEST_F(FrmMainScreenFileTest, UnloadObjectsOnAnEmptyScreenClosesThePort)
{
    comm.open();
    watchdog.start(3000);
    // Called with no screen loaded, it still closes the port and stops the watchdog.
    window->UnloadObjects();
    expectEmptyScreen();
    EXPECT_FALSE(comm.isOpen());
    EXPECT_FALSE(watchdog.isActive());
}

TEST_F(FrmMainScreenFileTest, AddressesAreRecheckedInTheAppliedMemoryMap)
{
    // A map fixture, applied through OK as the options window applies it.
    options.txt_MapFile = fixturePath(QStringLiteral("atmega_lf.map"));
    window->optionsWindow().cmd_OptionsOk_Click();
    const QString path = writeScreen(QStringLiteral("mapped.vsn"),
        screenWith({memoryRecord(1, "swTemp", "F100"), memoryRecord(2, "counter", "F101")}));

    prompts.answer(MsgAnswer::Ok);
    window->OpenVarnicFileBuildScreen(path);

    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(
        prompts.lastMessage().text, QStringLiteral("Addresses are not corresponding with MAP file. Adapt addresses ?"));
    // The fixture map moves swTemp to F103; counter is already at F101 and stays.
    EXPECT_EQ(window->table()[1].Address, QStringLiteral("F103"));
    EXPECT_EQ(window->table()[2].Address, QStringLiteral("F101"));
    // The options reloaded from the store keep the map loaded and the choice locked.
    EXPECT_GT(window->symbols().FirstFreeAtmelByteAdr(), 0);
    EXPECT_FALSE(window->optionsWindow().frmMicro->isEnabled());
}

TEST_F(FrmMainScreenFileTest, AScreenOpenedInTheShownWindowIsShownWholeAndKeepsTheFocus)
{
    window->show();
    window->activateWindow();
    // Focus checks need an active window, and the wait fails the test if the platform never
    // activates it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->trvProject->setFocus();
    ASSERT_TRUE(window->trvProject->hasFocus());

    window->OpenVarnicFileBuildScreen(fixturePath(QStringLiteral("screen_sample.vsn")));
    EXPECT_TRUE(window->screenArea()->isVisible());
    ASSERT_NE(valueBox(1), nullptr);
    EXPECT_TRUE(valueBox(1)->isVisible());
    EXPECT_TRUE(nameBox(1)->isVisible());
    // Building the screen in a shown window does not take the focus from the project tree.
    EXPECT_TRUE(window->trvProject->hasFocus());
}
