#pragma once

#include "service/sniff_capture.h"

#include <QDialog>
#include <QPoint>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRubberBand;
class LineTextView;
class SniffDisplayText;
class Timer;
class frm_Sniff_Settings;

// The bus sniffer window: the boxes of the sniff locations (name, data ID, value) in columns,
// the legend of the two directions, the list of detected data IDs and the "Received message "
// box with Run, Stop and Log. A thin window over the capture engine (SniffCapture), which owns
// the port, the locations and the log; the window shows the engine's layout and forwards the
// user's clicks, presses and drags. Built by the program's tool windows on the tools' services.
class frmSniffer : public QDialog, private SnifferView
{
    Q_OBJECT
public:
    // `ReceivedText` is the display text the program keeps from one opening to the next.
    frmSniffer(const ToolServices& services, SniffDisplayText& ReceivedText, QWidget* parent = nullptr);
    ~frmSniffer() override;

    // Reads the name file and opens the port; false (after a box) when the port cannot be
    // opened, and the window is then not shown.
    bool Form_Load();
    // Closes the log file and releases the port; also run when the window is closed.
    void Form_Unload();

    void Command1_Click();
    void Command2_Click();
    void LogCheck_Click();
    void RAM_TEXT_DblClick(int Index);
    // Fills the settings dialog from location `Index` and shows it modally.
    void EditSniffLocation(int Index);

    SniffCapture& capture() { return *m_capture; }
    frm_Sniff_Settings& settingsDialog() { return *m_settings; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // SnifferView
    void boxesChanged(int index) override;
    void locationUpdated(int index) override;
    void displayedIdAdded(const QString& id) override;
    void frameDecoded(bool displayFollows) override;
    void logCheckChanged(bool checked) override;

    void buildControls();
    void ensureBoxes(int index);
    void syncDisplay();
    void scheduleRefresh();
    void refreshNow();
    void onRefreshTimer();
    bool nameBoxEvent(int index, QWidget* box, QEvent* event);
    void finishDrag(const QPoint& position);

    std::unique_ptr<SniffCapture> m_capture;
    // Traffic reaches the boxes and the message box at most once per refresh interval.
    std::unique_ptr<Timer> m_refreshTimer;

    std::vector<QLineEdit*> RAM_TEXT;
    std::vector<QLineEdit*> RAM_ID;
    std::vector<QLineEdit*> RAM_VALUE;
    std::vector<std::optional<int32_t>> m_shownColour;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QListWidget* List_DisplayDetectedID = nullptr;
    QGroupBox* Frame1 = nullptr;
    LineTextView* Text1 = nullptr;
    QCheckBox* LogCheck = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QRubberBand* m_dragOutline = nullptr;
    frm_Sniff_Settings* m_settings = nullptr;

    // What the message box shows of the display text: the engine's counters at the last sync.
    bool m_displaySynced = false;
    uint64_t m_shownDrops = 0;
    uint64_t m_shownAppended = 0;
    bool m_textPending = false;
    bool m_refreshPending = false;
    std::vector<int> m_updated; // locations a frame changed since the last refresh
    std::vector<bool> m_isUpdated;

    struct Press
    {
        int index = 0;
        QPoint global;
    };
    std::optional<Press> m_press;
    bool m_dragging = false;
    bool m_unloaded = false;
};
