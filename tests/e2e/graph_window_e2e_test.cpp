/*
 * Runs the whole program against the simulator's changing items and opens the graph window from
 * the Tools menu on the real serial line and timers. SetUp writes the COM, timeout and log-path
 * settings, starts the simulator mapped to COM 12, and builds the main window with fake prompts,
 * dialogs, launcher and printing. The graph window runs a modal loop, so the test queues
 * watchTheGraph with a zero-delay single shot before triggering the menu. That callback works the
 * window from inside the loop, stores what it saw in GraphReadings and leaves by the Exit label.
 * Once the menu call returns, the test checks the readings and that the main window can poll on
 * the same port.
 */
#include "app/application.h"
#include "graph/frm_context_menu.h"
#include "graph/frm_graphic.h"
#include "graph/graph_panel.h"
#include "graph/graph_plot_box.h"
#include "model/setting_keys.h"
#include "monitor/screen_geometry.h"
#include "platform/qt_serial_line.h"
#include "protocol/poll_engine.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_launcher.h"
#include "tests/support/fake_printing.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/main_window_fakes.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/prompted_main.h"
#include "tests/support/recording_graph_file_view.h"
#include "tests/support/simulator_process.h"
#include "tests/support/test_util.h"
#include "tests/support/tool_services_fakes.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kCom = 12;

// What the engineer saw in the graph window while it was open.
struct GraphReadings
{
    // Empty only if every step in watchTheGraph succeeded; the test asserts on it before any other
    // reading.
    QString failure;
    bool polling = false;
    QSet<int> sensorValues;
    int statusSamples = 0;
    // The number of panel pixels exactly matching the trace colour; the test expects more than 10.
    int tracePixels = 0;
};

// The whole program against the simulator's changing items: Tools, Graphics opens the real graph
// window on the real serial line and timers.
class GraphWindowE2eTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SettingKeys::Commport.write(settings, QString::number(kCom));
        SettingKeys::MsgTimeout.write(settings, QStringLiteral("2"));
        SettingKeys::LogPath.write(settings, dir.path());
        sim = std::make_unique<SimulatorProcess>(
            QStringList{QStringLiteral("--data"), fixturePath(QStringLiteral("graph_controller.dat"))});
        ASSERT_TRUE(sim->start()) << sim->errorText().toStdString();
        sim->mapPort(settings, kCom);

        Application::Services services;
        services.settings = &settings;
        services.prompts = &prompts;
        services.fileDialogs = &dialogs;
        services.launcher = &launcher;
        services.printing = &printing;
        window = makeMainWindow<PromptedMain>(services);
        window->show();
    }

    void TearDown() override
    {
        // The window, which holds the serial line `Comm`, is destroyed before the simulator
        // process.
        window.reset();
        sim.reset();
    }

    // A graph-properties file that shows Sensor 1 (class 4, data ID 00F1, a ramp in the
    // simulator) as a trace.
    QString sensorProperties()
    {
        // Uses EXPECT because gtest's ASSERT cannot return from a function that returns a value.
        // Only item 0 is shown and captioned, and GraphFiles writes it to sensor.grp in the
        // temporary folder.
        ToolServicesFakes fakes;
        ToolServices toolServices = fakes.services();
        Graphic store;
        store.SetDefaultAttributes();
        store.GraphAttributes[0].ShowLine = true;
        store.GraphAttributes[0].ShowCaption = true;
        RecordingGraphFileView view;
        QString path = dir.filePath(QStringLiteral("sensor.grp"));
        EXPECT_TRUE(GraphFiles(toolServices, store, view).WriteGraphFile(path, false, false));
        return path;
    }

    QTemporaryDir dir;
    MemorySettingsStore settings;
    FakePrompts prompts;
    FakeFileDialogs dialogs;
    FakeLauncher launcher;
    FakePrinting printing;
    std::unique_ptr<SimulatorProcess> sim;
    MainWindowHandle<PromptedMain> window;
};

// Works the graph from inside its modal loop: opens the properties, watches the values come
// in and be drawn, and leaves by the Exit label.
void watchTheGraph(GraphReadings& seen)
{
    // Runs inside the modal loop, so the active modal widget should be the graph window; otherwise
    // the failure is recorded and nothing else runs.
    auto* graph = qobject_cast<frmGraphic*>(QApplication::activeModalWidget());
    if (graph == nullptr) {
        seen.failure = QStringLiteral("no modal graph window");
        return;
    }
    GraphEngine& engine = graph->engine();
    // Counts as polling only when both the Orlex communication flag is set and its line is open.
    seen.polling = engine.poller().OrlexCommunication() && engine.poller().line().isOpen();
    // The fake file dialog answers with the properties path the test primed, which shows item 0.
    graph->contextMenu().mnuOpenProperties->trigger();
    const GraphChannelBuffer& sensor = engine.store().channel(0);
    // Waits up to 10 s for four samples; on timeout the count is recorded but the readings are
    // still collected.
    if (!waitUntil([&] { return sensor.count() >= 4; }, 10000)) {
        seen.failure = QStringLiteral("Sensor 1 got %1 samples").arg(sensor.count());
    }
    for (int i = sensor.oldestIndex(); i <= GraphChannelBuffer::kNewest; ++i) {
        seen.sensorValues.insert(sensor.raw(i));
    }
    seen.statusSamples = engine.store().channel(Graphic::StatusWordChannel).count();

    // The follow-mode redraw draws the trace in the item's colour.
    engine.ScreenRefreshTimer_Timer();
    // LineColor is kept in BGR order and converted before it is compared with pixel colours.
    const QColor trace = colorFromBgr(static_cast<uint32_t>(engine.store().GraphAttributes[0].LineColor));
    const QImage& image = graph->panel->GraphPan->image();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == trace) {
                ++seen.tracePixels;
            }
        }
    }
    // Clicking Exit must close the window so the modal loop ends and the menu trigger returns.
    QTest::mouseClick(graph->panel->lblExit, Qt::LeftButton);
}

} // namespace

TEST_F(GraphWindowE2eTest, TheToolsItemOpensTheGraphThatPollsDrawsAndReleasesThePort)
{
    dialogs.answerFile(sensorProperties());
    prompts.clear();
    GraphReadings seen;
    // Fires once the modal loop processes events. If the window is still open afterwards, it
    // records that and closes it, so the trigger below cannot hang.
    QTimer::singleShot(0, window.get(), [&seen] {
        watchTheGraph(seen);
        if (auto* open = qobject_cast<frmGraphic*>(QApplication::activeModalWidget())) {
            seen.failure += QStringLiteral(" (the Exit label left the window open)");
            open->close();
        }
    });
    // Blocks until the graph window's modal loop ends.
    window->M_Graphics->trigger();

    ASSERT_TRUE(seen.failure.isEmpty()) << seen.failure.toStdString();
    EXPECT_TRUE(seen.polling);
    // The ramp climbs: the samples differ.
    EXPECT_GE(seen.sensorValues.size(), 2);
    EXPECT_GE(seen.statusSamples, 1);
    EXPECT_GT(seen.tracePixels, 10);
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.lastMessage().text.toStdString();

    // The port is free again: the main window polls on the same COM.
    dialogs.answerFile(fixturePath(QStringLiteral("main_window_orlex.vsn")));
    window->M_fileopen->trigger();
    for (QAction* action : window->Toolbar1->actions()) {
        if (action->objectName() == QStringLiteral("Start Communication")) {
            action->trigger();
        }
    }
    EXPECT_TRUE(window->engine().CommActive) << prompts.lastMessage().text.toStdString();
    EXPECT_TRUE(window->Comm.isOpen());
}
