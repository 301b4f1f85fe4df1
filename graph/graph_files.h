#pragma once

#include "graph/graph_time.h"

#include <QDate>
#include <QLocale>
#include <QString>

class Graphic;
class Prompts;
struct ToolServices;

// What reading a graph file does to the graph window and its menu. Implemented by the graph
// window and by a recording fake in tests.
class GraphFileView
{
public:
    virtual ~GraphFileView() = default;
    // The graph menu's follow mode and polling switches, set before the file is opened: on for
    // a graph-properties file, off for a measurement file.
    virtual void SetTimeScroll(bool Run) = 0;
    virtual void SetCommunication(bool Run) = 0;
    // A measurement file was read whole: the window's BaseTime and CursorTime become `t`, the
    // newest sample time (the store's LastMeasurementTime).
    virtual void setBaseAndCursorTime(GraphTime t) = 0;
    // A file was read whole: the graph is drawn again.
    virtual void DrawAgain() = 0;

    // The text export's progress, shown with a Cancel button. Started before the first row
    // with the number of rows; advanced after every step with the rows written so far, where
    // the window lets the events that waited run (repaint, timers, the port, Cancel) and
    // answers false once Cancel was pressed; ended after the last step, whether the export was
    // written, cancelled or failed.
    virtual void exportStarted(qint64 rows) = 0;
    virtual bool exportAdvanced(qint64 written) = 0;
    virtual void exportEnded() = 0;
};

// The graph's files, a core object owned by the graph window over its Graphic store: the
// graph-properties file (colours and items), the measurement file (the same and every stored
// sample), the tab-separated text export and the daily auto-save. Files are Latin-1 with CR LF
// (LF alone is read too), written whole or not at all; numbers use the locale's decimal
// separator. Failures are shown as message boxes here and returned as false. Driven by the
// graph menu's file commands, the window's load, its auto-save timer and its unload.
class GraphFiles
{
public:
    // "Error saving file", titled "Saving file"; the others likewise.
    static const QString kSaveError;
    static const QString kSaveTitle;
    static const QString kReadError;
    static const QString kReadTitle;
    static const QString kExportError;
    static const QString kExportTitle;
    // An export of more rows than two days have seconds asks first (exportQuestion).
    static constexpr qint64 kExportAskAbove = 2 * kSecondsPerDay;
    // The auto-save runs at the first timer tick after AutoSaveStart + 1445 minutes: 00:05 of
    // the day after the one it saves.
    static constexpr GraphTime kAutoSaveDelay = 1445 * kSecondsPerMinute;

    // The store, the view and the services must outlive this object. `locale` gives the decimal
    // separator of the files' numbers, the export's date and time texts and the month names of
    // the auto-save files.
    GraphFiles(ToolServices& services, Graphic& store, GraphFileView& view, const QLocale& locale = QLocale::system());

    // Writes the graph-properties file (WithData false) or the measurement file (WithData true)
    // `FileName`; OnlyNew keeps only the samples later than AutoSaveStart. Memory is not
    // changed. False after "Error saving file" when the file could not be written whole (an
    // existing file is then left as it was).
    bool WriteGraphFile(const QString& FileName, bool WithData, bool OnlyNew);
    // Reads a graph-properties file (WithData false: colours and items; every channel emptied,
    // the shown items' channels and the status channel allocated) or a measurement file
    // (WithData true: colours, items, every channel's samples and the measurement times). The
    // follow mode and polling switches are set first; the window is told the cursor time and
    // redraws only after a whole read. False after "Error reading file" when the file is
    // missing or damaged: what was read before the failing line stays (colours, whole items,
    // channels and samples read so far), the items after it are empty, and every channel keeps
    // one of the store's two shapes. A file may hold smaller tables than this program writes
    // (items 0 to at least 16, fewer channels, buffers of fewer slots): its channels and their
    // items keep their numbers, its status word (its last channel) and that word's on/off items
    // land on channel 100 and items 100 up, and the items it does not hold get their presets;
    // a bound this program cannot hold (more items, channels, status bits or slots) is refused.
    bool ReadGraphFile(const QString& FileName, bool WithData);
    // Writes the text export: a header line, then one row per second from MeasurementStart to
    // LastMeasurementTime, in steps between which the window runs on and shows the progress
    // (GraphFileView). More than kExportAskAbove rows are written only after a Yes to
    // exportQuestion. The file is written whole or not at all: No, Cancel or a failure leave an
    // old file as it was and no temporary file beside it. False when nothing was written (after
    // "Error exporting file" for a failure; no box for No or Cancel, nor for a call made while
    // an export runs).
    bool ExportMeasurementData(const QString& FileName);
    // Writes the samples later than AutoSaveStart, with every item, into the next free name of
    // AutoSaveStart's day in AutoSaveDir; then AutoSaveStart becomes today's midnight, also when
    // the write failed (the failure is shown once, after that).
    bool AutoSaveNow();
    // The auto-save timer's tick while "Auto save" is ticked: AutoSaveNow when the clock is
    // later than AutoSaveStart + 1445 minutes. True when it saved (or tried to).
    bool autoSaveIfDue();

private:
    int writeGraphFile(const QString& FileName, bool WithData, bool OnlyNew) const;
    bool readGraphFile(const QString& FileName, bool WithData);
    // The question before a long export: its rows, their span and the file's estimated size.
    QString exportQuestion(qint64 rows, GraphTime first, GraphTime last, qint64 bytes) const;

    ToolServices& m_services;
    Graphic& m_store;
    GraphFileView& m_view;
    QLocale m_locale;
    // An export runs: the window's events run between its steps, so a second one cannot start.
    bool m_exporting = false;
};

// The day as the file names of the graph give it, "ddmmmyy": two-digit day, the locale's
// abbreviated month name (points left out), two-digit year: 13Dec26 in English.
QString graphDateName(const QDate& date, const QLocale& locale = QLocale::system());
// The first auto-save name of day `d` that no file has: `Path` (a folder ending in a separator),
// graphDateName, "-", a serial number of at least two digits from 00, ".mss". Past 999 the
// count goes on, so the name returned never exists.
QString GetNewFileName(const QString& Path, const QDate& d, const QLocale& locale = QLocale::system());
