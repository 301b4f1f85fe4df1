/*
 * Checks that a tool window built on a ToolServices object alone gets what it needs: the screen's
 * location names and values, a serial line configured from the options and stored settings, the
 * project host for filing files, and the error-text table. StandInTool makes its line and timer
 * through the services and drives an OrlexExchange over them. Replies reach it either through the
 * fake line factory or, in the last test, through a real serial line on a pseudo-terminal pair.
 * ToolServicesFakes supplies every collaborator, and services() is taken only after the fakes are
 * filled in, so the tool sees those values.
 */
#include "model/location_table.h"
#include "model/monitor_view.h"
#include "model/options.h"
#include "monitor/tool_services.h"
#include "platform/make_control.h"
#include "platform/prompts.h"
#include "platform/qt_serial_line.h"
#include "platform/qt_serial_line_factory.h"
#include "platform/serial_line.h"
#include "platform/text_file.h"
#include "platform/timer.h"
#include "protocol/orlex_exchange.h"
#include "protocol/shared_helpers.h"
#include "tests/support/pty_pair.h"
#include "tests/support/test_util.h"
#include "tests/support/tool_services_fakes.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// A tool window as the tools are built: on the services object alone. It asks its slave for a
// data item on a port of its own, shows the reply and the screen's value of location 1, and
// puts a file into the project.
class StandInTool : public QDialog
{
public:
    // m_line and m_timeout are declared before m_exchange, so both exist when the exchange is
    // built on them; reordering the fields would make the exchange dereference a line and timer
    // not yet made.
    explicit StandInTool(ToolServices& services)
        : m_services(services)
        , m_line(services.makeLine())
        , m_timeout(services.makeTimer())
        , m_exchange(*m_line, *m_timeout)
    {
        setObjectName(QStringLiteral("StandInTool"));
        lbl_Reply = makeControl<QLabel>(this, QStringLiteral("lbl_Reply"));
        lbl_Screen = makeControl<QLabel>(this, QStringLiteral("lbl_Screen"));
        cmd_Ask = makeControl<QPushButton>(this, QStringLiteral("cmd_Ask"), QStringLiteral("Ask"));
        connect(cmd_Ask, &QPushButton::clicked, this, &StandInTool::cmd_Ask_Click);
        connect(&m_exchange, &OrlexExchange::replied, this,
            [this](const QByteArray&, std::optional<OrlexFrame> fields) { showReply(fields); });
        // Read once at construction, so the label shows the screen's value at the moment the tool
        // opens, e.g. "Pressure = 12" in the first test.
        lbl_Screen->setText(services.locations[1].Alias + QStringLiteral(" = ") + services.screen.valueText(1));
    }

    void cmd_Ask_Click()
    {
        // The port is opened lazily on the first click and stays open for later clicks; if opening
        // fails the user gets the occupied message and no frame is sent.
        if (!m_line->isOpen() && m_line->open() != OpenResult::Opened) {
            m_services.prompts.message(QStringLiteral("Communication port ") + QString::number(m_line->portNumber()) +
                    QStringLiteral(" occupied."),
                MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Communication Error"));
            return;
        }
        m_exchange.send(OrlexFrame{0x01, '2', 0x0040, 0, 0}.toBytes(), 1000);
    }

    bool saveIntoProject(const QString& path)
    {
        // A file the host refuses, such as one already in the project, leaves the project-changed
        // flag untouched; only a successful add marks the project changed.
        if (!m_services.host.AddFileToProject(QStringLiteral("GRP"), path)) {
            return false;
        }
        m_services.host.setProjectChanged(true);
        return true;
    }

    SerialLine& line() const { return *m_line; }
    QLabel* lbl_Reply = nullptr;
    QLabel* lbl_Screen = nullptr;
    QPushButton* cmd_Ask = nullptr;

private:
    // An empty optional means the reply could not be read as a frame, so the label shows "bad
    // reply" instead of a number.
    void showReply(const std::optional<OrlexFrame>& fields)
    {
        lbl_Reply->setText(fields ? QString::number(fields->data()) : QStringLiteral("bad reply"));
    }

    ToolServices& m_services;
    std::unique_ptr<SerialLine> m_line;
    std::unique_ptr<Timer> m_timeout;
    OrlexExchange m_exchange;
};

} // namespace

