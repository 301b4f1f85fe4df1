#pragma once

#include "protocol/tool_line.h"

#include <QString>

#include <memory>

class Clock;
class ErrorTextTable;
class FileDialogs;
class MonitorView;
class Printing;
class Prompts;
class RandomSource;
class SerialLine;
class SerialLineFactory;
class SettingsStore;
class Timer;
class TimerFactory;
struct LocationTable;
struct MainDialogs;
struct Options;

// What a tool window may ask of the main window's project and polling. Implemented over the
// project and the polling engine by the composition root, and by a fake in tests.
class ToolHost
{
public:
    virtual ~ToolHost() = default;
    // The main window's own polling runs.
    virtual bool CommActive() const = 0;
    // Adds a file node under the category `parent` ("grp", "par", any letter case); false, after
    // the box saying so, when the path is already in the project.
    virtual bool AddFileToProject(const QString& parent, const QString& FileName) = 0;
    virtual bool ProjectChanged() const = 0;
    virtual void setProjectChanged(bool changed) = 0;
    // True when a node of the project tree has `key` (a file's full path) as its key.
    virtual bool isProjectKey(const QString& key) const = 0;
    // The first file of a category ("erc", "ids", ...), "" when it has none.
    virtual QString firstProjectFile(const QString& category) const = 0;
    // The full path of the current screen file, "" when none.
    virtual QString CurrentVarnicFile() const = 0;
};

// The tools' front door: everything a tool window of the graph, the service tools and the
// transfer tools takes from the rest of the program, in one object that the composition root
// builds and hands to each tool window (tests build it from fakes). None of it is owned here.
// A tool reads the live options, the location table and the screen's boxes but changes none of
// them, and reaches the project and the polling state only through the host.
struct ToolServices
{
    SettingsStore& settings;
    Prompts& prompts;
    FileDialogs& fileDialogs;
    // The main window's named file dialogs (MssCmnDlg, GrpCmnDlg, CommonDialog, ParCmnDlg, ...).
    MainDialogs& dialogs;
    Clock& clock;
    Printing& printing;
    RandomSource& random;
    const Options& options;
    const LocationTable& locations;
    // The screen's name and value boxes by location index, as the polling left them.
    const MonitorView& screen;
    ToolHost& host;
    SerialLineFactory& lines;
    TimerFactory& timers;

    // A tool's own serial line, closed, on the COM number of the live options with the stored
    // baud rate and the tool's line settings (makeToolLine).
    std::unique_ptr<SerialLine> makeLine(const ToolLineSetup& setup = {}) const;
    // Sets a tool's closed line up again from the options and the store as they are now (a tool
    // that reads its port number at every port initialisation); false while the line is open.
    bool setUpLine(SerialLine& line, const ToolLineSetup& setup = {}) const;
    std::unique_ptr<Timer> makeTimer() const;
    // The controller error texts, read now from the project's error-description file or from
    // the file beside the ID description file; a file that cannot be read is reported in a box
    // and leaves the texts read before it.
    std::unique_ptr<ErrorTextTable> loadErrorTexts() const;
};
