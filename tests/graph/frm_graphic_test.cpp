/*
 * Tests of the graph window frmGraphic on fake services. They cover what a fresh or file-loaded
 * window polls over the fake serial line, placing and moving the time cursor, the rule for
 * starting communication, time scales, saving, exporting and auto-saving, the test-mode command
 * and its dialog, and printing through hooks or the fake printer. open() destroys any earlier
 * window, counts the fake timers made so far to find the new window's timers by creation order,
 * and replaces runModal. Dialogs the window would run modally are then shown, handed to
 * dialogScript and answered at once. Fake prompts and file dialogs must have their answers queued
 * before the action that shows them.
 */
#include "graph/frm_context_menu.h"
#include "graph/frm_graphic.h"
#include "graph/frm_test_mode.h"
#include "graph/graph_menu.h"
#include "graph/graph_panel.h"
#include "graph/graph_plot_box.h"
#include "platform/timer.h"
#include "tests/service/scripted_tool_windows.h"
#include "tests/support/recording_graph_file_view.h"
#include "tests/support/tool_services_fakes.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// 14 December 2026 gives the default names such as 14Dec26-00 that the file tests expect.
const QDateTime kMorning(QDate(2026, 12, 14), QTime(10, 0, 0));

// The graph window on fake services: COM 3, the clock at 10:00 on 14 December 2026. The redraw
// timer is the first timer the window makes, the auto-save timer the second, the poller's
// watchdog the third.
class GraphWindowTest : public ::testing::Test
{
protected:
    GraphWindowTest()
    {
        fakes.options.ComPortNumber = QStringLiteral("3");
        fakes.clock.set(kMorning);
    }

    void open(const QString& GraphicFile = {})
    {
        // The old window is destroyed before the timer count is taken, so firstTimer indexes the
        // first timer of the new window.
        window.reset();
        const int timersBefore = fakes.timers.madeCount();
        window = std::make_unique<frmGraphic>(services, GraphicFile, hooks);
        firstTimer = timersBefore;
        // Instead of a blocking loop, a dialog is shown, handed to the current script (which may
        // work and close it), and its result returned at once.
        window->runModal = [this](QDialog& dialog) {
            dialog.show();
            if (dialogScript) {
                dialogScript(dialog);
            }
            return dialog.result();
        };
        window->show();
        // Form_Load is called after show and starts the loading steps the tests check, such as
        // polling and the redraw timer.
        window->Form_Load();
    }

    GraphEngine& engine() const { return window->engine(); }
    GraphPlot& plot() const { return engine().plot(); }
    Graphic& store() const { return engine().store(); }
    GraphMenu& menu() const { return engine().menu(); }
    // The most recently made fake line, which is the current window's port. It is null once no
    // line is left, as the last test relies on.
    FakeSerialLine& line() const { return *fakes.lines.lastLine(); }
    FakeTimer& refreshTimer() const { return *fakes.timers.timer(firstTimer); }
    FakeTimer& autoSaveTimer() const { return *fakes.timers.timer(firstTimer + 1); }
    QAction* action(const QString& name) const { return window->findChild<QAction*>(name); }
    void choose(const QString& name) const { action(name)->trigger(); }

