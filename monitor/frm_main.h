#pragma once

#include "model/location_table.h"
#include "model/monitor_view.h"
#include "monitor/main_dialogs.h"
#include "monitor/main_toolbar.h"
#include "monitor/menu_states.h"
#include "monitor/project_model.h"
#include "monitor/screen_layout.h"
#include "platform/file_dialogs.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QRubberBand;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QTreeWidget;

class Clock;
class LocationDialogLink;
class DisplayRateTexts;
class LocationPanel;
class frm_Settings;
class CommLog;
class FileDialogs;
class IdDescriptionFile;
class IdDescriptionView;
class Launcher;
class OptionsApply;
class OptionsApplyView;
class frm_Options;
class PollEngine;
class Printing;
class Prompts;
class SerialLine;
class SettingsStore;
class SymbolTables;
class SymbolTablesView;
class Timer;
class ToolWindows;
struct Options;
class frm_multiple_reg;
class frm_WriteBitValue;
class frm_WriteValue;
struct ScreenLabel;
struct ScreenLocation;

// The main window: the monitor screen with its location boxes and text labels, the toolbar,
// the status bar, the project window and the menus. It lives from start to exit. It shows the
// engine and the models that the composition root builds and hands to it (attach), and
// forwards its controls to them: it builds no engine, driver or model of its own.
// Screen editing: the boxes and labels mirror the ScreenLayout model; their mouse events go
// through eventFilter to the model's handlers, and Toolbar1's buttons to MainToolbar.
class frm_Main : public QMainWindow, public MonitorView, private ScreenEditView, private MainToolbarHost
{
    Q_OBJECT
public:
    // The services and the state that the window shows; all owned by the composition root.
    struct Services
    {
        SettingsStore& settings;
        Prompts& prompts;
        FileDialogs& fileDialogs;
        Clock& clock;
        Launcher& launcher;
        Printing& printing;
        SerialLine& Comm;
        Timer& Comm_Timer;
        Timer& tmr_noresponse;
        Timer& tmr_MsgTimeout;
        Options& options;
        CommLog& log;
        LocationTable& table;
        MainDialogs& dialogs;
        // Shows the last value-box and panel texts once polling pauses (DisplayRateTexts).
        Timer& tmr_DisplayRate;
    };

    // The window as the models see it: the views they are built on.
    struct Views
    {
        MonitorView& monitor;
        ScreenEditView& screen;
        MainToolbarHost& toolbar;
        OptionsApplyView& options;
        SymbolTablesView& symbols;
        IdDescriptionView& ids;
        ProjectHost& project;
    };

    // The engine and the models behind the window, built by the composition root on Views.
    struct Parts
    {
        PollEngine& engine;
        SymbolTables& symbols;
        IdDescriptionFile& idFile;
        OptionsApply& optionsApply;
        ProjectModel& project;
        ScreenLayout& layout;
        MainToolbar& toolbar;
        ToolWindows& tools;
    };

    // Builds the window's controls. The composition root then builds the models on views(),
    // hands them over with attach() and runs the start-up sequence (Form_Load); then it shows
    // the window.
    explicit frm_Main(const Services& services, QWidget* parent = nullptr);
    ~frm_Main() override;

    Views views();
    // Takes the engine and the models; builds the Options window on them.
    void attach(const Parts& parts);

    // --- Public variables --------------------------------------------------------------
    // The location table (Locations, MaxId, LocationCount, SelectedLocation) and the state of
    // the polling cycle (CommActive, MsgPointer, write_message, message_received,
    // DDERowCounter) live in table() and engine().
    bool ProjectChanged = false;
    bool VSNChanged = false; // the screen changed since it was loaded or saved
    QString CurrentVarnicFile; // full path of the current screen file, "" when none
    QString ParameterFile; // hand-over values to the tool windows
    QString GraphicFile;
    QString SlaveAddress;
    int16_t MicroType = 0; // 0 ATMega, 1 XMega, 2 NEC, 3 Renesas
    // DragX, DragY, DragIndex and NumTextLabels are those of screenLayout().

