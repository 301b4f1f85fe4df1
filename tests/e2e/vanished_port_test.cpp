#include "graph/graph_poller.h"
#include "graph/graphic.h"
#include "platform/qt_serial_line.h"
#include "platform/qt_serial_line_factory.h"
#include "platform/qt_timer.h"
#include "platform/text_file.h"
#include "protocol/varnic_driver.h"
#include "service/control_panel.h"
#include "service/slave_scan.h"
#include "service/sniff_capture.h"
#include "service/sniff_display_text.h"
#include "service/wrong_message_generator.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/poll_rig.h"
#include "tests/support/pty_pair.h"
#include "tests/support/recording_control_panel_view.h"
#include "tests/support/recording_graph_poller_view.h"
#include "tests/support/recording_sniffer_view.h"
#include "tests/support/test_util.h"
#include "tests/support/tool_services_fakes.h"
#include "transfer/cfg_check.h"
#include "transfer/eeprom_reader.h"
#include "transfer/parameter_writer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <functional>
#include <memory>
#include <ostream>

namespace {

constexpr int kCom = 12;

QByteArray byteReply(const char* data)
{
    return QByteArray("\x04\x05") + "0100" + data + "00" + '\x03';
}

} // namespace

// The adapter is pulled while polling runs over the real serial path: polling stops with one
// box, the port is closed, and the program neither crashes nor spins.
TEST(VanishedPortTest, PullingTheLineStopsPollingWithOneMessage)
{
    PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    MemorySettingsStore settings;
    pty.mapPort(settings, kCom);
    PollRig<QtSerialLine, QtTimer> rig(settings);
    ASSERT_TRUE(rig.comm.setPortNumber(kCom));
    VarnicDriver driver(rig.engine);
    rig.engine.setDriver(kProtocolVarnic, &driver);
    rig.options.opt_Protocol = kProtocolVarnic;
    rig.options.sld_MsgTimeout = 1;
    LocationRecord& r = rig.place(1, QStringLiteral("Temp"));
    r.Specification = 0;
    r.Address = QStringLiteral("0100");
    r.StorageType = 1;
    r.Representation = 1;

    rig.engine.Start();
    ASSERT_TRUE(rig.engine.CommActive);
    ASSERT_EQ(pty.readFromProgram(9).size(), 9);
    ASSERT_TRUE(pty.writeToProgram(byteReply("2A")));
    ASSERT_TRUE(waitUntil([&] { return rig.view.valueText(1) == QStringLiteral("2A"); }));

    pty.closeMaster();
    ASSERT_TRUE(waitUntil([&] { return !rig.prompts.boxes().isEmpty(); }, 5000));
    EXPECT_FALSE(rig.engine.CommActive);
    EXPECT_FALSE(rig.comm.isOpen());
    // Nothing more happens: no second box, and the event loop idles rather than spins.
    const std::clock_t cpuBefore = std::clock();
    QElapsedTimer wall;
    wall.start();
    QEventLoop idle;
    QTimer::singleShot(700, &idle, &QEventLoop::quit);
    idle.exec();
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    EXPECT_LT(cpuMs, 0.5 * static_cast<double>(wall.elapsed()));
    ASSERT_EQ(rig.prompts.boxes().size(), 1);
    EXPECT_EQ(rig.prompts.lastMessage().text,
        QStringLiteral("Communication port 12 is no longer available.\r\nCommunication is stopped."));
    EXPECT_EQ(rig.view.panelText(4), QStringLiteral("Communication Stopped"));
    // What was read before the line went stays on the screen.
    EXPECT_EQ(rig.view.valueText(1), QStringLiteral("2A"));

    // Starting again while the line is still gone is refused with a box of its own.
    rig.prompts.clear();
    rig.engine.Start();
    EXPECT_FALSE(rig.engine.CommActive);
    ASSERT_EQ(rig.prompts.boxes().size(), 1);
    EXPECT_EQ(rig.prompts.lastMessage().text.toStdString(),
        "Internal System Error # 8002 occured, please contact distributor. Communication is stopped");
}

