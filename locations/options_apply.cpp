#include "locations/options_apply.h"

#include "locations/id_description_file.h"
#include "locations/symbol_tables.h"
#include "model/monitor_view.h"
#include "model/setting_keys.h"
#include "model/stored_options.h"
#include "platform/conversions.h"
#include "platform/prompts.h"
#include "platform/serial_line.h"
#include "platform/settings_store.h"

#include <array>
#include <cmath>

namespace {

struct ProtocolPreset
{
    int baudrate;
    int parity;
    int stop;
};

// Baud member, parity member and stop member of each protocol; the time-out is 3 seconds.
constexpr std::array<ProtocolPreset, 3> kPresets{{
    {3, 0, 0}, // Varnic: 9600, None, One
    {1, 0, 0}, // Orlex: 2400, None, One
    {4, 1, 0}, // Modbus: 19200, Even, One
}};
constexpr int kPresetTimeout = 3;

constexpr int kLowestPort = 1;
constexpr int kHighestPort = 16;

bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

QString wholeText(int value)
{
    return QString::number(value);
}

} // namespace

OptionsApply::OptionsApply(Options& options, SettingsStore& settings, SerialLine& Comm, MonitorView& monitor,
    Prompts& prompts, SymbolTables& symbols, IdDescriptionFile& idFile, OptionsApplyView& view)
    : m_options(options)
    , m_settings(settings)
    , m_Comm(Comm)
    , m_monitor(monitor)
    , m_prompts(prompts)
    , m_symbols(symbols)
    , m_idFile(idFile)
    , m_view(view)
{}

OptionsApply::Result OptionsApply::cmd_OptionsOk_Click()
{
    const Result result = storeAndApply();
    if (result == Result::Applied) {
        loadFiles();
    }
    return result;
}

OptionsApply::Result OptionsApply::storeAndApply()
{
    // The options go to the store in one write, also when the port is rejected half-way.
    const SettingsBatch batch(m_settings);
    Options& o = m_options;

    // The free port number is checked before anything is stored: a refused number stores
    // nothing, so a Cancel after the box leaves the store as it was.
    const double n = leadingNumber(o.ComPortNumber);
    if (o.opt_CommPort == 4 && !(n >= kLowestPort && n <= kHighestPort)) {
        m_prompts.message(QStringLiteral("Choose a port between 1 and 16"), MsgButtons::Ok, MsgIcon::Critical,
            QStringLiteral("COM port Error"));
        o.ComPortNumber = QStringLiteral("16");
        return Result::PortRejected;
    }

    if (inRange(o.opt_Baudrate, 0, 5)) {
        SettingKeys::Baudrate.write(m_settings, numberText(o.opt_Baudrate));
    }

    // Port: COM1 to COM4 by their option, any other port by its number.
    if (inRange(o.opt_CommPort, 0, 3)) {
        o.ComPortNumber = wholeText(o.opt_CommPort + 1);
        SettingKeys::Commport.write(m_settings, o.ComPortNumber);
    } else if (o.opt_CommPort == 4) {
        // A fraction is stored as typed ("5.5"); the port itself gets the rounded number below.
        SettingKeys::Commport.write(m_settings, shortestText(n));
    }

    if (inRange(o.opt_parity, 0, 2)) {
        SettingKeys::Parity.write(m_settings, numberText(o.opt_parity));
    }
    if (inRange(o.opt_stop, 0, 1)) {
        SettingKeys::StopBits.write(m_settings, numberText(o.opt_stop));
    }

    // Microprocessor: any choice other than the first three is Renesas.
    m_view.setMicroType(static_cast<int16_t>(inRange(o.MicroSelect, 0, 2) ? o.MicroSelect : 3));

    SettingKeys::ExcelPath.write(m_settings, o.txt_PathToExcel);
    SettingKeys::IgnoreErrors.write(m_settings, wholeText(o.chk_DisableCommErrors));
    SettingKeys::FileLogging.write(m_settings, wholeText(o.chk_GeneralLogging[0]));
    SettingKeys::DDELogging.write(m_settings, wholeText(o.chk_GeneralLogging[1]));
    SettingKeys::MsgTimeout.write(m_settings, wholeText(o.sld_MsgTimeout));
    SettingKeys::Scanning.write(m_settings, wholeText(o.ScanningBox));
    SettingKeys::Microprocessor.write(m_settings, wholeText(m_view.MicroType()));

    SettingKeys::LogPath.write(m_settings, o.txt_LogPath);
    SettingKeys::OrlexIDDefPath.write(m_settings, o.txt_OrlexIDDef);
    SettingKeys::DatabaseFiles.write(m_settings, o.txt_databasefiles);
    SettingKeys::MemoryDefPath.write(m_settings, o.txt_MapFile);

    if (inRange(o.opt_Protocol, 0, 2)) {
        SettingKeys::Protocol.write(m_settings, numberText(o.opt_Protocol));
        m_monitor.setPanelText(3, protocolPanelText(o.opt_Protocol));
    }

    // The port settings are shown and set from what was just stored.
    // Only a hand-edited store holds an index outside its group here; the chosen one is used then.
    const int baud = 1200 << storedInRange(
                         m_settings, SettingKeys::Baudrate, 0, 5, inRange(o.opt_Baudrate, 0, 5) ? o.opt_Baudrate : 0);
    const int stopBits =
        storedInRange(m_settings, SettingKeys::StopBits, 0, 1, inRange(o.opt_stop, 0, 1) ? o.opt_stop : 0) + 1;
    const char parity = o.parityLetter();
    m_monitor.setPanelText(1,
        QStringLiteral("COM") + o.ComPortNumber + u',' + numberText(baud) + u',' + QChar::fromLatin1(parity) +
            QStringLiteral(",8,") + numberText(stopBits));
    m_Comm.setLineSettings(LineSettings{baud, parity, 8, stopBits});

    // The port is not opened here; polling opens it. A half goes to the even neighbour.
    const double port = roundHalfEven(leadingNumber(o.ComPortNumber));
    if (port >= kLowestPort && port <= kHighestPort) {
        m_Comm.setPortNumber(static_cast<int>(port));
    }
    return Result::Applied;
}