    LocationTable& table() { return m_table; }
    // The screen model: boxes, labels, screen colour and the drag under way.
    ScreenLayout& screenLayout() { return *m_layout; }
    PollEngine& engine() { return *m_engine; }
    ProjectModel& project() { return *m_project; }
    ToolWindows& tools() { return *m_tools; }
    // The Options window, loaded hidden with the main window and kept until the end.
    frm_Options& optionsWindow() { return *m_optionsWindow; }
    // The loaded memory map and ID description file, which the project and the options load
    // and the screen, the location dialog and the options use.
    SymbolTables& symbols() { return *m_symbols; }
    IdDescriptionFile& idFile() { return *m_idFile; }

    // --- Controls ----------------------------------------------------------------------
    QToolBar* Toolbar1 = nullptr;
    // Location boxes and text labels by index; element 0 is the hidden template.
    std::vector<QLineEdit*> RAM_LOC_TEXT;
    std::vector<QLineEdit*> RAM_LOC_VAL;
    std::vector<QCheckBox*> RAM_LOC_CHECK;
    std::vector<QLabel*> lbl_TextInfo;
    QTabWidget* sstProject = nullptr;
    QTreeWidget* trvProject = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* Label1 = nullptr;
    SerialLine& Comm;
    Timer& Comm_Timer;
    Timer& tmr_noresponse;
    Timer& tmr_MsgTimeout;
    // File dialogs (MainDialogs): screen, project, graph properties, measurement, text export,
    // general, and the parameter-file dialog that the parameter-file generator and the project
    // menu share.
    FileDialogState& VsnCmnDlg;
    FileDialogState& PrjCmnDlg;
    FileDialogState& GrpCmnDlg;
    FileDialogState& MssCmnDlg;
    FileDialogState& cmndlgPrintToFile;
    FileDialogState& CommonDialog;
    FileDialogState& ParCmnDlg;

    // Menus (see createMenus).
    QMenu* M_file = nullptr;
    QAction* M_fileopen = nullptr;
    std::vector<QAction*> M_filesave; // 0 Save, 1 Save as
    QAction* M_NewScreen = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuPrintToFile = nullptr;
    QAction* M_options = nullptr;
    std::vector<QAction*> M_fileHist; // recent screen files, 0 on top
    std::vector<QAction*> M_fileHistPrj; // recent project files
    QAction* M_exit = nullptr;
    QMenu* M_Tools = nullptr;
    QAction* M_Graphics = nullptr;
    QAction* M_ControlPanel = nullptr;
    QAction* mnuScanSlaves = nullptr;
    QAction* mnuWPConversion = nullptr;
    QAction* mnuSniffer = nullptr;
    QAction* mnuCfgCheck = nullptr;
    QAction* mnuLoadParameters = nullptr;
    QAction* mnuGenParaFile = nullptr;
    QAction* M_EE_DOWN = nullptr;
    QAction* M_EEPROM = nullptr;
    QAction* M_errgen = nullptr;
    QMenu* mnuProject = nullptr;
    QAction* mnuOpenProject = nullptr;
    QAction* mnuSaveProject = nullptr;
    QAction* mnuNewProject = nullptr;
    QAction* mnuAddVarnicFile = nullptr;
    QAction* mnuAddParameterFile = nullptr;
    QAction* mnuAddGraphFile = nullptr;
    QAction* mnuAddErrorDiscr = nullptr;
    QAction* mnuAddIDFile = nullptr;
    QAction* mnuAddNecMap = nullptr;
    QAction* mnuRefresh = nullptr;
    QAction* mnuViewProjectWindow = nullptr;
    QMenu* M_Help = nullptr;
    QAction* M_HelpTopics = nullptr;
    QAction* M_About = nullptr;

