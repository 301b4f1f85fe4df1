// A test program like every suite (the same test_main.cpp and support code) with one test per
// kind of leak that our code can make through Qt. The tests around it build, show and close the
// main window and tool windows, run timers and flood the event queue, so Qt holds what a long
// test process leaves behind; a kind that hides best in the program's last test leaks there.
// ctest runs the program once per kind (tests/CMakeLists.txt) and passes only when
// LeakSanitizer's report at exit names that kind's leaking function. A clean last test that
// leaves the cursor somewhere, on its window or away from it, must let the program end clean.

#include "graph/frm_graphic.h"
#include "locations/frm_options.h"
#include "locations/frm_settings.h"
#include "service/frm_scan_slaves.h"
#include "tests/support/location_boxes.h"
#include "tests/support/main_window_fakes.h"
#include "tests/support/tool_services_fakes.h"
#include "transfer/frm_cfg_check.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts the events it gets; while `reposts` lasts, each event posts one more, so a run of the
// queue ends with events still waiting, as it does when a handler posts.
class EventCounter : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User) {
            return QObject::event(event);
        }
        ++received;
        if (reposts > 0) {
            --reposts;
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        }
        return true;
    }

    int received = 0;
    int reposts = 0;
};

// The main window on fakes, shown with a screen of locations and its dialogs, then closed.
void runTheMainWindow()
{
    MainWindowFakes fakes;
    auto window = makeMainWindow(fakes.services());
    window->show();
    for (int i = 0; i < 40; ++i) {
        addLocationBoxes(*window, QStringLiteral("Location %1").arg(i), QString::number(i));
    }
    window->RAM_LOC_TEXT_DblClick(1);
    window->frmSettings().hide();
    window->optionsWindow().show();
    window->optionsWindow().hide();
    QApplication::processEvents();
    window.reset();
}

// Tool windows of three subsystems, each opened and closed.
void runToolWindows()
{
    ToolServicesFakes fakes;
    fakes.options.ComPortNumber = QStringLiteral("3");
    ToolServices services = fakes.services();
    {
        frm_ScanSlaves scan(services);
        scan.show();
        QApplication::processEvents();
        scan.close();
    }
    {
        frmGraphic graph(services, QString());
        graph.show();
        graph.Form_Load();
        QApplication::processEvents();
        graph.close();
    }
    {
        frm_CfgCheck check(services);
        check.show();
        QApplication::processEvents();
        check.close();
    }
}

// Many widgets made and thrown away, timers started and stopped, and the event queue filled with
// tens of thousands of events at once, in runs that end with events still waiting.
void floodWidgetsTimersAndEvents()
{
    for (int round = 0; round < 5; ++round) {
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        for (int i = 0; i < 50; ++i) {
            layout->addWidget(new QLineEdit(window.get()));
            layout->addWidget(new QPushButton(QStringLiteral("Button"), window.get()));
        }
        window->show();
        std::vector<std::unique_ptr<QTimer>> timers;
        for (int i = 0; i < 20; ++i) {
            timers.push_back(std::make_unique<QTimer>());
            timers.back()->start(1000 + i);
        }
        (new QWidget)->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EventCounter counter;
        counter.reposts = 100;
        for (int i = 0; i < 10000 * (round + 1); ++i) {
            QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
        }
        while (counter.received < 10000 * (round + 1) + 100) {
            QCoreApplication::sendPostedEvents();
        }
        QApplication::processEvents();
    }
}

// Each leaks one object, made out of line so that the function is named in the report, and
// hands it back for the test to go on using.
[[gnu::noinline]] QObject* leakParentlessObject()
{
    // An engine that called itself back through the event queue.
    auto* object = new QObject; // NOLINT: leaked on purpose
    QMetaObject::invokeMethod(
        object, [] {}, Qt::QueuedConnection);
    QCoreApplication::sendPostedEvents();
    return object;
}

[[gnu::noinline]] QObject* leakParentlessWidget()
{
    return new QLabel(QStringLiteral("leaked")); // NOLINT: leaked on purpose
}

[[gnu::noinline]] QObject* leakShownWidget()
{
    auto* label = new QLabel(QStringLiteral("leaked")); // NOLINT: leaked on purpose
    label->show();
    return label;
}

[[gnu::noinline]] QObject* leakRunningTimer()
{
    auto* timer = new QTimer; // NOLINT: leaked on purpose
    timer->start(60000);
    return timer;
}