void OptionsApply::loadFiles()
{
    // The project's own files win over the paths of the options; both are read again on every
    // apply, also when only a line setting changed.
    const QString projectMap = m_view.firstProjectFile(QStringLiteral("lst"));
    m_symbols.LoadClass7(projectMap.isEmpty() ? m_options.txt_MapFile : projectMap);
    const QString projectIds = m_view.firstProjectFile(QStringLiteral("ids"));
    m_idFile.ReadIDItems(projectIds.isEmpty() ? m_options.txt_OrlexIDDef : projectIds);

    if (m_view.MaxId() == 0) {
        // A screen of text labels only is still a screen: it keeps its colour and its file.
        if (m_view.NumTextLabels() == 0) {
            m_view.InitForm();
        }
        m_view.InitLocations();
    }
    // Also with a screen loaded, so that the menus always follow the applied protocol.
    m_view.optionsApplied();
    // The scan check boxes are on the screen exactly while "Scanning box" is checked.
    m_view.showScanCheckBoxes(m_options.ScanningBox != 0);
}

void OptionsApply::opt_Protocol_Click(int Index)
{
    if (!inRange(Index, 0, 2)) {
        return;
    }
    const ProtocolPreset& preset = kPresets[static_cast<size_t>(Index)];
    m_options.opt_Baudrate = preset.baudrate;
    m_options.opt_parity = preset.parity;
    m_options.opt_stop = preset.stop;
    m_options.sld_MsgTimeout = kPresetTimeout;
}

void OptionsApply::chooseProtocol(int index)
{
    const bool changed = m_options.opt_Protocol != index;
    m_options.opt_Protocol = index;
    if (changed) {
        opt_Protocol_Click(index);
    }
}

void OptionsApply::MicroSelect_Click(int Index)
{
    m_options.MicroSelect = Index;
    m_view.setMicroType(static_cast<int16_t>(Index));
}

OptionsSnapshot OptionsApply::snapshot() const
{
    return OptionsSnapshot{m_options, m_view.MicroType()};
}

void OptionsApply::restore(const OptionsSnapshot& snapshot)
{
    m_options = snapshot.options;
    m_view.setMicroType(snapshot.MicroType);
}

QString OptionsApply::protocolPanelText(int protocol)
{
    switch (protocol) {
    case kProtocolVarnic:
        return QStringLiteral("Varnic Protocol");
    case kProtocolOrlex:
        return QStringLiteral("Orlex Protocol");
    case kProtocolModbus:
        return QStringLiteral("ModBus Protocol");
    default:
        return {};
    }
}