    // --- Procedures --------------------------------------------------------------------
    // Start-up: settings, project tree, options, location table, window state, placement,
    // recent files, dialog folders and the project window, in that order.
    void Form_Load();
    // The window's state without a screen: background, status panels, menus, title.
    void InitForm();
    // Empties the project tree and builds the root with its six categories.
    void InitNewProjectTree();
    void InitLocations();
    // The caption from the current screen file and its changed mark.
    void ShowTitle();
    void StopOrlexCommunication();
    // The resize rule of the project window and the edition label.
    void Form_Resize();
    // Exit: the save questions, the port, the settings; then the program ends. False when the
    // user chose to save and the save did not happen: the program then stays open.
    bool M_exit_Click();
    // Shows or hides the project window, inverting the menu entry's check mark.
    void mnuViewProjectWindow_Click() override;
    // The toolbar's buttons by index 1 to 6 (MainToolbar); the screen is redrawn afterwards.
    void Toolbar1_ButtonClick(int index);
    // Double click on value box Index while polling runs: asks for a value in the value prompt
    // (the bit prompt for a Bit location) and writes it to the controller.
    void RAM_LOC_VAL_DblClick(int Index);
    // Loads the memory map (the symbol tables' loader fills it in).
    void LoadClass7(const QString& path) override;

    // Screen editing: a press on the background, a name box, a value box or a label; a
    // double click on a label; a scan check box clicked. Buttons 1 left, 2 right; shift 1 is
    // Shift alone. Positions are twips inside the pressed control.
    void Form_MouseDown(int button);
    void RAM_LOC_VAL_MouseDown(int index, int button, int shift);
    void lbl_TextInfo_MouseDown(int index, int button, int shift);
    void lbl_TextInfo_DblClick(int index);
    void RAM_LOC_CHECK_Click(int index);
    // Brings the boxes and labels in line with the model: creates the widgets of new
    // locations and labels (with their texts) and sets every geometry, visibility and look.
    void syncScreen();
    // The same for location `index` alone.
    void syncLocation(int index);

    // File menu "Options": the port option that matches the port number, then the Options
    // window, modal.
    void M_options_Click();

    // Save of the screen (File menu "Save Varnic File", index 0, and "Save Varnic File as",
    // index 1) and of the project (Project menu "Save Project File"). Each returns true when
    // the file was written, false when it failed or the user cancelled its dialog. The exit
    // relies on the result, and so do the screen-file open operations. The project save saves
    // nothing until the project file is built; until then there is no project that could
    // have changed.
    virtual bool M_filesave_Click(int Index);
    virtual bool mnuSaveProject_Click();

    // --- Project window and Project menu (frm_main_project.cpp) -------------------------
    bool AddFileToProject(const QString& parent, const QString& FileName);
    void ReadProject(const QString& FileName);
    void HandleFile(const QString& path, bool addToProject);
    void mnuNewProject_Click();
    void mnuOpenProject_Click();
    void mnuAddVarnicFile_Click();
    void mnuAddParameterFile_Click();
    void mnuAddGraphFile_Click();
    void mnuAddErrorDiscr_Click();
    void mnuAddIDFile_Click();
    void mnuAddNecMap_Click();
    // Files dropped on the window, the project tab and the project tree (local paths).
    void Form_OLEDragDrop(const QStringList& files);
    void sstProject_OLEDragDrop(const QStringList& files);
    void trvProject_OLEDragDrop(const QStringList& files);
    // Double click and key press in the tree, on the selected node; 46 is the Delete key.
    void trvProject_DblClick();
    void trvProject_KeyDown(int KeyCode);
    // A click on a recent project, Index 0 to 3.
    void M_fileHistPrj_Click(int Index);
    // Puts a project file at the top of the recent-projects menu.
    void LoadShortCutsPrj(const QString& ActiveFileName);

    // --- Screen files and the recent-screen menu (frm_main_screen_file.cpp) ---------------

    // Opens a screen file and builds the screen from it into screenLayout(); failures are reported
    // to the user. Open, the recent-screens menu and Refresh Screen come here.
    void OpenVarnicFileBuildScreen(const QString& FileName) override;
    // Removes every location box and text label but the templates; zeroes the counters, stops
    // the watchdog and closes the main port.
    void UnloadObjects();
    void M_NewScreen_Click();
    void M_fileopen_Click();
    // A click on a recent screen file, Index 0 to 3.
    void M_fileHist_Click(int Index);
    // Puts a screen file at the top of the recent-screens menu.
    void LoadShortCuts(const QString& ActiveFileName);

