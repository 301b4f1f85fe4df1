#pragma once

#include "model/location_table.h"
#include "monitor/tool_services.h"
#include "protocol/port_loss.h"
#include "service/sniff_layout.h"
#include "service/sniffer_log_file.h"
#include "service/sniffer_name_file.h"

#include <QByteArray>
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class SerialLine;
class SniffDisplayText;
enum class LineError;

// What the capture does to the sniffer window. The window reads what to show from the
// engine's layout and lists when told.
class SnifferView
{
public:
    virtual ~SnifferView() = default;
    // Something of a location's boxes changed (texts, colour, the value box's enabled state,
    // place or visibility); the boxes of a new location are created on the first call.
    virtual void boxesChanged(int index) = 0;
    // The same, by a frame from the bus; shown with the frame's frameDecoded().
    virtual void locationUpdated(int index) = 0;
    // A data ID was added to the visible list of detected IDs.
    virtual void displayedIdAdded(const QString& id) = 0;
    // A frame was decoded: its locations were updated and its line added to the received
    // text; `displayFollows` says that the message box follows the traffic (Run). A window may
    // gather frames and show them a little later, as a line can bring hundreds a second.
    virtual void frameDecoded(bool displayFollows) = 0;
    // The engine switched logging off (the dialog was cancelled, the file failed).
    virtual void logCheckChanged(bool checked) = 0;
};

// What the location settings dialog hands back with "Ok": the address box text, the bit
// number, the alias as typed, and the storage kind and representation chosen (nothing where
// no option is selected, which keeps the stored number).
struct SniffLocationSettings
{
    QString address;
    uint8_t BitAddress = 0;
    QString alias;
    std::optional<int32_t> storageType;
    std::optional<int32_t> representation;
};

// The bus sniffer's engine: listens on a tool port of its own and sends nothing. It gathers
// the bytes that arrive in a buffer of its own, takes 16-character frames from it (after a bad
// CRC or a byte that cannot start a frame it goes on at the next CR), and for every frame
// classifies it, finds or makes its sniff location (one per data ID and direction, at most
// 256; a frame whose key would be the 257th is dropped), decodes the value, appends a display
// line and writes a log line. Owned by the sniffer
// window; driven by the line's receive and line-error events and the window's buttons.
class SniffCapture : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxSniffLocations = 256;

    // `ReceivedText` is the program's display text, kept from one opening to the next;
    // `locale` gives the long date and time of the display and the log lines.
    SniffCapture(const ToolServices& services, SniffDisplayText& ReceivedText, SnifferView& view,
        const QLocale& locale = QLocale::system());
    ~SniffCapture() override;

    // Reads the name file, makes and opens the port and resets the locations. False, after a
    // box saying why, when the port cannot be opened.
    bool Form_Load();
    // Closes the log file and the port.
    void Form_Unload();

    // Fills SniffItems from the sniffer name file beside the ID description file `FileName`.
    void ReadIDItems(const QString& FileName);
    void InitSniffLocations();
    // Names, colours and decodes a new location `count` from the name table.
    void CheckNameAndValueWithFile(const QString& receivedID, bool Direction, int count);
    // Classifies, finds or adds the location, decodes, displays and logs one frame whose CRC
    // matched; only its first 16 characters count. A frame that needs a location when all 256
    // exist is dropped whole (nothing shown, logged or changed).
    void DecodeSniffFrame(const QByteArray& received);

    // The port's receive event: takes what arrived and decodes every whole frame in it.
    void comm_Sniffer_OnComm();
    void onLineError(LineError error);

    void Command1_Click(); // Run
    void Command2_Click(); // Stop
    // The Log check box was clicked to `checked`.
    void LogCheck_Click(bool checked);

    // The settings dialog's Ok: stores the settings in location `index` and shows its new name
    // and address; the value follows from the location's next frame.
    void storeLocationSettings(int index, const SniffLocationSettings& settings);
    // The dialog's "Delete Location": hides the boxes of a location other than 0.
    void cmdDeleteLocation(int index);

    const LocationRecord& SniffLocations(int index) const { return m_locations.at(static_cast<size_t>(index)); }
    SniffLayout& layout() { return m_layout; }
    const SniffLayout& layout() const { return m_layout; }
    const QStringList& List_DetectedID() const { return m_detected; }
    const QStringList& List_DisplayDetectedID() const { return m_displayDetected; }
    const std::vector<SniffItem>& SniffItems() const { return m_items; }
    const QString& SniffNameRevision() const { return m_revision; }
    const SniffDisplayText& ReceivedText() const { return m_received; }
    const QByteArray& SniffLogLine() const { return m_logLine; }
    bool DisplayRunning() const { return m_displayRunning; }
    int16_t LastSniffIndex() const { return m_lastIndex; }
    bool logging() const { return m_log.isOpen(); }
    SnifferLogFile& logFile() { return m_log; }
    SerialLine* line() const { return m_line.get(); }

private:
    // The location of a frame's key, made when new; nothing when 256 locations exist.
    std::optional<int> locationOf(const QString& idText, int32_t direction);
    void refreshStamps();
    void stopListening();

    ToolServices m_s;
    SniffDisplayText& m_received;
    SnifferView& m_view;
    QLocale m_locale;
    std::unique_ptr<SerialLine> m_line;
    PortLossGuard m_portGuard;
    QByteArray m_input;
    bool m_inReceive = false;

    std::array<LocationRecord, kLocationTableSize> m_locations;
    QStringList m_detected;
    QStringList m_displayDetected;
    QHash<QString, int> m_keys; // data ID text and direction -> location
    QSet<QString> m_seenIds;
    std::vector<SniffItem> m_items;
    QString m_revision = QStringLiteral("Unknown revision");
    SniffLayout m_layout;

    bool m_displayRunning = true;
    int16_t m_lastIndex = 0;
    QByteArray m_logLine;
    SnifferLogFile m_log;

    // The date and time texts of the current second, formatted once per second.
    qint64 m_stampSecond = -1;
    QString m_displayStamp;
    QByteArray m_logStamp;
};