// A window whose popup menu was shown once.
[[gnu::noinline]] QObject* leakWindowWithPopupMenu()
{
    auto* window = new QWidget; // NOLINT: leaked on purpose
    window->resize(200, 100);
    window->show();
    auto* menu = new QMenu(window);
    menu->addAction(QStringLiteral("Copy"));
    menu->addAction(QStringLiteral("Paste"));
    menu->popup(window->mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(menu->isVisible());
    menu->close();
    return window;
}

// A window whose dialog was shown once.
[[gnu::noinline]] QObject* leakWindowWithChildDialog()
{
    auto* window = new QWidget; // NOLINT: leaked on purpose
    window->resize(200, 100);
    window->show();
    auto* dialog = new QDialog(window);
    dialog->show();
    QApplication::processEvents();
    dialog->hide();
    return window;
}

// A window whose dialog a running timer shows and hides again on every pass of the event loop.
[[gnu::noinline]] QObject* leakWindowWithTimerShownDialog()
{
    auto* window = new QWidget; // NOLINT: leaked on purpose
    window->resize(200, 100);
    window->show();
    auto* dialog = new QDialog(window);
    auto* timer = new QTimer(window);
    QObject::connect(timer, &QTimer::timeout, dialog, [dialog] {
        dialog->show();
        dialog->hide();
    });
    timer->start(0);
    QApplication::processEvents();
    EXPECT_NE(dialog->windowHandle(), nullptr);
    return window;
}

// A window whose combo box opened its list on a click, and closed it when an entry was picked.
// The combo box fills the window.
[[gnu::noinline]] QObject* leakWindowWithComboBoxPopup()
{
    auto* window = new QWidget; // NOLINT: leaked on purpose
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* combo = new QComboBox(window);
    combo->addItems({QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3")});
    layout->addWidget(combo);
    window->resize(200, 30);
    window->show();
    QTest::mouseMove(window->windowHandle(), QPoint(20, 10));
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* list = combo->view();
    EXPECT_TRUE(list->isVisible());
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_FALSE(list->isVisible());
    return window;
}

// A window whose button the mouse went onto and moved over. The button fills the window.
[[gnu::noinline]] QObject* leakWindowWithChildUnderMouse()
{
    auto* window = new QWidget; // NOLINT: leaked on purpose
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QPushButton(QStringLiteral("Leaked"), window));
    window->resize(200, 100);
    window->show();
    QTest::mouseMove(window->windowHandle(), QPoint(5, 5));
    QTest::mouseMove(window->windowHandle(), QPoint(50, 50));
    return window;
}

// A dialog of a few hundred controls, as large as the largest tool windows, made and not shown.
[[gnu::noinline]] QObject* leakLargeDialog()
{
    auto* dialog = new QDialog; // NOLINT: leaked on purpose
    auto* grid = new QGridLayout(dialog);
    for (int row = 0; row < 60; ++row) {
        grid->addWidget(new QLabel(QStringLiteral("Parameter %1").arg(row), dialog), row, 0);
        grid->addWidget(new QLineEdit(dialog), row, 1);
        grid->addWidget(new QPushButton(QStringLiteral("Set"), dialog), row, 2);
    }
    return dialog;
}

// The test that the program runs last.
const ::testing::TestInfo* lastTestToRun()
{
    const ::testing::UnitTest& program = *::testing::UnitTest::GetInstance();
    const ::testing::TestInfo* last = nullptr;
    for (int i = 0; i < program.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *program.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            if (suite.GetTestInfo(j)->should_run()) {
                last = suite.GetTestInfo(j);
            }
        }
    }
    return last;
}

// A window of a button, shown, as a test of a window makes it.
std::unique_ptr<QWidget> makeWindowWithButton(QPushButton*& button)
{
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    button = new QPushButton(QStringLiteral("Button"), window.get());
    layout->addWidget(button);
    window->resize(200, 100);
    window->show();
    QApplication::processEvents();
    return window;
}

// Where a clean test leaves the cursor: each moves it and says where it should be.
QPoint moveOntoTheButton(QPushButton& button)
{
    // QTest moves the cursor for a move onto a widget.
    QTest::mouseMove(&button);
    return button.mapToGlobal(button.rect().center());
}

QPoint setTheCursorFarAway(QPushButton& /*button*/)
{
    QCursor::setPos(700, 500);
    return {700, 500};
}

QPoint setTheCursorOffTheScreen(QPushButton& /*button*/)
{
    QCursor::setPos(-300, -200);
    return {-300, -200};
}

struct MouseUse
{
    const char* name;
    QPoint (*moveTheCursor)(QPushButton& button);
};

class CleanLastMouseTest : public ::testing::TestWithParam<MouseUse>
{};

struct LeakKind
{
    const char* name;
    QObject* (*leak)();
};

class PlantedLeakTest : public ::testing::TestWithParam<LeakKind>
{};

class PlantedLastLeakTest : public ::testing::TestWithParam<LeakKind>
{};

} // namespace