    // --- Tools, Help, Print Screen, Refresh Memory Layout, Export to DOC ----------------------
    // (frm_main_menus.cpp).

    // Every enabling of the Options entry and the Tools menu goes through here (the rules are
    // menuStates in menu_states.h).
    void applyMenuStates(MenuMoment moment);

    // The Tools menu. The seven entries that talk on a serial port of their own refuse while
    // polling runs; each sets its hand-over value before that test.
    void M_Graphics_Click();
    void M_ControlPanel_Click();
    void mnuScanSlaves_Click();
    void mnuWPConversion_Click();
    void mnuSniffer_Click();
    void mnuCfgCheck_Click();
    void mnuLoadParameters_Click();
    void mnuGenParaFile_Click();
    void M_EE_DOWN_Click();
    void M_EEPROM_Click();
    void M_errgen_Click();
    // After the slave scan has closed on the control-panel button of bus address SA (0 to 15):
    // shows the control panel on that slave.
    void GoControlPanel(int16_t SA);
    // Help: the help page HELP.HTML of the program folder; the About box (not modal).
    void M_HelpTopics_Click();
    void M_About_Click();
    // File menu: print the window's image; the text export.
    void mnuPrint_Click();
    void mnuPrintToFile_Click();
    // Project menu: reads the project's memory map again.
    void mnuRefresh_Click();

    // The location dialog, loaded hidden on first use and kept until the program ends. Its
    // variable list reads the window's symbol tables and ID description file.
    frm_Settings& frmSettings();
    // A double click on the name box of location Index: the location dialog opens for it.
    void RAM_LOC_TEXT_DblClick(int16_t Index);

    // Background colour of the monitor screen as 0x00BBGGRR.
    uint32_t backColor() const { return static_cast<uint32_t>(m_layout->screenColour()); }
    void setBackColor(uint32_t bgr);
    // The client area on which the toolbar, the project window, the boxes and the labels stand;
    // positions on it are the twips positions of the screen.
    QWidget* screenArea() const { return m_screen; }

    // --- MonitorView ---------------------------------------------------------------------
    void setPanelText(int panel, const QString& text) override;
    QString panelText(int panel) const override;
    bool isNameVisible(int index) const override;
    QString nameText(int index) const override;
    QString valueText(int index) const override;
    void setValueText(int index, const QString& text) override;
    void communicationChanged(bool running) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Shows a prompt modally and returns when it is hidden.
    virtual void showModal(QDialog& dialog);

private:
    class ProjectLink;
    // Drops on the project tab and tree, and the tree's Delete key (frm_main_project.cpp).
    bool projectWindowEvent(QObject* watched, QEvent* event);

    // Writes the screen to CurrentVarnicFile; false after a reported failure.
    bool SaveScreenFile();
    // The question before the screen is replaced: false when the user chose to save and the
    // save did not happen (the caller then stops).
    bool offerToSaveScreen();
    void buildLocation(int index, const ScreenLocation& location);
    // syncScreen() for a screen just read: the boxes are made while the screen is hidden.
    void buildScreenWidgets();
    void buildTextLabel(const ScreenLabel& source);
    void stopPolling();
    void createFileMenuEntries();
    // Puts a path at the top of a recent-files menu (screens or projects).
    void moveToTopOfRecentMenu(const std::vector<QAction*>& entries, const QString& path);

    void LoadSettings();
    bool writeExitSettings();
    void createScreen();
    void createTemplates();
    void createToolbar();
    void createStatusBar();
    // Puts a text of the display (DisplayRateTexts) on the screen: a value box or a panel.
    void showText(int key, const QString& text);
    // The text a value box or panel of the display holds now, typed by the user or shown.
    QString textOnScreen(int key) const;
    void createProjectWindow();
    void connectProjectWindow();
    void createProjectMenu();
    void createMenus();
    void connectMenuEntries();
    // False, after the box, while the main window's own polling runs: the tools that talk on
    // a port of their own are refused then.
    bool toolMayOpen() const;
    void ExportScreenToDoc(const QString& FileName);
    QMenu* addMenu(const QString& name, const QString& caption);
    QAction* addMenuEntry(QMenu* menu, const QString& name, const QString& caption);
    void showProjectWindow(bool visible);
    QString selectedProjectKey() const;
    void restorePlacement();
    void writeBitFromScreen(int16_t Index);
    void writeValueFromScreen(int16_t Index);
    void showRegisterPrompt(int16_t Index, double NumReg_frm);