    // The read request of an item as the poller sends it.
    QByteArray requestOf(int item) const
    {
        // The exact bytes the poller writes for an item, so tests can compare written requests
        // with whole frames.
        return GraphPoller::readRequest(store().GraphAttributes[static_cast<size_t>(item)]);
    }
    // The read acknowledge of an item's request with `data`.
    QByteArray ackOf(int item, uint16_t data) const
    {
        const GraphAttribute& a = store().GraphAttributes[static_cast<size_t>(item)];
        // The type byte combines 0x10 with the item's class in the low three bits and the data ID
        // is the item's ID. The 16-bit data is split high byte first, so 0x1234 becomes 0x12 then
        // 0x34.
        return OrlexFrame{static_cast<uint8_t>(0x10 | (a.Class & 7)), '0', static_cast<uint16_t>(a.ID),
            static_cast<uint8_t>(data >> 8), static_cast<uint8_t>(data & 0xFF)}
            .toBytes();
    }
    void click(QWidget* widget, Qt::MouseButton button, QPoint at = {}) const
    {
        // QPoint(0, 0) counts as null, so a click at exactly (0, 0) lands at the centre instead.
        // clickPlotAt avoids this with y 10.
        QTest::mousePress(widget, button, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
        QTest::mouseRelease(widget, button, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
    }
    void clickPlotAt(int x) const { click(window->panel->GraphPan, Qt::LeftButton, QPoint(x, 10)); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(window->panel->GraphPan, k, modifiers);
    }
    // Now as a GraphTime read from the fake clock, for comparing with BaseTime and
    // MeasurementStart.
    GraphTime now() const { return graphNow(fakes.clock); }

    QTemporaryDir dir;
    ToolServicesFakes fakes;
    ToolServices services = fakes.services();
    GraphDialogHooks hooks;
    std::function<void(QDialog&)> dialogScript;
    std::unique_ptr<frmGraphic> window;
    int firstTimer = 0;
};

TEST_F(GraphWindowTest, OpenedFromTheMenuItPollsOnlyTheStatusWordAndFollowsTheNewestData)
{
    open();
    EXPECT_TRUE(plot().AutoScroll);
    EXPECT_EQ(plot().TimeScale, 10);
    // In follow mode the view ends at now and there is no cursor. The redraw period for the
    // ten-minute scale is 5000.
    EXPECT_EQ(plot().BaseTime, now());
    EXPECT_EQ(plot().CursorTime, kNoGraphTime);
    EXPECT_TRUE(refreshTimer().isActive());
    EXPECT_EQ(refreshTimer().interval(), 5000);
    EXPECT_FALSE(autoSaveTimer().isActive());
    EXPECT_EQ(store().MeasurementStart, now());
    EXPECT_TRUE(engine().poller().OrlexCommunication());
    EXPECT_TRUE(engine().poller().TestModeOn());
    EXPECT_EQ(engine().poller().TestModePower(), 100);
    EXPECT_FALSE(window->lblCommunicationError->isVisible());

    // The menu's marks as a fresh menu has them.
    EXPECT_TRUE(action("mnuOrlexCom")->isChecked());
    EXPECT_TRUE(action("mnuTimeScroll")->isChecked());
    EXPECT_TRUE(action("mnuScale(2)")->isChecked());
    EXPECT_EQ(action("mnuScale(2)")->text(), QStringLiteral("10 minutes"));
    EXPECT_EQ(action("mnuScale(0)")->text(), QStringLiteral(" 1 minute"));
    EXPECT_FALSE(action("mnuAutoSave")->isChecked());
    EXPECT_FALSE(action("mnuMeasOnly")->isChecked());

    // Only channel 100, request after request.
    ASSERT_EQ(line().written().size(), 1);
    // The poller writes one request and waits. Each acknowledge makes it send the next one, here
    // channel 100 again since no other item is shown.
    EXPECT_EQ(line().lastWritten(), requestOf(100));
    line().feed(ackOf(100, 0x0301));
    ASSERT_EQ(line().written().size(), 2);
    EXPECT_EQ(line().lastWritten(), requestOf(100));
    EXPECT_EQ(store().channel(100).count(), 1);

    // The redraw timer moves the plot to the clock.
    fakes.clock.advance(7000);
    // After the clock moves on, one redraw tick brings BaseTime up to the new now, and the timer
    // stays active in follow mode.
    refreshTimer().fire();
    EXPECT_EQ(plot().BaseTime, now());
    EXPECT_TRUE(refreshTimer().isActive());
}

TEST_F(GraphWindowTest, OpenedWithAGraphPropertiesFileItShowsAndPollsItsItems)
{
    Graphic saved;
    saved.SetDefaultAttributes();
    saved.GraphAttributes[0].ShowLine = true;
    saved.GraphAttributes[30].ShowCaption = true;
    saved.GraphAttributes[30].Alias = QStringLiteral("Pressure");
    RecordingGraphFileView fileView;
    const QString path = dir.filePath(QStringLiteral("boiler.grp"));
    // The properties file is written beforehand from a separate store, so everything the window
    // shows comes from reading it.
    ASSERT_TRUE(GraphFiles(services, saved, fileView).WriteGraphFile(path, false, false));

    open(path);
    EXPECT_TRUE(store().GraphAttributes[0].ShowLine);
    EXPECT_EQ(store().GraphAttributes[30].Alias, QStringLiteral("Pressure"));
    EXPECT_TRUE(plot().AutoScroll);
    EXPECT_TRUE(engine().poller().OrlexCommunication());
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());

    // The port was opened before the file was read, so the status word went first; then the
    // shown items and the status word, in channel order.
    EXPECT_EQ(line().lastWritten(), requestOf(100));
    // Each acknowledge answers the item currently polled (PollIndex). The next request goes to the
    // next shown item in channel order, wrapping from 100 back to 0.
    for (const int next : {0, 30, 100, 0}) {
        line().feed(ackOf(engine().poller().PollIndex(), 0x1234));
        EXPECT_EQ(line().lastWritten(), requestOf(next));
    }
    EXPECT_EQ(store().channel(0).count(), 1);
    EXPECT_EQ(store().channel(30).count(), 1);
    // The legend lists the caption item with its alias.
    QStringList legend;
    // Hidden labels are skipped, so the list holds only what the legend shows.
    for (const QLabel* label : window->panel->lblVal) {
        if (!label->isHidden()) {
            legend.append(label->text());
        }
    }
    EXPECT_TRUE(legend.contains(QStringLiteral("Pressure"))) << legend.join(u',').toStdString();
}

TEST_F(GraphWindowTest, EveryOpeningStartsClean)
{
    open();
    // The colour index right after loading, to check that a reopened window starts from the same
    // index.
    const int16_t colourIndexAtLoad = store().NextColorIndex;
    clickPlotAt(50);
    ASSERT_NE(plot().CursorTime, kNoGraphTime);
    click(window->panel->lblTest, Qt::LeftButton);
    ASSERT_TRUE(engine().poller().TestCommandPending());
    // The third timer is the poller's watchdog. Firing it without replies makes the poller count
    // retries.
    for (int i = 0; i < 3; ++i) {
        fakes.timers.timer(firstTimer + 2)->fire();
    }
    ASSERT_GT(engine().poller().RetryCount(), 0);
    window->close();

    // A reopened window must drop the cursor, retries, pending test command and colour index of
    // the previous one and be back in follow mode.
    open();
    EXPECT_EQ(plot().CursorTime, kNoGraphTime);
    EXPECT_TRUE(plot().AutoScroll);
    EXPECT_EQ(engine().poller().RetryCount(), 0);
    EXPECT_FALSE(engine().poller().TestCommandPending());
    EXPECT_EQ(store().NextColorIndex, colourIndexAtLoad);
}

TEST_F(GraphWindowTest, AClickPlacesTheCursorBetweenTheWindowsEdges)
{
    open();
    const GraphTime base = plot().BaseTime;
    // The plot's right edge at pixel W is BaseTime and pixel 0 is ten minutes (600 seconds)
    // earlier.
    const int W = plot().plotWidth();

    // A click leaves follow mode and stops the redraw timer. The expectation on the marks passes
    // if either the action or the menu's flag is cleared.
    clickPlotAt(W);
    EXPECT_FALSE(plot().AutoScroll);
    EXPECT_FALSE(refreshTimer().isActive());
    EXPECT_FALSE(action("mnuTimeScroll")->isChecked() && menu().mnuTimeScroll);
    EXPECT_EQ(plot().CursorTime, base);

    clickPlotAt(0);
    EXPECT_EQ(plot().CursorTime, base - 600);
    EXPECT_EQ(plot().BaseTime, base);

    // Other buttons place nothing.
    click(window->panel->GraphPan, Qt::MiddleButton, QPoint(W / 2, 10));
    // A middle click leaves the cursor where the left click put it.
    EXPECT_EQ(plot().CursorTime, base - 600);
}

TEST_F(GraphWindowTest, ArrowKeysMoveTheCursorOnlyOnceThereIsOne)
{
    open();
    const GraphTime base = plot().BaseTime;
    // Without a cursor, arrow keys neither place one nor move the view or leave follow mode.
    key(Qt::Key_Left);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(plot().CursorTime, kNoGraphTime);
    EXPECT_EQ(plot().BaseTime, base);
    EXPECT_TRUE(plot().AutoScroll);

    const int middle = plot().plotWidth() / 2;
    clickPlotAt(middle);
    const GraphTime placed = plot().CursorTime;
    // cursorTimeAt gives the time of a pixel. In the middle of a 600-second span it lies more than
    // 290 seconds before the base.
    ASSERT_EQ(placed, plot().cursorTimeAt(middle));
    ASSERT_LT(placed, base - 290);
    // The steps traced here: Shift+Right +10, Shift+Ctrl+Right +1, plain Left -1, Shift+Left -10,
    // and other keys nothing. So the cursor goes placed+10, placed+11, placed+10, placed.
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(plot().CursorTime, placed + 10);
    key(Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(plot().CursorTime, placed + 11);
    key(Qt::Key_Left);
    EXPECT_EQ(plot().CursorTime, placed + 10);
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(plot().CursorTime, placed);
    key(Qt::Key_A);
    EXPECT_EQ(plot().CursorTime, placed);

    // At the right edge, which is the newest measurement, the cursor stops.
    clickPlotAt(plot().plotWidth());
    // At the right edge, which equals BaseTime, a further step right changes neither the cursor
    // nor the view.
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(plot().CursorTime, base);
    EXPECT_EQ(plot().BaseTime, base);
}

TEST_F(GraphWindowTest, MovingLeftPastTheEdgeMovesTheWindowButNotBeforeTheMeasurementsStart)
{
    open();
    const GraphTime base = plot().BaseTime;
    clickPlotAt(0);
    ASSERT_EQ(plot().CursorTime, base - 600);

    // The measurement started at load: the cursor stays at the left edge.
    key(Qt::Key_Left);
    // MeasurementStart was set at load to the base time, later than the left edge at base - 600.
    // Stepping left therefore moves nothing.
    EXPECT_EQ(plot().CursorTime, base - 600);
    EXPECT_EQ(plot().BaseTime, base);

    // With an hour of measurements the window moves so the cursor sits at its left edge.
    store().MeasurementStart = base - 3600;
    // With the start an hour back, Shift+Left takes the cursor to base - 610 and shifts the view
    // by 10 to base - 10, whose left edge is (base - 10) - 600 = base - 610.
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(plot().CursorTime, base - 610);
    EXPECT_EQ(plot().BaseTime, base - 10);
}

struct TwoDayCase
{
    const char* name;
    QDateTime clock;
    QDateTime lastMeasurement;
    // Whether communication is running at the moment the menu item is chosen.
    bool running; // the check mark when the item is chosen
    MsgAnswer answer;
    // The expected box text, or an empty string when no box may appear.
    QString box; // "" for none
    bool runningAfter;
};

TEST_F(GraphWindowTest, TheTwoDayRuleDecidesWhetherCommunicationMayStart)
{
    const QDate today(2026, 12, 14);
    const QString start = QStringLiteral("Are you sure you want to start communication");
    const QString stop = QStringLiteral("Are you sure you want to stop communication");
    const QString refused = QStringLiteral("Last measurement more than 24 hours ago. Can not start.");
    // The cases show a calendar-day rule. A measurement yesterday at 00:01 still allows a start at
    // 23:59 today, almost 48 hours later. One at 23:59 two days back is refused at 00:01, only 24
    // hours and 2 minutes later. A date after today is refused too. A running session with an old
    // measurement stops without asking.
    const std::vector<TwoDayCase> cases{
        {"yesterday 00:01 at 23:59 asks", QDateTime(today, QTime(23, 59)), QDateTime(today.addDays(-1), QTime(0, 1)),
            false, MsgAnswer::Yes, start, true},
        {"No leaves it stopped", QDateTime(today, QTime(12, 0)), QDateTime(today, QTime(11, 0)), false, MsgAnswer::No,
            start, false},
        {"the day before yesterday refused", QDateTime(today, QTime(0, 1)), QDateTime(today.addDays(-2), QTime(23, 59)),
            false, MsgAnswer::Ok, refused, false},
        {"tomorrow refused", QDateTime(today, QTime(12, 0)), QDateTime(today.addDays(1), QTime(0, 0)), false,
            MsgAnswer::Ok, refused, false},
        {"running, today: asks to stop", QDateTime(today, QTime(12, 0)), QDateTime(today, QTime(11, 59)), true,
            MsgAnswer::Yes, stop, false},
        {"running, old: stopped without a question", QDateTime(today, QTime(12, 0)),
            QDateTime(today.addDays(-3), QTime(12, 0)), true, MsgAnswer::Ok, QString(), false},
    };
    for (const TwoDayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock is set before open, so the window's notion of now and MeasurementStart come
        // from the case.
        fakes.clock.set(c.clock);
        open();
        if (!c.running) {
            menu().SetTimeScroll(false);
            menu().SetCommunication(false);
        }
        store().LastMeasurementTime = toGraphTime(c.lastMeasurement);
        fakes.prompts.clear();
        // The answer is queued before the menu item is chosen, because the question is asked
        // during that call.
        fakes.prompts.answer(c.answer);
        choose(QStringLiteral("mnuOrlexCom"));

        if (c.box.isEmpty()) {
            EXPECT_TRUE(fakes.prompts.boxes().isEmpty());
        } else {
            ASSERT_EQ(fakes.prompts.boxes().size(), 1);
            EXPECT_EQ(fakes.prompts.lastMessage().text, c.box);
            EXPECT_EQ(fakes.prompts.lastMessage().title, QStringLiteral("Orlex Communication"));
        }
        EXPECT_EQ(engine().poller().OrlexCommunication(), c.runningAfter);
        EXPECT_EQ(action("mnuOrlexCom")->isChecked(), c.runningAfter);
        EXPECT_EQ(plot().AutoScroll, c.runningAfter);
        // The error label shows exactly when communication is not running after the choice.
        EXPECT_EQ(window->lblCommunicationError->isVisible(), !c.runningAfter);
        if (!c.runningAfter) {
            EXPECT_EQ(window->lblCommunicationError->text(), QStringLiteral("Communication stopped"));
        }
    }
}

TEST_F(GraphWindowTest, ATimeScaleReCentresTheViewOnTheCursor)
{
    open();
    menu().SetTimeScroll(false);
    // The cursor time in both cases is the clock time at open.
    const GraphTime ten = toGraphTime(kMorning);
    struct Case
    {
        GraphTime last;
        GraphTime base;
    };
    // mnuScale(3) is 20 minutes, 1200 seconds. With measurements an hour past the cursor, the view
    // is centred, so BaseTime = cursor + 600. With only 300 seconds of data after it, the view
    // ends at the last measurement, ten + 300.
    for (const Case& c : {Case{ten + 3600, ten + 600}, Case{ten + 300, ten + 300}}) {
        plot().CursorTime = ten;
        store().LastMeasurementTime = c.last;
        choose(QStringLiteral("mnuScale(3)"));
        EXPECT_EQ(plot().BaseTime, c.base);
        EXPECT_EQ(plot().TimeScale, 20);
        EXPECT_EQ(refreshTimer().interval(), 10000);
        EXPECT_TRUE(action("mnuScale(3)")->isChecked());
        EXPECT_FALSE(action("mnuScale(2)")->isChecked());
    }
}

TEST_F(GraphWindowTest, ATimeScaleInFollowModeChangesOnlyTheScaleAndThePeriod)
{
    open();
    // In follow mode a new scale changes only the span and the redraw period: 1000 for one minute,
    // against 5000 for ten and 10000 for twenty.
    choose(QStringLiteral("mnuScale(0)"));
    EXPECT_EQ(plot().TimeScale, 1);
    EXPECT_EQ(refreshTimer().interval(), 1000);
    EXPECT_TRUE(plot().AutoScroll);
    EXPECT_EQ(plot().CursorTime, kNoGraphTime);
    EXPECT_EQ(plot().BaseTime, now());
}

TEST_F(GraphWindowTest, TimeScrollNeedsRunningCommunication)
{
    open();
    // Leaving time scroll places the cursor at the view's right edge. Entering it again removes
    // the cursor.
    choose(QStringLiteral("mnuTimeScroll"));
    EXPECT_FALSE(plot().AutoScroll);
    EXPECT_EQ(plot().CursorTime, plot().BaseTime);
    EXPECT_FALSE(action("mnuTimeScroll")->isChecked());
    choose(QStringLiteral("mnuTimeScroll"));
    EXPECT_TRUE(plot().AutoScroll);
    EXPECT_EQ(plot().CursorTime, kNoGraphTime);

    menu().SetCommunication(false);
    fakes.prompts.clear();
    // With communication stopped the menu item refuses any change, even switching time scroll off,
    // so the mark and follow mode stay on.
    choose(QStringLiteral("mnuTimeScroll"));
    ASSERT_EQ(fakes.prompts.boxes().size(), 1);
    EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("Start communication first"));
    EXPECT_EQ(fakes.prompts.lastMessage().title, QStringLiteral("Time Scroll"));
    EXPECT_TRUE(action("mnuTimeScroll")->isChecked());
    EXPECT_TRUE(plot().AutoScroll);
}

TEST_F(GraphWindowTest, SavingPropertiesToANewFileOffersItToTheProjectAfterItIsWritten)
{
    open();
    const QString path = dir.filePath(QStringLiteral("boiler.grp"));
    // Both the file name and the Yes to "Add file to project?" are queued before the save.
    fakes.fileDialogs.answerFile(path);
    fakes.prompts.answer(MsgAnswer::Yes);
    choose(QStringLiteral("mnuSaveProperties"));

    EXPECT_TRUE(QFile::exists(path));
    ASSERT_EQ(fakes.fileDialogs.shown().size(), 1);
    const FileDialogState& shown = fakes.fileDialogs.shown().constFirst().state;
    EXPECT_TRUE(fakes.fileDialogs.shown().constFirst().save);
    EXPECT_EQ(shown.fileName, QStringLiteral("Graph.grp"));
    EXPECT_EQ(shown.filter, QStringLiteral("Graphic Properties (*.grp)|*.grp"));
    EXPECT_EQ(shown.flags, kFlagOverwritePrompt | kFlagHideReadOnly);
    // The dialog state kept for the next properties dialog records the chosen path.
    EXPECT_EQ(fakes.dialogs.GrpCmnDlg.initDir, path);
    ASSERT_EQ(fakes.prompts.boxes().size(), 1);
    EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("Add file to project?"));
    // The project host receives the file tagged "grp|" and is marked changed, only after the file
    // exists.
    EXPECT_EQ(fakes.host.files, QStringList{QStringLiteral("grp|") + path});
    EXPECT_TRUE(fakes.host.projectChanged);

