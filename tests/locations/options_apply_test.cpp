/*
 * Tests OptionsApply, which takes the Options dialog's choices and applies them.
 * cmd_OptionsOk_Click first checks a free port number and refuses with nothing changed. Otherwise
 * it stores every option as text under "Communication" and "Paths", sets and numbers the fake
 * serial line, and writes the port and protocol panels. It then reloads the symbol map and ID
 * file, preferring the main window's project files, and calls into the main window. chooseProtocol
 * and opt_Protocol_Click load per-protocol presets, MicroSelect_Click applies a micro type at
 * once, and snapshot and restore undo a session.
 */
#include "locations/id_description_file.h"
#include "locations/options_apply.h"
#include "locations/symbol_tables.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/fake_serial_line.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/recording_monitor_view.h"
#include "tests/support/recording_options_apply_view.h"
#include "tests/support/recording_symbol_tables_view.h"
#include "tests/support/test_util.h"

#include <gtest/gtest.h>

namespace {

const QString kComm = QStringLiteral("Communication");
const QString kPaths = QStringLiteral("Paths");

class OptionsApplyTest : public ::testing::Test
{
protected:
    OptionsApplyTest()
    {
        // A map and an ID file that do not exist unless a test names real ones.
        options.txt_MapFile = QStringLiteral("/nonexistent/default.map");
        options.txt_OrlexIDDef = QStringLiteral("/nonexistent/default.ids");
    }

    // Returns "<missing>" for an absent key so a stored empty string, such as DatabaseFiles, is
    // told apart from one never written.
    QString stored(const QString& key, const QString& section = kComm) const
    {
        return settings.contains(section, key) ? settings.value(section, key) : QStringLiteral("<missing>");
    }