namespace {

// What every tool window's engine needs of its window, doing nothing: the table below looks
// only at the boxes and at the bytes on the line.
class QuietViews : public SlaveScanView,
                   public WrongMessageView,
                   public ParameterWriterView,
                   public EepromReaderView,
                   public CfgCheckView
{
public:
    void setCellText(int16_t, ScanColumn, const QString&) override {}
    void setCellColour(int16_t, ScanColumn, int32_t) override {}
    void setFieldText(int, const QString&) override {}
    void setFieldColour(int, int32_t) override {}
    void setFieldEnabled(int, bool) override {}
    void setReplyField(int, const QString&, const QString&) override {}
    void setReturnedData(const QString&) override {}
    void setStatus(const QString&) override {}
    void setLampColour(GeneratorLamp, int32_t) override {}
    void showFileName(const QString&, const QString&) override {}
    void clearMonitor() override {}
    void AppendStatus(const QString&, bool, bool) override {}
    void setMonitorText(const QString&) override {}
    void setStatusBar(const QString&) override {}
    void setWriteEnabled(bool) override {}
    void setRunning(bool) override {}
    void showProgress(int) override {}
    void setProgress(int) override {}
    void hideProgress() override {}
    void readEnded() override {}
    void showFileName(const QString&) override {}
    void clearList() override {}
    void addLine(const QString&) override {}
    void setLine(int, const QString&, bool) override {}
    void setCheckEnabled(bool) override {}
    void setProgressRange(int, int) override {}
    void setProgressValue(int) override {}
    void setProgressText(const QString&) override {}
};

// The tools' services with real serial lines and fake timers, so a test steps what the timers
// would do while the pull itself goes through the real serial path.
struct ToolRig
{
    ToolRig()
        : lines(fakes.settings)
        , services(fakes.services(&lines))
    {
        fakes.options.ComPortNumber = QString::number(kCom);
        // The generator takes its port from the stored options.
        fakes.settings.setValue(QStringLiteral("Communication"), QStringLiteral("Commport"), QString::number(kCom));
        // The error texts and the sniffer's names beside the ID file, so no tool starts with a box.
        fakes.options.txt_OrlexIDDef = dir.filePath(QStringLiteral("unit.ids"));
        writeTextFile(dir.filePath(QStringLiteral("unit.erc")), {QStringLiteral("1 Sensor fault")});
        writeTextFile(dir.filePath(QStringLiteral("unit.snf")), {QStringLiteral("Boiler temp,1,0,L")});
    }
    // Fires every timer that runs, as time passing would.
    void letTimePass()
    {
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < fakes.timers.madeCount(); ++i) {
                if (FakeTimer* timer = fakes.timers.timer(i)) {
                    timer->fire();
                }
            }
        }
    }
    FakeTimer& timer(int index) { return *fakes.timers.timer(index); }

    QTemporaryDir dir;
    ToolServicesFakes fakes;
    QtSerialLineFactory lines;
    ToolServices services;
    QuietViews views;
};

// One tool window's engine as the table drives it: talk() makes it send (or, for the sniffer,
// listen), talkAgain() is what the user does (or the tool does by itself) once the port is back.
class ToolUnderTest
{
public:
    virtual ~ToolUnderTest() = default;
    virtual void talk() = 0;
    virtual void talkAgain() = 0;
};

// A tool that sends: whether it talks is seen on the line; the frame, or nothing.
QByteArray sentFrame(PtyPair& pty)
{
    const QByteArray frame = pty.readFromProgram(kOrlexFrameLength);
    return frame.size() == kOrlexFrameLength ? frame : QByteArray();
}

class GraphTool : public ToolUnderTest
{
public:
    explicit GraphTool(ToolRig& rig)
        : poller(rig.services, store, view)
    {
        store.SetDefaultAttributes();
    }
    void talk() override { poller.InitCom(); }
    void talkAgain() override { poller.SetCommunication(true); }

    Graphic store;
    RecordingGraphPollerView view;
    GraphPoller poller;
};

class ControlPanelTool : public ToolUnderTest
{
public:
    explicit ControlPanelTool(ToolRig& rig)
        : panel(rig.services, QStringLiteral("0"), view)
    {}
    void talk() override { panel.updateTab(0); }
    void talkAgain() override { panel.updateTab(0); }

    RecordingControlPanelView view;
    ControlPanel panel;
};

// A tool whose sends a timer of its own paces: the first timer it makes is known by its place.
class TimedTool : public ToolUnderTest
{
protected:
    explicit TimedTool(ToolRig& rig)
        : m_rig(rig)
        , m_firstTimer(rig.fakes.timers.madeCount())
    {}
    void fireFirstTimer() { m_rig.timer(m_firstTimer).fire(); }

    ToolRig& m_rig;

private:
    int m_firstTimer;
};

