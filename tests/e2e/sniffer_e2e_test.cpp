/*
 * Feeds Orlex frames to the sniffer window and checks what its display, log and capture make of
 * them. The first test writes 60 known frames into one end of a pty pair, in random chunks paced
 * like a 9600-baud line. It then checks that each frame is shown and logged in order, that 20 IDs
 * are detected, and that an alias from the .snf file appears. The second test lets the simulator
 * play a bus by itself and checks the detected IDs, an alias and the shown values.
 */
#include "platform/line_text_view.h"
#include "platform/make_control.h"
#include "platform/qt_serial_line_factory.h"
#include "platform/qt_timer_factory.h"
#include "platform/text_file.h"
#include "service/frm_sniffer.h"
#include "service/sniff_display_text.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/pty_pair.h"
#include "tests/support/simulator_process.h"
#include "tests/support/test_util.h"
#include "tests/support/tool_services_fakes.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kCom = 14;
// One character of 10 bits at 9600 baud.
constexpr double kMsPerByte = 10.0 * 1000.0 / 9600.0;

struct Exchange
{
    QByteArray request;
    QByteArray reply;
};

// The text is "0", then the ID and the data as four upper-case hex digits each. For example, ID 5
// with data 2 gives "000050002".
QByteArray frame(uint8_t type, int id, int data)
{
    return orlexTestFrame(type,
        "0" + QByteArray::number(id, 16).toUpper().rightJustified(4, '0') +
            QByteArray::number(data, 16).toUpper().rightJustified(4, '0'));
}

} // namespace

// The sniffer listens on one end of a pty pair while master and slave traffic is written into
// the other at the pace of a 9600-baud line, in chunks of the sizes a USB adapter delivers:
// every frame reaches the display and the log, in order.
TEST(SnifferE2ETest, MasterAndSlaveTrafficOnAPtyReachesTheDisplayAndTheLog)
{
    PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ToolServicesFakes fakes;
    pty.mapPort(fakes.settings, kCom);
    fakes.options.ComPortNumber = QString::number(kCom);
    fakes.settings.setValue(QStringLiteral("Communication"), QStringLiteral("Baudrate"), QStringLiteral("3"));
    fakes.options.txt_OrlexIDDef = dir.filePath(QStringLiteral("bus.ids"));
    fakes.options.txt_LogPath = dir.path();
    // Names item 0002. The test later expects "Flow temp" in the box of index 2.
    writeLines(dir, QStringLiteral("bus.snf"), {QStringLiteral("Flow temp,0002,0,L")});
    QtSerialLineFactory lines(fakes.settings);
    QtTimerFactory timers;
    ToolServices services = fakes.services(&lines);
    // Same fakes as services, but with real serial lines and real timers.
    ToolServices real{services.settings, services.prompts, services.fileDialogs, services.dialogs, services.clock,
        services.printing, services.random, services.options, services.locations, services.screen, services.host, lines,
        timers};

    SniffDisplayText received;
    frmSniffer window(real, received);
    ASSERT_TRUE(window.Form_Load());
    window.show();
    const QString logPath = dir.filePath(QStringLiteral("sniff.log"));
    // Answered before the click, so turning logging on writes to logPath.
    fakes.fileDialogs.answerFile(logPath);
    auto* logCheck = window.findChild<QCheckBox*>(QStringLiteral("LogCheck"));
    ASSERT_NE(logCheck, nullptr);
    QTest::mouseClick(logCheck, Qt::LeftButton);
    ASSERT_TRUE(window.capture().logging());

    // A master polling ten data items, reading and writing, and the slave's answers.
    QList<QByteArray> frames;
    // 3 rounds of 10 IDs with 2 frames each make 60 frames. ID 5 is written with data equal to the
    // round and acknowledged with type 0x91. The others are read with data 0 and answered with ID
    // × 0x101 + round, e.g. ID 3 in round 2 gives 0x0305.
    for (int round = 0; round < 3; ++round) {
        for (int id = 1; id <= 10; ++id) {
            const bool write = id == 5;
            frames.append(frame(write ? 0x81 : 0x01, id, write ? round : 0));
            frames.append(frame(write ? 0x91 : 0x11, id, id * 0x101 + round));
        }
    }
    QByteArray traffic;
    for (const QByteArray& f : frames) {
        traffic += f;
    }
    // A fixed seed gives the same chunk sizes, 1 to 39 bytes, on every run.
    QRandomGenerator random(28);
    QElapsedTimer clock;
    clock.start();
    qsizetype sent = 0;
    while (sent < traffic.size()) {
        const qsizetype chunk = std::min<qsizetype>(random.bounded(1, 40), traffic.size() - sent);
        ASSERT_TRUE(pty.writeToProgram(traffic.mid(sent, chunk)));
        sent += chunk;
        // Sleeps until the bytes sent so far would have taken that long on the line, at most one
        // second per chunk.
        const auto due = static_cast<qint64>(static_cast<double>(sent) * kMsPerByte);
        waitUntil([&clock, due] { return clock.elapsed() >= due; }, 1000);
    }

    const int count = static_cast<int>(frames.size());
    auto* text1 = window.findChild<LineTextView*>(QStringLiteral("Text1"));
    ASSERT_NE(text1, nullptr);
    // One display line per frame.
    ASSERT_TRUE(waitUntil([&] { return text1->toPlainText().count(u'\n') == count; }, 3000))
        << text1->toPlainText().toStdString();
    const QStringList shown = text1->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(shown.size(), count);
    for (int i = 0; i < count; ++i) {
        const QByteArray& f = frames.at(i);
        // Three fields taken from fixed byte positions of each raw frame must appear in its
        // display line, each shown as 0x and its hex digits.
        const QString fields = QStringLiteral(" 0x") + QString::fromLatin1(f.mid(3, 4)) + QStringLiteral(" 0x") +
            QString::fromLatin1(f.mid(7, 2)) + QStringLiteral(" 0x") + QString::fromLatin1(f.mid(9, 2)) + u' ';
        EXPECT_TRUE(shown.at(i).contains(fields)) << i << ": " << shown.at(i).toStdString();
    }
    // Ten data IDs in two directions each.
    EXPECT_EQ(window.capture().List_DetectedID().size(), 20);
    EXPECT_EQ(
        window.findChild<QLineEdit*>(indexedName(QStringLiteral("RAM_TEXT"), 2))->text(), QStringLiteral("Flow temp"));

    window.close();
    const TextReadResult log = readTextFile(logPath);
    ASSERT_TRUE(log.ok());
    // Two header lines, then one line per frame in sending order, each holding bytes 1 to 14 of
    // its frame.
    ASSERT_EQ(log.lines.size(), 2 + count);
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(log.lines.at(2 + i).contains(QString::fromLatin1(frames.at(i).mid(1, 14)))) << i;
    }
}