    Options options;
    MemorySettingsStore settings;
    FakeSerialLine Comm;
    RecordingMonitorView monitor;
    FakePrompts prompts;
    RecordingSymbolTablesView symbolsView;
    SymbolTables symbols{symbolsView};
    IdDescriptionFile idFile{symbolsView};
    RecordingOptionsApplyView mainWindow;
    // Declared last so every fake it takes by reference is already built; symbols and idFile
    // likewise follow symbolsView.
    OptionsApply apply{options, settings, Comm, monitor, prompts, symbols, idFile, mainWindow};
};

// Inputs are dialog indexes plus the free port text; the rest are the expected panel texts, line
// settings, opened port number and stored Commport key.
struct PanelCase
{
    const char* name;
    int protocol;
    int baud;
    int parity;
    int stop;
    int commPort;
    const char* comPortNumber;
    const char* panel1;
    const char* panel3;
    LineSettings line;
    int port;
    const char* commportKey;
};

// The cases fix the index meanings. Baud 0, 1, 3, 4 and 5 are 1200, 2400, 9600, 19200 and 38400.
// Parity 0, 1 and 2 are N, E and O; stop 0 and 1 are 1 and 2 bits; protocols 0, 1 and 2 are
// Varnic, Orlex and ModBus. CommPort 0 to 2 are COM1 to COM3, and 4 uses the free text. The panel
// shows that text as typed, the key is stored trimmed, and 5.5 opens 6 while 2.5 opens 2 (round
// half to even).
TEST_F(OptionsApplyTest, ShowsAndSetsThePortSettings)
{
    const PanelCase cases[] = {
        {"modbus presets on COM2", 2, 4, 1, 0, 1, "9", "COM2, 19200,E,8, 1", "ModBus Protocol", {19200, 'E', 8, 1}, 2,
            "2"},
        {"fastest, odd, two stop bits", 0, 5, 2, 1, 0, "1", "COM1, 38400,O,8, 2", "Varnic Protocol", {38400, 'O', 8, 2},
            1, "1"},
        {"free port 5.5 opens port 6", 0, 3, 0, 0, 4, "5.5", "COM5.5, 9600,N,8, 1", "Varnic Protocol",
            {9600, 'N', 8, 1}, 6, "5.5"},
        {"free port 2.5 opens port 2", 1, 1, 0, 0, 4, "2.5", "COM2.5, 2400,N,8, 1", "Orlex Protocol", {2400, 'N', 8, 1},
            2, "2.5"},
        {"free port 16", 0, 3, 0, 0, 4, "16", "COM16, 9600,N,8, 1", "Varnic Protocol", {9600, 'N', 8, 1}, 16, "16"},
        {"free port with blanks", 1, 0, 1, 0, 4, "  7 ", "COM  7 , 1200,E,8, 1", "Orlex Protocol", {1200, 'E', 8, 1}, 7,
            "7"},
        {"COM3 replaces the number box", 1, 1, 0, 0, 2, "12", "COM3, 2400,N,8, 1", "Orlex Protocol", {2400, 'N', 8, 1},
            3, "3"},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        options.opt_Protocol = c.protocol;
        options.opt_Baudrate = c.baud;
        options.opt_parity = c.parity;
        options.opt_stop = c.stop;
        options.opt_CommPort = c.commPort;
        options.ComPortNumber = QString::fromLatin1(c.comPortNumber);

        EXPECT_EQ(apply.cmd_OptionsOk_Click(), OptionsApply::Result::Applied);

        EXPECT_EQ(monitor.panelText(1), QString::fromLatin1(c.panel1));
        EXPECT_EQ(monitor.panelText(3), QString::fromLatin1(c.panel3));
        EXPECT_EQ(Comm.lineSettings(), c.line);
        EXPECT_EQ(Comm.portNumber(), c.port);
        EXPECT_EQ(stored(QStringLiteral("Commport")), QString::fromLatin1(c.commportKey));
        // The line is configured but not left open by applying.
        EXPECT_FALSE(Comm.isOpen());
        EXPECT_TRUE(prompts.boxes().isEmpty());
    }
}

// The Modbus preset loads 19200 with even parity. The fixed COM2 choice also writes "2" into the
// free port text.
TEST_F(OptionsApplyTest, ModbusPresetsThenOkOnCom2)
{
    apply.chooseProtocol(kProtocolModbus);
    options.opt_CommPort = 1;

    apply.cmd_OptionsOk_Click();

    EXPECT_EQ(monitor.panelText(1), QStringLiteral("COM2, 19200,E,8, 1"));
    EXPECT_EQ(monitor.panelText(3), QStringLiteral("ModBus Protocol"));
    EXPECT_EQ(options.ComPortNumber, QStringLiteral("2"));
}

// The range check uses the typed value, not the rounded one: 0.7 and 16.4 are refused though they
// would round to 1 and 16. A refusal shows a critical OK box, resets the free text to "16", and
// leaves settings, panels, line, port and main window untouched.
TEST_F(OptionsApplyTest, RejectsAFreePortOutsideOneToSixteen)
{
    const char* numbers[] = {"0", "0.7", "17", "16.4", "", "abc", "-3"};
    for (const char* number : numbers) {
        SCOPED_TRACE(number);
        settings.clear();
        prompts.clear();
        mainWindow.calls.clear();
        monitor.setPanelText(1, QStringLiteral("old port settings"));
        monitor.setPanelText(3, QStringLiteral("old protocol"));
        Comm.setLineSettings({4800, 'O', 8, 2});
        Comm.setPortNumber(9);
        options.opt_Baudrate = 4;
        options.opt_CommPort = 4;
        options.ComPortNumber = QString::fromLatin1(number);

        EXPECT_EQ(apply.cmd_OptionsOk_Click(), OptionsApply::Result::PortRejected);

        ASSERT_EQ(prompts.messages().size(), 1);
        const ShownBox box = prompts.lastMessage();
        EXPECT_EQ(box.text, QStringLiteral("Choose a port between 1 and 16"));
        EXPECT_EQ(box.title, QStringLiteral("COM port Error"));
        EXPECT_EQ(box.icon, MsgIcon::Critical);
        EXPECT_EQ(box.buttons, MsgButtons::Ok);
        EXPECT_EQ(options.ComPortNumber, QStringLiteral("16"));
        // Nothing is stored: a Cancel after the box would otherwise leave the stored baud rate
        // apart from the live one.
        EXPECT_EQ(settings.size(), 0);
        EXPECT_EQ(monitor.panelText(1), QStringLiteral("old port settings"));
        EXPECT_EQ(monitor.panelText(3), QStringLiteral("old protocol"));
        EXPECT_EQ(Comm.lineSettings(), (LineSettings{4800, 'O', 8, 2}));
        EXPECT_EQ(Comm.portNumber(), 9);
        EXPECT_TRUE(mainWindow.calls.isEmpty());
        EXPECT_EQ(mainWindow.optionsApplies, 0);
    }
}

// Protocol, baud rate, parity and stop bits are stored with a leading space, while the port and
// the remaining switches have none. The spreadsheet path keeps its leading blank, and the two
// logging flags are stored separately. That makes 12 Communication keys plus 4 Paths keys.
TEST_F(OptionsApplyTest, StoresEveryKeyInItsTextForm)
{
    options.opt_Protocol = 2;
    options.opt_Baudrate = 0;
    options.opt_CommPort = 4;
    options.ComPortNumber = QStringLiteral("11");
    options.opt_parity = 1;
    options.opt_stop = 1;
    options.sld_MsgTimeout = 12;
    options.chk_GeneralLogging = {1, 0};
    options.chk_DisableCommErrors = 0;
    options.ScanningBox = 1;
    options.MicroSelect = 2;
    options.txt_PathToExcel = QStringLiteral(" C:\\Office\\EXCEL.EXE");
    options.txt_LogPath = QStringLiteral("C:\\logs\\");
    options.txt_OrlexIDDef = QStringLiteral(".\\default.ids");
    options.txt_databasefiles = QStringLiteral("");
    options.txt_MapFile = QStringLiteral("/nonexistent/x.lst");

    apply.cmd_OptionsOk_Click();

    const std::pair<const char*, const char*> communication[] = {
        {"Protocol", " 2"},
        {"Baudrate", " 0"},
        {"Commport", "11"},
        {"Parity", " 1"},
        {"StopBits", " 1"},
        {"ExcelPath", " C:\\Office\\EXCEL.EXE"},
        {"IgnoreErrors", "0"},
        {"FileLogging", "1"},
        {"DDELogging", "0"},
        {"MsgTimeout", "12"},
        {"Scanning", "1"},
        {"Microprocessor", "2"},
    };
    for (const auto& [key, text] : communication) {
        SCOPED_TRACE(key);
        EXPECT_EQ(stored(QString::fromLatin1(key)), QString::fromLatin1(text));
    }
    const std::pair<const char*, const char*> paths[] = {
        {"LogPath", "C:\\logs\\"},
        {"OrlexIDDefPath", ".\\default.ids"},
        {"DatabaseFiles", ""},
        {"MemoryDefPath", "/nonexistent/x.lst"},
    };
    for (const auto& [key, text] : paths) {
        SCOPED_TRACE(key);
        EXPECT_EQ(stored(QString::fromLatin1(key), kPaths), QString::fromLatin1(text));
    }
    // Nothing else: the grid and the clear-values switches are not stored.
    EXPECT_EQ(settings.size(), 16);
}

// Choices 0 to 3 pass straight through, and -1 (no choice) gives micro type 3. The main window's
// previous 7 must always be replaced, and the key is stored as the resulting number.
TEST_F(OptionsApplyTest, MicroprocessorFollowsTheChoice)
{
    const std::pair<int, int16_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {-1, 3}};
    for (const auto& [member, microType] : cases) {
        SCOPED_TRACE(member);
        options.MicroSelect = member;
        mainWindow.microType = 7;
        apply.storeAndApply();
        EXPECT_EQ(mainWindow.microType, microType);
        EXPECT_EQ(stored(QStringLiteral("Microprocessor")), QString::number(microType));
    }
}