class SlaveScanTool : public TimedTool
{
public:
    explicit SlaveScanTool(ToolRig& rig)
        : TimedTool(rig)
        , scan(rig.services, rig.views)
    {}
    void talk() override { scan.Form_Load(); }
    // The scan tries again by itself at its interval.
    void talkAgain() override { fireFirstTimer(); }

    SlaveScan scan;
};

class GeneratorTool : public ToolUnderTest
{
public:
    explicit GeneratorTool(ToolRig& rig)
        : generator(rig.services, rig.views)
    {
        generator.Form_Load();
    }
    void talk() override { generator.cmd_SendErrMsg_Click(); }
    void talkAgain() override { generator.cmd_SendErrMsg_Click(); }

    WrongMessageGenerator generator;
};

class SnifferTool : public ToolUnderTest
{
public:
    explicit SnifferTool(ToolRig& rig)
        : m_rig(rig)
    {}
    void talk() override { open(); }
    // The sniffer listens again when its window is opened again.
    void talkAgain() override { open(); }

    SniffDisplayText text;
    RecordingSnifferView view;
    std::unique_ptr<SniffCapture> capture;

private:
    void open()
    {
        view = RecordingSnifferView{};
        capture = std::make_unique<SniffCapture>(m_rig.services, text, view, QLocale::c());
        capture->Form_Load();
    }

    ToolRig& m_rig;
};

class ParameterWriterTool : public ToolUnderTest
{
public:
    explicit ParameterWriterTool(ToolRig& rig)
        : writer(rig.services, rig.views)
    {
        const QString path = rig.dir.filePath(QStringLiteral("plant.par"));
        writeTextFile(path, {QStringLiteral("5 &H0123 &H3C00"), QStringLiteral("5 &H0124 &H0001")});
        writer.loadFile(path);
    }
    void talk() override { writer.start(QStringLiteral("0"), false); }
    void talkAgain() override { writer.start(QStringLiteral("0"), false); }

    ParameterWriter writer;
};

class EepromReaderTool : public TimedTool
{
public:
    explicit EepromReaderTool(ToolRig& rig)
        : TimedTool(rig)
        , reader(rig.services, rig.views)
    {}
    // A read, and the first tick of its timer.
    void talk() override
    {
        EepromReadJob job;
        job.size = 8;
        job.outputPath = m_rig.dir.filePath(QStringLiteral("unit.def"));
        reader.start(job);
        fireFirstTimer();
    }
    void talkAgain() override { talk(); }

    EepromReader reader;
};

class CfgCheckTool : public TimedTool
{
public:
    explicit CfgCheckTool(ToolRig& rig)
        : TimedTool(rig)
        , check(rig.services, rig.views)
    {
        const QString path = rig.dir.filePath(QStringLiteral("unit.cfg"));
        writeTextFile(path, {QStringLiteral("14h\t2\t20\t10\tb\t0")});
        rig.fakes.fileDialogs.answerFile(path);
        check.OpenFile_Click();
    }
    // Check, and the start tick.
    void talk() override
    {
        check.cmd_Check_Click();
        fireFirstTimer();
    }
    void talkAgain() override { talk(); }

    CfgCheck check;
};

struct ToolCase
{
    const char* tool;
    QString whatStopped;
    std::function<std::unique_ptr<ToolUnderTest>(ToolRig&)> make;
    // What a try while the port is still gone says: the same box for a window that had the
    // port; a job started anew fails as any start on a missing port; the scan tries quietly.
    enum class WhileGone
    {
        Lost,
        StartFails,
        Quiet,
    } whileGone = WhileGone::Lost;
    QString startFailure;
    bool listensOnly = false;
};

void PrintTo(const ToolCase& c, std::ostream* os)
{
    *os << c.tool;
}

template <typename T> std::unique_ptr<ToolUnderTest> make(ToolRig& rig)
{
    return std::make_unique<T>(rig);
}

using enum ToolCase::WhileGone;
const QString kMissingPort = QStringLiteral("Error : 8002 Invalid port number");

