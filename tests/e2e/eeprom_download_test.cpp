#include "platform/qt_serial_line.h"
#include "platform/qt_serial_line_factory.h"
#include "platform/qt_timer_factory.h"
#include "platform/text_file.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/simulator_process.h"
#include "tests/support/test_util.h"
#include "tests/support/tool_services_fakes.h"
#include "transfer/frm_eeprom.h"
#include "transfer/frm_eeprom_down.h"
#include "transfer/frm_eeprom_read_progress.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kCom = 11;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The downloader and the generator as the program builds them, on the tools' services with a
// real serial line and real timers, against the simulator's two controllers: a Pelk Unit at bus
// address 0 and a DSP at bus address 1, each with an EEPROM of whole blocks (CRCs included).
class EepromDownloadTest : public ::testing::Test
{
protected:
    EepromDownloadTest()
        : sim({QStringLiteral("--data"), fixturePath(QStringLiteral("eeprom_controller.dat")),
              QStringLiteral("--address"), QStringLiteral("0"), QStringLiteral("--address"), QStringLiteral("1")})
        , lines(fakes.settings)
        , services{fakes.settings, fakes.prompts, fakes.fileDialogs, fakes.dialogs, fakes.clock, fakes.printing,
              fakes.random, fakes.options, fakes.locations, fakes.screen, fakes.host, lines, timers}
    {}

    void SetUp() override
    {
        ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
        sim.mapPort(fakes.settings, kCom);
        fakes.options.ComPortNumber = QString::number(kCom);
    }

    // Reads `size` bytes of the device at `slave` with the downloader window into `path`.
    void download(int slave, bool dsp, int size, const QString& path)
    {
        frm_EEPROM_Down window(services);
        window.show();
        window.Slave_address->setCurrentIndex(slave);
        window.Option1[dsp ? 1 : 0]->setChecked(true);
        window.EESize->setText(QString::number(size));
        fakes.fileDialogs.answerFile(path);
        window.cmd_read_EEPROM->click();
        ASSERT_TRUE(window.progress->isVisible()) << fakes.prompts.lastMessage().text.toStdString();
        // 100 ms a word.
        ASSERT_TRUE(waitUntil([&] { return !window.progress->isVisible(); }, size * 100 + 5000));
        window.cmd_Cancel->click();
    }

    // Makes the image of a definition file with the generator window; returns the image.
    QByteArray generate(const QString& definition)
    {
        frm_EEPROM window(services);
        window.show();
        fakes.fileDialogs.answerFile(definition);
        window.cmd_Browse->click();
        window.cmd_VarnicFile->click();
        EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("Varnic File is generated"));
        return fileBytes(definition.left(definition.size() - 3) + QStringLiteral("bin"));
    }

    QTemporaryDir dir;
    ToolServicesFakes fakes;
    SimulatorProcess sim;
    QtSerialLineFactory lines;
    QtTimerFactory timers;
    ToolServices services;
};

} // namespace

TEST_F(EepromDownloadTest, SimulatorAnswersEepromReadsPerBusAddress)
{
    QtSerialLine line(fakes.settings);
    ASSERT_TRUE(line.setPortNumber(kCom));
    ASSERT_EQ(line.open(), OpenResult::Opened);
    const auto ask = [&line](const QByteArray& request) {
        line.readAll();
        line.write(request);
        waitUntil([&] { return line.bytesAvailable() >= 16; });
        return line.readAll();
    };
    // Address 0 reads its EEPROM, address 1 (whose EEPROM starts at 9000) the shared memory.
    EXPECT_EQ(ask(orlexTestFrame(0x07, "0FFAB8000")), orlexTestFrame(0x17, "0FFAB0F94"));
    EXPECT_EQ(ask(orlexTestFrame(0x07, "1FFAB8000")), orlexTestFrame(0x17, "1FFABA55A"));
    EXPECT_EQ(ask(orlexTestFrame(0x07, "1FFAB9000")), orlexTestFrame(0x17, "1FFAB5E57"));
    EXPECT_EQ(ask(orlexTestFrame(0x07, "0FFAB9000")), orlexTestFrame(0x17, "0FFAB0000"));
}

TEST_F(EepromDownloadTest, PelkUnitRoundTripGivesBackTheControllersEeprom)
{
    const QString path = dir.filePath(QStringLiteral("pelk.def"));
    download(0, false, 64, path);
    const TextReadResult read = readTextFile(path);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.lines.size(), 64 + 3);
    EXPECT_EQ(read.lines.constFirst(), QStringLiteral("94,148,0X8000, "));

    // The definition file is made by putting a header, START and END around the entries.
    const QString definition = dir.filePath(QStringLiteral("pelk_image.def"));
    ASSERT_EQ(writeTextFile(definition,
                  QStringList{QStringLiteral("Read back from bus address 0"), QStringLiteral("START")} + read.lines +
                      QStringList{QStringLiteral("END")}),
        0);
    EXPECT_EQ(generate(definition), fileBytes(fixturePath(QStringLiteral("eeprom_controller_pelk.bin"))));
}

TEST_F(EepromDownloadTest, DspRoundTripFromAnotherBusAddress)
{
    const QString path = dir.filePath(QStringLiteral("dsp.def"));
    download(1, true, 32, path);
    const TextReadResult read = readTextFile(path);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.lines.size(), 32 + 2);
    // A DSP file begins with a separator line: START goes after it.
    EXPECT_EQ(read.lines.constFirst(), QStringLiteral(" "));
    const QString definition = dir.filePath(QStringLiteral("dsp_image.def"));
    ASSERT_EQ(writeTextFile(definition,
                  QStringList{read.lines.constFirst(), QStringLiteral("START")} + read.lines.mid(1) +
                      QStringList{QStringLiteral("END")}),
        0);
    EXPECT_EQ(generate(definition), fileBytes(fixturePath(QStringLiteral("eeprom_controller_dsp.bin"))));
}

TEST_F(EepromDownloadTest, ThePortOfThePollingMainWindowIsToldOccupiedAndTheFileIsKept)
{
    QtSerialLine mainPort(fakes.settings);
    ASSERT_TRUE(mainPort.setPortNumber(kCom));
    ASSERT_EQ(mainPort.open(), OpenResult::Opened);
    const QString path = dir.filePath(QStringLiteral("kept.def"));
    ASSERT_EQ(writeTextFile(path, {QStringLiteral("earlier read")}), 0);

    frm_EEPROM_Down window(services);
    window.show();
    fakes.fileDialogs.answerFile(path);
    window.cmd_read_EEPROM->click();
    EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("Error : 8005 Port already open"));
    EXPECT_EQ(fakes.prompts.lastMessage().title, QStringLiteral("Error Occured"));
    EXPECT_FALSE(window.progress->isVisible());
    EXPECT_EQ(fileBytes(path), QByteArray("earlier read\r\n"));
}