    // The same file again: it is in the project, nothing is asked.
    fakes.prompts.clear();
    // The same path again is already in the project, so no question is asked.
    fakes.fileDialogs.answerFile(path);
    choose(QStringLiteral("mnuSaveProperties"));
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());
}

TEST_F(GraphWindowTest, AFailedSaveAsksNothingAndACancelDoesNothing)
{
    open();
    // The folder does not exist, so writing fails. Only the error box appears, the queued Yes is
    // not consumed, and the project is untouched.
    fakes.fileDialogs.answerFile(dir.filePath(QStringLiteral("gone/boiler.grp")));
    fakes.prompts.answer(MsgAnswer::Yes);
    choose(QStringLiteral("mnuSaveProperties"));
    ASSERT_EQ(fakes.prompts.boxes().size(), 1);
    EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("Error saving file"));
    EXPECT_TRUE(fakes.host.files.isEmpty());
    EXPECT_FALSE(fakes.host.projectChanged);

    fakes.prompts.clear();
    // A null answer is a cancelled file dialog: no box and no file written.
    fakes.fileDialogs.answerFile(std::nullopt);
    choose(QStringLiteral("mnuSaveProperties"));
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(GraphWindowTest, ExportOntoAnExistingFileAsksAndCancelLeavesIt)
{
    open();
    // An existing file with known content, to tell whether the export overwrote it.
    const QString path = dir.filePath(QStringLiteral("old.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    fakes.fileDialogs.answerFile(path);
    fakes.prompts.answer(MsgAnswer::Cancel);
    choose(QStringLiteral("mnuExport"));
    ASSERT_EQ(fakes.prompts.boxes().size(), 1);
    EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("File exists, overwrite"));
    EXPECT_EQ(fakes.prompts.lastMessage().title, QStringLiteral("Export measurement data"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep me"));
    file.close();
    const FileDialogState& shown = fakes.fileDialogs.shown().constFirst().state;
    // The default export name comes from the clock's date with a -00 suffix.
    EXPECT_EQ(shown.fileName, QStringLiteral("14Dec26-00.txt"));
    EXPECT_EQ(shown.dialogTitle, QStringLiteral("Export measurement data"));

    // OK writes it.
    fakes.fileDialogs.answerFile(path);
    // Ok to the overwrite question lets the export replace the old content.
    fakes.prompts.answer(MsgAnswer::Ok);
    choose(QStringLiteral("mnuExport"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_NE(file.readAll(), QByteArray("keep me"));
}

TEST_F(GraphWindowTest, TheWindowRunsOnDuringAnExportAndItsCancelKeepsTheOldFile)
{
    open();
    // 100000 seconds of status words: an export of several steps.
    store().AddSample(0x0301, now() - 99999, 100);
    // Two status words 99999 seconds apart make an export long enough to show a progress dialog
    // and let events run between steps.
    store().AddSample(0x0300, now(), 100);
    store().MeasurementStart = now() - 99999;
    const QString path = dir.filePath(QStringLiteral("old.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    fakes.fileDialogs.answerFile(path);
    fakes.prompts.answer(MsgAnswer::Ok); // overwrite
    // A timer that is due at once runs only when the export lets the window's events run; it
    // presses the progress dialog's Cancel.
    QStringList seen;
    // A zero timeout fires only when the export processes events. If no progress dialog exists
    // then, a marker is recorded so the comparison below fails with it.
    QTimer::singleShot(0, window.get(), [this, &seen] {
        auto* progress = window->findChild<QProgressDialog*>(QStringLiteral("ExportProgress"));
        if (progress == nullptr) {
            seen.append(QStringLiteral("no progress dialog"));
            return;
        }
        seen << progress->windowTitle() << progress->labelText() << QString::number(progress->maximum());
        progress->cancel();
    });
    choose(QStringLiteral("mnuExport"));
    // The progress dialog showed these texts and a maximum of 1000 before Cancel was pressed.
    EXPECT_EQ(seen, (QStringList{"Export measurement data", "Exporting measurement data", "1000"}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep me"));
    // Hidden files are listed as well, so any file left behind by the cancelled export would show
    // up next to old.txt.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.txt")});
    EXPECT_EQ(fakes.prompts.boxes().size(), 1); // the overwrite question; no error
    // The progress dialog is gone once the export returns.
    EXPECT_EQ(window->findChild<QProgressDialog*>(), nullptr);
}

TEST_F(GraphWindowTest, TheAutoSaveWritesTheDayAtTheFirstTickAfterFivePastMidnight)
{
    // The run starts on 13 December, so the first automatic save is due after midnight into the
    // 14th.
    fakes.clock.set(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    open();
    fakes.fileDialogs.answerFile(dir.filePath(QStringLiteral("ignored.mss")));
    // The dialog chooses a folder. The file name in the answer is ignored, and only its directory
    // with a trailing separator is kept.
    choose(QStringLiteral("mnuAutoSave"));
    const FileDialogState& shown = fakes.fileDialogs.shown().constFirst().state;
    EXPECT_EQ(shown.fileName, QStringLiteral("13Dec26-xx.mss"));
    EXPECT_EQ(shown.dialogTitle, QStringLiteral("Select directory for auto save"));
    EXPECT_TRUE(action("mnuAutoSave")->isChecked());
    EXPECT_EQ(store().AutoSaveDir, dir.path() + QDir::separator());
    // The auto-saved day starts at midnight of the current date.
    EXPECT_EQ(store().AutoSaveStart, toGraphTime(QDate(2026, 12, 13), QTime(0, 0)));
    EXPECT_TRUE(autoSaveTimer().isActive());
    EXPECT_EQ(autoSaveTimer().interval(), 60000);

    // At 00:04:59 the day is not yet written. The first tick after 00:05 writes the previous day
    // as 13Dec26-00.mss without any prompt.
    fakes.clock.set(QDateTime(QDate(2026, 12, 14), QTime(0, 4, 59)));
    autoSaveTimer().fire();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    fakes.clock.set(QDateTime(QDate(2026, 12, 14), QTime(0, 5, 30)));
    autoSaveTimer().fire();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("13Dec26-00.mss")});
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());

    // Closing the window saves the day so far.
    window->close();
    // Closing with auto-save on writes the day so far under today's name.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("14Dec26-00.mss"))));
}

TEST_F(GraphWindowTest, AutoSaveInAMissingFolderStaysOffAndSwitchingItOffWritesNothing)
{
    open();
    // A folder that does not exist leaves auto-save off, silently.
    fakes.fileDialogs.answerFile(dir.filePath(QStringLiteral("gone/x.mss")));
    choose(QStringLiteral("mnuAutoSave"));
    EXPECT_FALSE(action("mnuAutoSave")->isChecked());
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());

    fakes.fileDialogs.answerFile(dir.filePath(QStringLiteral("x.mss")));
    choose(QStringLiteral("mnuAutoSave"));
    ASSERT_TRUE(action("mnuAutoSave")->isChecked());
    // Switching it off stops the timer, and a later close writes nothing.
    choose(QStringLiteral("mnuAutoSave"));
    EXPECT_FALSE(action("mnuAutoSave")->isChecked());
    EXPECT_FALSE(autoSaveTimer().isActive());
    window->close();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(GraphWindowTest, ATestClickSendsTheTestCommandNextAndTheCycleGoesOn)
{
    open();
    QLabel* test = window->panel->lblTest;
    // Pressing Test shows white text on the label and releasing turns it back to black.
    QTest::mousePress(test, Qt::LeftButton);
    EXPECT_EQ(test->palette().color(QPalette::WindowText), QColor(Qt::white));
    QTest::mouseRelease(test, Qt::LeftButton);
    EXPECT_EQ(test->palette().color(QPalette::WindowText), QColor(Qt::black));

    // The written log is cleared, so the single entry after the next acknowledge is the test
    // command. A click only queues it until the current request is answered.
    line().clearWritten();
    line().feed(ackOf(100, 0x0301));
    ASSERT_EQ(line().written().size(), 1);
    EXPECT_EQ(line().lastWritten(), GraphPoller::TestModeCommand(true, 100));
    // The reply to the test-mode command lets the cycle resume with the status word request.
    line().feed(OrlexFrame{0x91, '0', GraphPoller::kTestModeId, 0xFF, 100}.toBytes());
    ASSERT_EQ(line().written().size(), 2);
    EXPECT_EQ(line().lastWritten(), requestOf(100));
}

TEST_F(GraphWindowTest, ARightClickOnTheScrollBarBringsTheGraphsMenu)
{
    open();
    auto* menu = window->findChild<QMenu*>(QStringLiteral("mnuContextMenu"));
    ASSERT_NE(menu, nullptr);
    // A menu of the scroll bar's own would run a loop of its own: it is noted and closed.
    QStringList otherMenus;
    // A zero-time timer runs inside any nested popup loop the right click starts. It records and
    // closes any popup other than the graph's own menu, so the test cannot hang there.
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&otherMenus, menu] {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup != nullptr && popup != menu) {
            for (const QAction* action : popup->actions()) {
                otherMenus << action->text();
            }
            popup->close();
        }
    });
    // Started before the click, because a popup's loop would block the test until something closes
    // it.
    closer.start(0);
    click(window->panel->HScroll1, Qt::RightButton);
    // Stopped so it cannot fire later in another test step.
    closer.stop();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(otherMenus.isEmpty()) << otherMenus.join(QStringLiteral(", ")).toStdString();
    menu->hide();
}

TEST_F(GraphWindowTest, QuitGraphicsAndExitCloseTheWindow)
{
    open();
    // Both the Exit menu item and the Exit label hide the window.
    choose(QStringLiteral("mnuExit"));
    EXPECT_FALSE(window->isVisible());
    open();
    QLabel* exit = window->panel->lblExit;
    QTest::mouseClick(exit, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(GraphWindowTest, SettingsAndPrintGoThroughTheirHooks)
{
    QStringList calls;
    // With hooks set, the settings and print actions call them instead of opening the real dialog
    // or printer. The expected list shows two settings calls for the three actions tried.
    hooks.showGraphConf = [&calls](frmGraphic&) { calls.append(QStringLiteral("settings")); };
    hooks.printGraph = [&calls](
                           frmGraphic&, const QString& header) { calls.append(QStringLiteral("print ") + header); };
    open();
    choose(QStringLiteral("mnuGraphSettings"));
    click(window->panel->frm[0], Qt::LeftButton);
    click(window->panel->frm[1], Qt::LeftButton);

    // The print header comes from the last measurement file saved; Cancel gives an empty one.
    const QString path = dir.filePath(QStringLiteral("run1.mss"));
    // Saving measurements sets the default print header from the saved file's name.
    fakes.fileDialogs.answerFile(path);
    choose(QStringLiteral("mnuSaveMeasure"));
    EXPECT_TRUE(QFile::exists(path));
    fakes.prompts.answerInput(QStringLiteral("Boiler 7"));
    choose(QStringLiteral("mnuPrint"));
    EXPECT_EQ(fakes.prompts.boxes().constLast().text, QStringLiteral("Enter header text:"));
    // A cancelled header input still prints, with an empty header.
    fakes.prompts.answerInput(std::nullopt);
    choose(QStringLiteral("mnuPrint"));
    EXPECT_EQ(calls, (QStringList{"settings", "settings", "print Boiler 7", "print "}));
}

TEST_F(GraphWindowTest, WithoutAHookPrintDrawsTheGraphOnThePrinter)
{
    open();
    fakes.printing.hasPrinter(true);
    fakes.prompts.answerInput(QStringLiteral("Boiler 7"));
    choose(QStringLiteral("mnuPrint"));
    EXPECT_EQ(fakes.printing.calls(), 1);
    EXPECT_EQ(fakes.printing.orientation(), QPageLayout::Landscape);
    // Something besides the white paper was drawn: the plot's frame and captions at least.
    const QImage page = fakes.printing.image();
    ASSERT_FALSE(page.isNull());
    bool inked = false;
    // Every second pixel in each direction is enough to find the frame and captions.
    for (int y = 0; y < page.height() && !inked; y += 2) {
        for (int x = 0; x < page.width() && !inked; x += 2) {
            inked = page.pixel(x, y) != qRgb(255, 255, 255);
        }
    }
    EXPECT_TRUE(inked);
}

TEST_F(GraphWindowTest, OpeningMeasurementsStopsPollingAndPresetsThePrintHeader)
{
    open();
    const QString path = dir.filePath(QStringLiteral("run1.mss"));
    fakes.fileDialogs.answerFile(path);
    choose(QStringLiteral("mnuSaveMeasure"));
    EXPECT_EQ(fakes.fileDialogs.shown().constLast().state.fileName, QStringLiteral("14Dec26-00.mss"));
    // The header is cleared so that opening the file must set it again.
    menu().HeaderText.clear();

    fakes.fileDialogs.answerFile(path);
    choose(QStringLiteral("mnuOpenMeasure"));
    // The open dialog starts without a preset file name.
    EXPECT_EQ(fakes.fileDialogs.shown().constLast().state.fileName, QString());
    EXPECT_FALSE(engine().poller().OrlexCommunication());
    EXPECT_FALSE(plot().AutoScroll);
    EXPECT_FALSE(action("mnuOrlexCom")->isChecked());
    EXPECT_EQ(menu().HeaderText, QStringLiteral("run1"));
    fakes.prompts.answerInput(QStringLiteral("x"));
    choose(QStringLiteral("mnuPrint"));
    const auto boxes = fakes.prompts.boxes();
    const auto question = std::find_if(
        boxes.cbegin(), boxes.cend(), [](const auto& box) { return box.text == QStringLiteral("Enter header text:"); });
    ASSERT_NE(question, boxes.cend());
    // The header question is preset with the file name without folder and extension.
    EXPECT_EQ(question->defaultText, QStringLiteral("run1"));

    // Open properties switches polling and follow mode on again.
    const QString properties = dir.filePath(QStringLiteral("p.grp"));
    // The properties file is written by the window's own file object, so opening it loads what the
    // window already has.
    ASSERT_TRUE(engine().files().WriteGraphFile(properties, false, false));
    fakes.fileDialogs.answerFile(properties);
    choose(QStringLiteral("mnuOpenProperties"));
    EXPECT_TRUE(engine().poller().OrlexCommunication());
    EXPECT_TRUE(plot().AutoScroll);
    EXPECT_TRUE(action("mnuOrlexCom")->isChecked());
}

TEST(GraphMenuHeaderTest, TheDefaultHeaderIsTheFileNameWithoutFolderAndExtension)
{
    // Paths with backslashes, slashes or both give the last name without its extension, and an
    // empty path gives an empty header. The "abc" and "a.b" rows record their expected empty
    // results.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("C:\\data\\05Mar24-00.mss"), QStringLiteral("05Mar24-00")},
        {QStringLiteral("/home/eng/run1.mss"), QStringLiteral("run1")},
        {QStringLiteral("C:\\data/mixed\\run2.mss"), QStringLiteral("run2")},
        {QStringLiteral("/data/abc"), QString()},
        {QStringLiteral("/data/a.b"), QString()},
        {QStringLiteral("/data/plain"), QStringLiteral("plain")},
        {QString(), QString()},
    };
    for (const auto& [path, header] : cases) {
        EXPECT_EQ(defaultHeaderOf(path), header) << path.toStdString();
    }
}

// The test-mode dialog opened by a right click on "Test", worked by `work` and closed.
class TestModeDialogTest : public GraphWindowTest
{
protected:
    void workDialog(const std::function<void(frmTestMode&)>& work)
    {
        // The script runs synchronously inside the right click, so referencing work is valid.
        // ASSERT_NE returns only from this lambda, and the dialog is closed after the work.
        dialogScript = [&work](QDialog& dialog) {
            auto* testMode = qobject_cast<frmTestMode*>(&dialog);
            ASSERT_NE(testMode, nullptr);
            work(*testMode);
            dialog.close();
        };
        click(window->panel->lblTest, Qt::RightButton);
        // Reset, so later dialogs of the test are not worked by this script.
        dialogScript = nullptr;
    }
};

TEST_F(TestModeDialogTest, ShowsTheSettingsAndTakesThemOverWhenClosed)
{
    open();
    EXPECT_FALSE(engine().poller().TestCommandPending());
    workDialog([](frmTestMode& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Testmode"));
        EXPECT_TRUE(d.optTestMode[0]->isChecked());
        EXPECT_TRUE(d.sldTestPower->isEnabled());
        EXPECT_EQ(d.txtTestPower->text(), QStringLiteral("100"));
        EXPECT_EQ(d.Label2->text(), QStringLiteral("Settings are use with next testmode"));
        d.txtTestPower->setText(QStringLiteral("55"));
        EXPECT_EQ(d.sldTestPower->value(), 55);
    });
    // The settings take effect when the dialog closes. The right click itself queues no command.
    EXPECT_TRUE(engine().poller().TestModeOn());
    EXPECT_EQ(engine().poller().TestModePower(), 55);
    // A right click sends nothing.
    EXPECT_FALSE(engine().poller().TestCommandPending());

    workDialog([](frmTestMode& d) {
        EXPECT_EQ(d.txtTestPower->text(), QStringLiteral("55"));
        d.optTestMode[1]->click();
        EXPECT_FALSE(d.sldTestPower->isEnabled());
        EXPECT_FALSE(d.txtTestPower->isEnabled());
    });
    EXPECT_FALSE(engine().poller().TestModeOn());

    // The next test command switches test mode off: 00 00.
    click(window->panel->lblTest, Qt::LeftButton);
    // The left click queues the test command, which goes out after the next acknowledge. Switching
    // off sends 0000 in characters 7 to 10 even though power 55 is kept.
    line().feed(ackOf(100, 0));
    EXPECT_EQ(line().lastWritten(), GraphPoller::TestModeCommand(false, 55));
    EXPECT_EQ(line().lastWritten().mid(7, 4), QByteArray("0000"));

    workDialog([](frmTestMode& d) {
        EXPECT_TRUE(d.optTestMode[1]->isChecked());
        EXPECT_FALSE(d.sldTestPower->isEnabled());
        d.optTestMode[0]->click();
        EXPECT_TRUE(d.sldTestPower->isEnabled());
    });
    EXPECT_TRUE(engine().poller().TestModeOn());
}

TEST_F(TestModeDialogTest, ThePowerStaysWithinZeroToAHundred)
{
    open();
    // A number beyond the range is shown as the power that will be sent; other texts stay as typed.
    struct Case
    {
        const char* typed;
        int slider;
        const char* shown;
    };
    // Non-numbers leave the slider at 0 and the text as typed. 150 and 550 clamp to 100 and -5 to
    // 0, and the text shows the clamped value. "42.6" moves the slider to 43 and "7 %" to 7 with
    // the text unchanged. The power taken over is the slider's value.
    for (const Case& c : {Case{"letters", 0, "letters"}, Case{"150", 100, "100"}, Case{"550", 100, "100"},
             Case{"-5", 0, "0"}, Case{"42.6", 43, "42.6"}, Case{"7 %", 7, "7 %"}}) {
        workDialog([&c](frmTestMode& d) {
            d.txtTestPower->setText(QString::fromLatin1(c.typed));
            EXPECT_EQ(d.sldTestPower->value(), c.slider) << c.typed;
            EXPECT_EQ(d.txtTestPower->text(), QString::fromLatin1(c.shown)) << c.typed;
        });
        EXPECT_EQ(engine().poller().TestModePower(), c.slider) << c.typed;
    }
    // The slider moves the text.
    workDialog([](frmTestMode& d) {
        // Moving the slider writes its value into the text.
        d.sldTestPower->setValue(80);
        EXPECT_EQ(d.txtTestPower->text(), QStringLiteral("80"));
    });
    EXPECT_EQ(engine().poller().TestModePower(), 80);
}

} // namespace

namespace {

// The program's way in: the project tree's graph-properties node hands its path to
// showGraphic, whose window loads it, runs its own dialogs as the program runs windows, and
// releases the port when it closes.
TEST_F(GraphWindowTest, TheProgramOpensTheWindowWithTheProjectsFileAndReleasesThePortAfterwards)
{
    // Item 5 is drawn in the file, so the shown window must have loaded it.
    Graphic saved;
    saved.SetDefaultAttributes();
    saved.GraphAttributes[5].ShowLine = true;
    RecordingGraphFileView fileView;
    const QString path = dir.filePath(QStringLiteral("node.grp"));
    ASSERT_TRUE(GraphFiles(services, saved, fileView).WriteGraphFile(path, false, false));

    ScriptedToolWindows tools(services);
    bool shownWithItem = false;
    bool testModeShown = false;
    // The script runs for every dialog the tool windows run. The graph window comes first, and
    // inside it the right press on Test opens the test-mode dialog, which the script closes at
    // once. Then the Exit click closes the graph window.
    tools.script = [&](QDialog& dialog) {
        if (auto* testMode = qobject_cast<frmTestMode*>(&dialog)) {
            testModeShown = true;
            testMode->close();
            return;
        }
        auto& graph = dynamic_cast<frmGraphic&>(dialog);
        // Checked while the window is shown: the item came from the file and the port is open.
        shownWithItem = graph.engine().store().GraphAttributes[5].ShowLine && graph.engine().poller().line().isOpen();
        QTest::mousePress(graph.panel->lblTest, Qt::RightButton);
        QTest::mouseClick(graph.panel->lblExit, Qt::LeftButton);
    };
    tools.showGraphic(path);
    EXPECT_TRUE(shownWithItem);
    EXPECT_TRUE(testModeShown);
    // No fake line is left after showGraphic returns, so the window released its port when it
    // closed.
    EXPECT_EQ(fakes.lines.lastLine(), nullptr) << "the window's port outlived it";
}

} // namespace
