#pragma once

#include <QString>

#include <array>
#include <optional>

struct Options;
class MonitorView;
class Prompts;
class ScreenLayout;

// One button of the main toolbar: its index (from 1), key, short description and tool tip.
struct ToolbarButton
{
    int index = 0;
    QString key;
    QString description;
    QString toolTip;
};

inline constexpr int kButtonAddLocation = 1;
inline constexpr int kButtonStart = 2;
inline constexpr int kButtonStop = 3;
inline constexpr int kButtonAddText = 4;
inline constexpr int kButtonProjectWindow = 5;
inline constexpr int kButtonRefreshScreen = 6;

const std::array<ToolbarButton, 6>& toolbarButtons();

// What the toolbar's actions need from the main window and its neighbours.
class MainToolbarHost
{
public:
    virtual ~MainToolbarHost() = default;
    virtual void startCommunication() = 0;
    virtual void stopCommunication() = 0;
    virtual void mnuViewProjectWindow_Click() = 0;
    // The project's memory map (the first file under the project's "lst" node), if it has one.
    virtual std::optional<QString> projectMemoryMap() const = 0;
    virtual void LoadClass7(const QString& path) = 0;
    virtual bool screenChanged() const = 0; // VSNChanged
    virtual QString currentScreenFile() const = 0; // CurrentVarnicFile, "" when none
    // File menu Save; false when the file was not written (a failure or a cancelled dialog).
    virtual bool saveScreen() = 0;
    virtual void OpenVarnicFileBuildScreen(const QString& fileName) = 0;
};

// The actions of the main window's toolbar `Toolbar1`, by button index. Owned by the main
// window, which forwards the button clicks and mirrors the screen model afterwards.
class MainToolbar
{
public:
    MainToolbar(
        ScreenLayout& layout, const Options& options, Prompts& prompts, MonitorView& view, MainToolbarHost& host);

    void Toolbar1_ButtonClick(int index);
    void AddLocation();
    // Beeps and adds nothing when the screen holds as many labels as it can count.
    void AddText();
    void RefreshScreen();

private:
    ScreenLayout& m_layout;
    const Options& m_options;
    Prompts& m_prompts;
    MonitorView& m_view;
    MainToolbarHost& m_host;
};

inline const QString kSaveFirstMessage = QStringLiteral(" The file has to be saved first. ");