    // ScreenEditView and MainToolbarHost.
    void markScreenChanged() override;
    void startCommunication() override;
    void stopCommunication() override;
    std::optional<QString> projectMemoryMap() const override;
    bool screenChanged() const override { return VSNChanged; }
    QString currentScreenFile() const override { return CurrentVarnicFile; }
    bool saveScreen() override { return M_filesave_Click(0); }

    // Mouse handling of the screen's controls.
    std::optional<ScreenLayout::ControlRef> controlOf(QObject* object) const;
    bool screenControlEvent(ScreenLayout::ControlRef control, QWidget* widget, QEvent* event);
    bool screenAreaEvent(QEvent* event);
    void beginDrag(ScreenLayout::ControlRef control, QWidget* widget);
    void finishDrag(const QPoint& screenPos);
    void syncLabel(int index);
    // Sends the widget's mouse events to eventFilter, as the given screen control.
    void watch(QWidget* widget, std::optional<ScreenLayout::ControlRef> control);

    SettingsStore& m_settings;
    Prompts& m_prompts;
    FileDialogs& m_fileDialogs;
    Clock& m_clock;
    Launcher& m_launcher;
    Printing& m_printing;
    Options& m_options;
    CommLog& m_log;
    LocationTable& m_table;
    MainDialogs& m_dialogs;

    // The window's side of the project, and of the options apply and the loaded memory map and
    // ID file (MicroType, the Options window's choice, toolbar button 6).
    std::unique_ptr<ProjectLink> m_projectLink;
    class OptionsLink;
    std::unique_ptr<OptionsLink> m_optionsLink;

    // Handed over by attach(); owned by the composition root.
    SymbolTables* m_symbols = nullptr;
    IdDescriptionFile* m_idFile = nullptr;
    ProjectModel* m_project = nullptr;
    PollEngine* m_engine = nullptr;
    OptionsApply* m_optionsApply = nullptr;
    ScreenLayout* m_layout = nullptr;
    MainToolbar* m_toolbar = nullptr;
    ToolWindows* m_tools = nullptr;

    // The dialog goes before its link: it is declared after it.
    std::unique_ptr<LocationDialogLink> m_locationLink;
    std::unique_ptr<frm_Settings> m_frmSettings;
    frm_Options* m_optionsWindow = nullptr;

    QWidget* m_screen = nullptr;
    std::vector<QLabel*> m_panels; // status-bar panels 1 to 6 at indexes 0 to 5
    LocationPanel* m_locationPanel = nullptr; // panel 5 and its label
    // What changes with the exchanges is shown at display rate: the value boxes (keys 0 to
    // 512, the box's index) and panels 5 and 6 (keys from 513 on).
    std::unique_ptr<DisplayRateTexts> m_display;
    QHash<QString, QAction*> m_menus; // menu entries and menus by name
    // A left press on a control that may turn into a drag once the mouse moves far enough.
    struct Press
    {
        ScreenLayout::ControlRef control;
        QPoint local; // inside the control, pixels
        QPoint global;
    };
    std::optional<Press> m_press;
    bool m_dragging = false;
    QRubberBand* m_dragOutline = nullptr; // the drag feedback
    bool m_exiting = false;

    // The value prompts: created on first use, kept hidden between writes; the register
    // prompt lives for one write.
    QPointer<frm_WriteValue> m_writeValue;
    QPointer<frm_WriteBitValue> m_writeBitValue;
    QPointer<frm_multiple_reg> m_multipleReg;
    bool m_writing = false;
    bool m_registerCountRefused = false; // this write's Values press was refused with a message
};