// The controller simulator plays a whole bus (its --bus-traffic mode): the sniffer sees the
// master's requests and the controller's answers of every data item, in both directions.
TEST(SnifferE2ETest, TheSnifferFollowsTheSimulatorsBusTraffic)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = writeLines(dir, QStringLiteral("bus.dat"),
        {QStringLiteral("0001, 1, 1234"), QStringLiteral("0010, 3, 00C8"), QStringLiteral("0020, 3, FFFE")});
    SimulatorProcess sim({QStringLiteral("--data"), data, QStringLiteral("--bus-traffic"), QStringLiteral("9600")});
    ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
    ToolServicesFakes fakes;
    sim.mapPort(fakes.settings, kCom);
    fakes.options.ComPortNumber = QString::number(kCom);
    fakes.options.txt_OrlexIDDef = dir.filePath(QStringLiteral("bus.ids"));
    writeLines(dir, QStringLiteral("bus.snf"), {QStringLiteral("Flow temp,0010,0,L")});
    QtSerialLineFactory lines(fakes.settings);
    SniffDisplayText received;
    frmSniffer window(fakes.services(&lines), received);
    ASSERT_TRUE(window.Form_Load());
    SniffCapture* capture = &window.capture();
    // Three items asked and answered, and a write with its acknowledge every fifth exchange.
    ASSERT_TRUE(waitUntil([capture] { return capture->List_DetectedID().size() == 6; }, 5000));
    // Only a write and its acknowledge produce this text, so waiting for it makes sure the
    // simulator's write exchange has happened.
    ASSERT_TRUE(waitUntil([&received] { return received.text().contains(QStringLiteral("S->M Write ACK")); }, 5000));
    // The sniffer joins the bus mid-cycle, so the items are listed in whatever order they came.
    QStringList detected = capture->List_DisplayDetectedID();
    detected.sort();
    EXPECT_EQ(detected, (QStringList{QStringLiteral("0001"), QStringLiteral("0010"), QStringLiteral("0020")}));
    for (int i = 0; i < 6; ++i) {
        const LocationRecord& location = capture->SniffLocations(i);
        if (location.SniffDirection == 0 && location.Address.text() == QStringLiteral("0010")) {
            EXPECT_EQ(location.Alias, QStringLiteral("Flow temp"));
            // 0x00C8 in the data file is shown as 200.
            EXPECT_EQ(capture->layout().boxes(i).valueText, QStringLiteral("200"));
        }
        if (location.SniffDirection == 0 && location.Address.text() == QStringLiteral("0001")) {
            EXPECT_EQ(capture->layout().boxes(i).valueText, QStringLiteral("0x1234"));
        }
    }
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());
}