TEST(ToolServicesTest, AToolBuiltOnFakesReadsTheScreenAndFilesIntoTheProject)
{
    ToolServicesFakes fakes;
    fakes.locations[1].Alias = QStringLiteral("Pressure");
    fakes.screen.setValueText(1, QStringLiteral("12"));
    fakes.options.ComPortNumber = QStringLiteral("3");
    fakes.settings.setValue(QStringLiteral("Communication"), QStringLiteral("Baudrate"), QStringLiteral("4"));
    ToolServices services = fakes.services();

    StandInTool tool(services);
    EXPECT_EQ(tool.lbl_Screen->text(), QStringLiteral("Pressure = 12"));
    // Its port: the options' COM number, the stored baud rate, the tool's own line settings.
    ASSERT_EQ(fakes.lines.madeCount(), 1);
    EXPECT_EQ(tool.line().portNumber(), 3);
    // A stored Baudrate of "4" yields 19200; parity, data and stop bits come from the tool's own
    // line settings, not from the stored settings.
    EXPECT_EQ(tool.line().lineSettings(), (LineSettings{19200, 'N', 8, 1}));
    EXPECT_EQ(tool.line().receiveThreshold(), kOrlexFrameLength);
    EXPECT_FALSE(tool.line().isOpen());

    tool.cmd_Ask->click();
    ASSERT_EQ(fakes.lines.lastLine()->written().size(), 1);
    // The reply's two data bytes 0x01 and 0x02 are read as the word 0x0102, which the tool shows
    // as 258.
    fakes.lines.lastLine()->feed(OrlexFrame{0x11, '2', 0x0040, 0x01, 0x02}.toBytes());
    EXPECT_EQ(tool.lbl_Reply->text(), QStringLiteral("258"));

    EXPECT_TRUE(tool.saveIntoProject(QStringLiteral("/work/a.grp")));
    // The second add of the same path fails, so the host keeps one entry, recorded with the kind
    // in lower case as "grp|/work/a.grp".
    EXPECT_FALSE(tool.saveIntoProject(QStringLiteral("/work/a.grp")));
    EXPECT_EQ(fakes.host.files, QStringList{QStringLiteral("grp|/work/a.grp")});
    EXPECT_TRUE(fakes.host.ProjectChanged());
}

TEST(ToolServicesTest, ErrorTextsComeFromTheProjectsFileAndAMissingOneIsReported)
{
    ToolServicesFakes fakes;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("codes.erc"));
    writeTextFile(file, {QStringLiteral("12 Flame lost"), QStringLiteral("200 Sensor open")});
    // The table is found through the project's erc file, whose lines each hold a code, a blank and
    // its text.
    fakes.host.AddFileToProject(QStringLiteral("erc"), file);
    ToolServices services = fakes.services();

    const std::unique_ptr<ErrorTextTable> texts = services.loadErrorTexts();
    EXPECT_EQ(texts->ErrorTexts(12), QStringLiteral("Flame lost"));
    EXPECT_EQ(texts->ErrorTexts(200), QStringLiteral("Sensor open"));
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());

    // Without one in the project, the file beside the ID description file is read.
    ToolServicesFakes other;
    other.options.txt_OrlexIDDef = dir.filePath(QStringLiteral("missing.ids"));
    ToolServices otherServices = other.services();
    // With no erc file in the project and none beside the ID file, the load reports exactly one
    // message box.
    otherServices.loadErrorTexts();
    ASSERT_EQ(other.prompts.boxes().size(), 1);
    EXPECT_EQ(other.prompts.boxes().constFirst().text, QStringLiteral("Error : 53 File not found"));
}

TEST(ToolServicesTest, AToolLineFromTheRealFactoryTalksOnAPtyAndFindsTheMainPortOccupied)
{
    ToolServicesFakes fakes;
    PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    // Points COM 5 in the settings at the pseudo-terminal, so the real factory's line for port 5
    // opens it.
    pty.mapPort(fakes.settings, 5);
    fakes.options.ComPortNumber = QStringLiteral("5");
    QtSerialLineFactory realLines(fakes.settings);
    ToolServices services = fakes.services(&realLines);

    {
        // The block ends this tool, and its line with it, before the main port below claims COM 5.
        StandInTool tool(services);
        tool.cmd_Ask->click();
        ASSERT_TRUE(tool.line().isOpen());
        EXPECT_EQ(pty.readFromProgram(kOrlexFrameLength), (OrlexFrame{0x01, '2', 0x0040, 0, 0}.toBytes()));
        ASSERT_TRUE(pty.writeToProgram(OrlexFrame{0x11, '2', 0x0040, 0x00, 0x2A}.toBytes()));
        // The reply arrives through the real line's event loop, so the test waits for the label to
        // fill instead of checking at once.
        ASSERT_TRUE(waitUntil([&] { return !tool.lbl_Reply->text().isEmpty(); }));
        EXPECT_EQ(tool.lbl_Reply->text(), QStringLiteral("42"));
    }

    // The main window holds COM 5: the tool is told its port is occupied.
    QtSerialLine mainPort(fakes.settings);
    mainPort.setPortNumber(5);
    // While this port holds COM 5, the second tool's open fails and it reports the port occupied
    // instead of sending.
    ASSERT_EQ(mainPort.open(), OpenResult::Opened);
    StandInTool tool(services);
    tool.cmd_Ask->click();
    EXPECT_FALSE(tool.line().isOpen());
    ASSERT_EQ(fakes.prompts.boxes().size(), 1);
    EXPECT_EQ(fakes.prompts.boxes().constFirst().text, QStringLiteral("Communication port 5 occupied."));
}