// The click updates the main window and the option immediately but stores nothing; only OK writes
// settings.
TEST_F(OptionsApplyTest, MicroSelectClickSetsMicroTypeAtOnce)
{
    apply.MicroSelect_Click(2);

    EXPECT_EQ(mainWindow.microType, 2);
    EXPECT_EQ(options.MicroSelect, 2);
    EXPECT_EQ(settings.size(), 0);
}

// Every protocol resets stop bits to index 0 and the timeout to 3, whatever was set before. Only
// baud and parity differ per protocol.
TEST_F(OptionsApplyTest, ProtocolPresets)
{
    struct Preset
    {
        int protocol;
        int baud;
        int parity;
    };
    const Preset cases[] = {{0, 3, 0}, {1, 1, 0}, {2, 4, 1}};
    for (const Preset& c : cases) {
        SCOPED_TRACE(c.protocol);
        options.opt_Baudrate = 5;
        options.opt_parity = 2;
        options.opt_stop = 1;
        options.sld_MsgTimeout = 17;

        apply.opt_Protocol_Click(c.protocol);

        EXPECT_EQ(options.opt_Baudrate, c.baud);
        EXPECT_EQ(options.opt_parity, c.parity);
        EXPECT_EQ(options.opt_stop, 0);
        EXPECT_EQ(options.sld_MsgTimeout, 3);
    }
}

// Re-choosing the current protocol leaves the line options alone; only an actual change loads the
// presets, here baud index 3 for Varnic.
TEST_F(OptionsApplyTest, ChoosingTheSameProtocolKeepsTheLineOptions)
{
    options.opt_Protocol = kProtocolOrlex;
    options.opt_Baudrate = 5;

    apply.chooseProtocol(kProtocolOrlex);
    EXPECT_EQ(options.opt_Baudrate, 5);

    apply.chooseProtocol(kProtocolVarnic);
    EXPECT_EQ(options.opt_Protocol, kProtocolVarnic);
    EXPECT_EQ(options.opt_Baudrate, 3);
}