const ToolCase kToolCases[] = {
    {"graph", QStringLiteral("Graph communication is stopped."), make<GraphTool>, Lost, {}, false},
    {"control panel", QStringLiteral("The control panel's requests are stopped; those not yet sent are dropped."),
        make<ControlPanelTool>, Lost, {}, false},
    {"slave scan", QStringLiteral("The scan goes on when the port is back."), make<SlaveScanTool>, Quiet, {}, false},
    {"wrong-message generator", QStringLiteral("The send is stopped."), make<GeneratorTool>, Lost, {}, false},
    {"sniffer", QStringLiteral("The sniffer receives nothing more."), make<SnifferTool>, StartFails,
        QStringLiteral("Communication port 12 can not be opened.\r\nInvalid port number"), true},
    {"parameter writer", QStringLiteral("The parameter write is stopped."), make<ParameterWriterTool>, Lost, {}, false},
    {"EEPROM downloader", QStringLiteral("The EEPROM read is stopped."), make<EepromReaderTool>, StartFails,
        kMissingPort, false},
    {"configuration check", QStringLiteral("The configuration check is stopped."), make<CfgCheckTool>, StartFails,
        kMissingPort, false},
};

class ToolPortLossTest : public ::testing::TestWithParam<ToolCase>
{};

} // namespace

// The adapter is pulled while a tool window talks over the real serial path: every tool says
// so with the same box, once, however long it is left, stands still meanwhile, and talks again
// once the port is back, from where it stood.
TEST_P(ToolPortLossTest, APulledPortIsToldOnceAlikeAndTheToolTalksAgainWhenItIsBack)
{
    const ToolCase& c = GetParam();
    ToolRig rig;
    PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    pty.mapPort(rig.fakes.settings, kCom);
    const std::unique_ptr<ToolUnderTest> tool = c.make(rig);

    tool->talk();
    QByteArray before;
    if (!c.listensOnly) {
        before = sentFrame(pty);
        ASSERT_FALSE(before.isEmpty()) << rig.fakes.prompts.lastMessage().text.toStdString();
    }
    ASSERT_TRUE(rig.fakes.prompts.messages().isEmpty()) << rig.fakes.prompts.lastMessage().text.toStdString();

    pty.closeMaster();
    ASSERT_TRUE(waitUntil([&] { return !rig.fakes.prompts.messages().isEmpty(); }, 5000));
    rig.letTimePass();
    QCoreApplication::processEvents();
    ASSERT_EQ(rig.fakes.prompts.messages().size(), 1);
    const ShownBox box = rig.fakes.prompts.lastMessage();
    EXPECT_EQ(box.text,
        QStringLiteral("Communication port ") + QString::number(kCom) + QStringLiteral(" is no longer available.\r\n") +
            c.whatStopped);
    EXPECT_EQ(box.title, QStringLiteral("Communication Error"));
    EXPECT_EQ(box.icon, MsgIcon::Critical);

    // Trying again before the adapter is back.
    rig.fakes.prompts.clear();
    tool->talkAgain();
    switch (c.whileGone) {
    case Lost:
        ASSERT_EQ(rig.fakes.prompts.messages().size(), 1);
        EXPECT_EQ(rig.fakes.prompts.lastMessage().text, box.text);
        break;
    case StartFails:
        ASSERT_EQ(rig.fakes.prompts.messages().size(), 1);
        EXPECT_EQ(rig.fakes.prompts.lastMessage().text, c.startFailure);
        break;
    case Quiet:
        EXPECT_TRUE(rig.fakes.prompts.messages().isEmpty());
        break;
    }

    // The adapter is plugged in again.
    PtyPair back;
    ASSERT_TRUE(back.isValid());
    back.mapPort(rig.fakes.settings, kCom);
    rig.fakes.prompts.clear();
    tool->talkAgain();
    if (c.listensOnly) {
        // A frame someone else sends on the bus is received.
        ASSERT_TRUE(back.writeToProgram(orlexTestFrame(0x01, "000010000")));
        ASSERT_TRUE(waitUntil([&] { return static_cast<SnifferTool&>(*tool).view.frames > 0; }, 2000));
    } else {
        // Nothing moved on while the port was gone: the tool asks what it asked before the pull.
        EXPECT_EQ(sentFrame(back), before);
    }
    EXPECT_TRUE(rig.fakes.prompts.messages().isEmpty()) << rig.fakes.prompts.lastMessage().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryToolWithAPort, ToolPortLossTest, ::testing::ValuesIn(kToolCases),
    [](const ::testing::TestParamInfo<ToolCase>& info) {
        std::string name;
        for (const char* p = info.param.tool; *p != '\0'; ++p) {
            if (std::isalnum(static_cast<unsigned char>(*p)) != 0) {
                name += *p;
            }
        }
        return name;
    });