TEST(BusyProgramTest, TheMainWindowOpensShowsLocationsAndCloses)
{
    runTheMainWindow();
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST(BusyProgramTest, ToolWindowsOpenAndClose)
{
    runToolWindows();
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST(BusyProgramTest, WidgetsTimersAndEventsComeAndGo)
{
    floodWidgetsTimersAndEvents();
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

// The leak happens after a program's worth of windows and events and before more windows. The
// run of the queue right after it ends with an event still waiting, as a handler that posts
// leaves it, so the queue's start moves past the leaked object's events. A leaked window is the
// last one the mouse goes over, as any window a test shows can be.
TEST_P(PlantedLeakTest, LeaksBetweenBusyTests)
{
    QObject* leaked = GetParam().leak();
    EventCounter counter;
    counter.reposts = 1;
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.received, 2);
    runTheMainWindow();
    if (auto* window = qobject_cast<QWidget*>(leaked); window != nullptr && window->isVisible()) {
        QTest::mouseMove(window->windowHandle(), QPoint(1, 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlantedLeakTest,
    ::testing::Values(LeakKind{"Object", leakParentlessObject}, LeakKind{"Widget", leakParentlessWidget},
        LeakKind{"ShownWidget", leakShownWidget}, LeakKind{"Timer", leakRunningTimer},
        LeakKind{"PopupMenuWindow", leakWindowWithPopupMenu}, LeakKind{"ChildDialogWindow", leakWindowWithChildDialog},
        LeakKind{"ComboBoxPopup", leakWindowWithComboBoxPopup},
        LeakKind{"TimerShownDialogWindow", leakWindowWithTimerShownDialog}),
    [](const ::testing::TestParamInfo<LeakKind>& info) { return std::string(info.param.name); });

// The leak is the last thing the program's last test does: what the leaking code left behind
// (in the registers, say, which the copies of a large window's lists go through) is still there
// when the program ends.
TEST_P(PlantedLastLeakTest, LeaksInTheLastTest)
{
    ASSERT_EQ(::testing::UnitTest::GetInstance()->current_test_info(), lastTestToRun())
        << "runs as the program's last test";
    GetParam().leak();
}

INSTANTIATE_TEST_SUITE_P(Last, PlantedLastLeakTest,
    ::testing::Values(LeakKind{"LargeDialog", leakLargeDialog},
        LeakKind{"ChildUnderMouse", leakWindowWithChildUnderMouse},
        LeakKind{"TimerShownDialogWindow", leakWindowWithTimerShownDialog}),
    [](const ::testing::TestParamInfo<LeakKind>& info) { return std::string(info.param.name); });

// The program's last test is a clean test of a window that leaves the cursor somewhere, on the
// window or away from it, and deletes the window: the program ends with nothing to report.
TEST_P(CleanLastMouseTest, MovesTheCursorAndDeletesItsWindow)
{
    ASSERT_EQ(::testing::UnitTest::GetInstance()->current_test_info(), lastTestToRun())
        << "runs as the program's last test";
    QPushButton* button = nullptr;
    auto window = makeWindowWithButton(button);
    const QPoint expected = GetParam().moveTheCursor(*button);
    QApplication::processEvents();
    EXPECT_EQ(QCursor::pos(), expected);
}

INSTANTIATE_TEST_SUITE_P(Mouse, CleanLastMouseTest,
    ::testing::Values(MouseUse{"OntoChild", moveOntoTheButton}, MouseUse{"FarAway", setTheCursorFarAway},
        MouseUse{"OffTheScreen", setTheCursorOffTheScreen}),
    [](const ::testing::TestParamInfo<MouseUse>& info) { return std::string(info.param.name); });