// The project's .lst and .ids files win over both path boxes. The project map yields micro type 0
// and locks the micro choice, and the project ID file gives two items with its revision text.
TEST_F(OptionsApplyTest, LoadsTheProjectsFilesBeforeThePathBoxes)
{
    options.txt_MapFile = fixturePath(QStringLiteral("xmega_lf.map"));
    options.txt_OrlexIDDef = fixturePath(QStringLiteral("blank_last_line.ids"));
    mainWindow.projectFiles[QStringLiteral("lst")] = fixturePath(QStringLiteral("atmega_lf.map"));
    mainWindow.projectFiles[QStringLiteral("ids")] = fixturePath(QStringLiteral("sample_lf.ids"));

    apply.cmd_OptionsOk_Click();

    EXPECT_EQ(symbolsView.MicroType(), 0); // the ATMega map of the project
    EXPECT_GT(symbols.FirstFreeAtmelByteAdr(), 0);
    EXPECT_TRUE(symbolsView.microLocked);
    EXPECT_EQ(idFile.IDItemCount(), 2);
    EXPECT_EQ(idFile.IDRevision(), QStringLiteral("Rev 2.3"));
}

// Without project files the boxes are read, and the xmega_lf.map fixture yields micro type 1.
// Applying again with missing files reloads to empty tables, unlocks the micro choice and shows no
// box.
TEST_F(OptionsApplyTest, LoadsThePathBoxesWithoutProjectFiles)
{
    options.txt_MapFile = fixturePath(QStringLiteral("xmega_lf.map"));
    options.txt_OrlexIDDef = fixturePath(QStringLiteral("sample_lf.ids"));

    apply.cmd_OptionsOk_Click();

    EXPECT_EQ(symbolsView.MicroType(), 1);
    EXPECT_GT(symbols.FirstFreeAtmelByteAdr(), 0);
    EXPECT_EQ(idFile.IDItemCount(), 2);

    // Applied again with the files gone: the tables are read again and end up empty.
    options.txt_MapFile = QStringLiteral("/nonexistent/gone.map");
    options.txt_OrlexIDDef = QStringLiteral("/nonexistent/gone.ids");
    apply.cmd_OptionsOk_Click();

    EXPECT_EQ(symbols.FirstFreeAtmelByteAdr(), 0);
    EXPECT_FALSE(symbolsView.microLocked);
    EXPECT_EQ(idFile.IDItemCount(), 0);
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

// An empty screen with no text labels gets InitForm then InitLocations. A screen with locations
// gets neither, and labels alone get only InitLocations.
TEST_F(OptionsApplyTest, InitialisesTheWindowOnlyWithoutAScreen)
{
    mainWindow.maxId = 0;
    apply.cmd_OptionsOk_Click();
    EXPECT_EQ(mainWindow.calls, (QStringList{QStringLiteral("InitForm"), QStringLiteral("InitLocations")}));

    mainWindow.calls.clear();
    mainWindow.maxId = 4;
    apply.cmd_OptionsOk_Click();
    EXPECT_TRUE(mainWindow.calls.isEmpty());

    // Text labels without a location: the screen (its colour, its file) stays.
    mainWindow.maxId = 0;
    mainWindow.numTextLabels = 2;
    apply.cmd_OptionsOk_Click();
    EXPECT_EQ(mainWindow.calls, (QStringList{QStringLiteral("InitLocations")}));
}

// The main window's options hook runs exactly once per apply, for every protocol and with or
// without a screen.
TEST_F(OptionsApplyTest, MenusFollowTheProtocolOnEveryApply)
{
    const int16_t maxIds[] = {0, 4};
    for (const int16_t maxId : maxIds) {
        for (int protocol = 0; protocol <= 2; ++protocol) {
            SCOPED_TRACE(QStringLiteral("MaxId %1, protocol %2").arg(maxId).arg(protocol).toStdString());
            mainWindow.maxId = maxId;
            options.opt_Protocol = protocol;
            const int before = mainWindow.optionsApplies;

            apply.cmd_OptionsOk_Click();

            EXPECT_EQ(mainWindow.optionsApplies, before + 1);
        }
    }
}

// The snapshot is taken before any change. restore must bring back options equal to the opening
// copy and undo MicroSelect_Click's immediate micro type, and it must write no settings.
TEST_F(OptionsApplyTest, RestoreBringsBackTheOpeningOptions)
{
    mainWindow.microType = 1;
    options.MicroSelect = 1;
    const Options opening = options;
    const OptionsSnapshot snapshot = apply.snapshot();

    apply.chooseProtocol(kProtocolModbus);
    apply.MicroSelect_Click(2);
    options.ComPortNumber = QStringLiteral("9");
    options.txt_LogPath = QStringLiteral("/tmp");
    options.chkGridOn = 0;
    apply.restore(snapshot);

    EXPECT_EQ(options, opening);
    EXPECT_EQ(mainWindow.microType, 1);
    EXPECT_EQ(settings.size(), 0);
}

} // namespace
