#pragma once

#include "graph/graph_time.h"
#include "platform/file_dialogs.h"

#include <QString>

#include <array>
#include <cstdint>

class GraphEngine;

// One entry of TimeScaleTable: the visible time window and the redraw period in follow mode.
struct TimeScaleEntry
{
    int16_t TimeScale; // minutes
    int RefreshMs;
};

// The graph menu's time scales, by the index of their menu entry (" 1 minute" to "60 minutes").
inline constexpr std::array<TimeScaleEntry, 5> TimeScaleTable{{
    {1, 1000},
    {5, 2000},
    {10, 5000},
    {20, 10000},
    {60, 30000},
}};

// The graph's pop-up command menu: its check marks (state that the rest of the graph reads) and
// the handlers of its items (file, view, communication, print, quit). A core object owned by the
// graph engine for one opening of the window, so every opening starts with the marks of a fresh
// menu; the window's menu form (frmContextMenu) shows the marks and calls the handlers. Boxes and
// file dialogs come from the tools' services; the settings dialog, the printout and the window's
// closing go through the engine's view.
class GraphMenu
{
public:
    static const QString kCommunicationTitle; // "Orlex Communication"
    static const QString kCannotStart; // "Last measurement more than 24 hours ago. Can not start."
    static const QString kStartFirst; // "Start communication first"
    static const QString kAddToProject; // "Add file to project?"
    static const QString kExportTitle; // "Export measurement data"

    explicit GraphMenu(GraphEngine& engine);

    // Check marks.
    bool mnuAutoSave = false;
    bool mnuOrlexCom = true;
    int mnuScale = 2; // the ticked time-scale entry, 0 to 4
    bool mnuTimeScroll = true;
    // "Measured only" is the plot's own switch.
    bool mnuMeasOnly() const;

    // The printed graph's header, preset from the last measurement file saved or opened.
    QString HeaderText;

    // Polling on or off; the check mark and the window's label follow.
    void SetCommunication(bool Run);
    // Follow mode on (no cursor) or off (the cursor at the plot's right edge).
    void SetTimeScroll(bool Run);
    // HeaderText from a file path: the name after the last "\" or "/" without its extension.
    void SetDefaultHeader(const QString& FileName);

    void mnuSaveProperties_Click();
    void mnuOpenProperties_Click();
    void mnuSaveMeasure_Click();
    void mnuOpenMeasure_Click();
    void mnuExport_Click();
    void mnuAutoSave_Click();
    void mnuGraphSettings_Click();
    void mnuOrlexCom_Click();
    void mnuScale_Click(int Index);
    void mnuTimeScroll_Click();
    void mnuMeasOnly_Click();
    void mnuPrint_Click();
    void mnuExit_Click();

    // The export's own file dialog (its start folder and last name carry over while the menu lives).
    FileDialogState ComDlgFile;

private:
    // Today's date as the default file names give it ("13Dec26"), always with English months.
    QString dateName() const;
    // The main window's dialog as a save or open dialog of the graph's files; false on cancel.
    bool askFile(FileDialogState& dialog, bool save, const QString& fileName, const QString& filter, int flags,
        const QString& title = {});

    GraphEngine& m_engine;
};

// The header a measurement file's path gives the printout: the name after the last "\" or "/"
// without its last four characters; "" for a name shorter than four characters.
QString defaultHeaderOf(const QString& FileName);
// Whole calendar days from the date of `last` to the date of `now` (negative when `last` is later).
qint64 calendarDaysBetween(GraphTime last, GraphTime now);
