#pragma once

#include "monitor/location_table.h"
#include "monitor/monitor_view.h"
#include "monitor/project_tree.h"
#include "platform/file_dialogs.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QTreeWidget;

class Clock;
class CommLog;
class FileDialogs;
class PollEngine;
class Prompts;
class SerialLine;
class SettingsStore;
class Timer;
struct Options;
class frm_multiple_reg;
class frm_WriteBitValue;
class frm_WriteValue;

// The main window: the monitor screen with its location boxes and text labels, the toolbar,
// the status bar, the project window and the menus. It lives from start to exit, owns the
// location table, the project tree and the polling engine, and drives the main serial port
// and the three timers of the polling cycle.
class frm_Main : public QMainWindow, public MonitorView
{
    Q_OBJECT
public:
    struct Services
    {
        SettingsStore& settings;
        Prompts& prompts;
        FileDialogs& fileDialogs;
        Clock& clock;
        SerialLine& Comm;
        Timer& Comm_Timer;
        Timer& tmr_noresponse;
        Timer& tmr_MsgTimeout;
        Options& options;
        CommLog& log;
        // The location table, when the caller shares it with the log; otherwise the window
        // keeps its own.
        LocationTable* table = nullptr;
    };

    // Builds the window and runs the start-up sequence (Form_Load); the caller shows it.
    explicit frm_Main(const Services& services, QWidget* parent = nullptr);
    ~frm_Main() override;

    // --- Public variables --------------------------------------------------------------
    // The location table (Locations, MaxId, LocationCount, SelectedLocation) and the state of
    // the polling cycle (CommActive, MsgPointer, write_message, message_received,
    // DDERowCounter) live in table() and engine().
    float DragX = 0; // twips
    float DragY = 0;
    bool ProjectChanged = false;
    bool VSNChanged = false; // the screen changed since it was loaded or saved
    QString CurrentVarnicFile; // full path of the current screen file, "" when none
    QString ParameterFile; // hand-over values to the tool windows
    QString GraphicFile;
    QString SlaveAddress;
    int16_t MicroType = 0; // 0 ATMega, 1 XMega, 2 NEC, 3 Renesas
    bool building = false; // Modbus request state
    int16_t NumTextLabels = 0; // highest index of the text labels on the screen

    LocationTable& table() { return m_table; }
    PollEngine& engine() { return *m_engine; }
    ProjectTree& project() { return m_project; }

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
    // File dialogs: screen, project, graph properties, measurement, text export, general (the
    // log file's dialog belongs to the log).
    FileDialogState VsnCmnDlg;
    FileDialogState PrjCmnDlg;
    FileDialogState GrpCmnDlg;
    FileDialogState MssCmnDlg;
    FileDialogState cmndlgPrintToFile;
    FileDialogState CommonDialog;
    // The parameter-file dialog of the parameter-file generator. Its start folder is restored
    // at start-up and stored at exit, so the state is kept here for the whole run and the
    // generator window and the project menu use it.
    FileDialogState ParCmnDlg;

    // Menus (see createMenus).
    QMenu* M_file = nullptr;
    QAction* M_options = nullptr;
    std::vector<QAction*> M_fileHist; // recent screen files, 0 on top
    std::vector<QAction*> M_fileHistPrj; // recent project files
    QAction* M_exit = nullptr;
    QMenu* M_Tools = nullptr;
    QAction* M_Graphics = nullptr;
    QAction* M_ControlPanel = nullptr;
    QAction* mnuScanSlaves = nullptr;
    QAction* mnuSniffer = nullptr;
    QAction* mnuCfgCheck = nullptr;
    QAction* mnuLoadParameters = nullptr;
    QAction* M_errgen = nullptr;
    QMenu* mnuProject = nullptr;
    QAction* mnuViewProjectWindow = nullptr;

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
    void mnuViewProjectWindow_Click();
    // The toolbar's buttons by index: 2 Start Communication, 3 Stop Communication.
    void Toolbar1_ButtonClick(int index);
    // Double click on value box Index while polling runs: asks for a value in the value prompt
    // (the bit prompt for a Bit location) and writes it to the controller.
    void RAM_LOC_VAL_DblClick(int Index);

    // Applies the live options to the main window: status panels 1 and 3, the main port's
    // line settings and number, and with no screen loaded the window's initial state and the
    // Tools menu. Start-up runs it where the options are applied; the Options window's apply
    // (storing the options, loading the memory map and the ID file) completes it here.
    void applyOptions();

    // Save of the screen (File menu "Save Varnic File", index 0, and "Save Varnic File as",
    // index 1) and of the project (Project menu "Save Project File"). Each returns true when
    // the file was written, false when it failed or the user cancelled its dialog. The exit
    // relies on the result. They save nothing until the screen file and the project file are
    // built; until then there is no screen or project that could have changed.
    virtual bool M_filesave_Click(int Index);
    virtual bool mnuSaveProject_Click();

    // Background colour of the monitor screen as 0x00BBGGRR.
    uint32_t backColor() const { return m_backColor; }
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
    void setMenuEnabled(const QString& menuName, bool enabled) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Shows a prompt modally and returns when it is hidden.
    virtual void showModal(QDialog& dialog);

private:
    void LoadSettings();
    bool writeExitSettings();
    void createScreen();
    void createTemplates();
    void createToolbar();
    void createStatusBar();
    void createProjectWindow();
    void createMenus();
    QMenu* addMenu(const QString& name, const QString& caption);
    QAction* addMenuEntry(QMenu* menu, const QString& name, const QString& caption);
    void showProjectWindow(bool visible);
    void showProjectTree();
    void restorePlacement();
    void writeBitFromScreen(int16_t Index);
    void writeValueFromScreen(int16_t Index);
    void showRegisterPrompt(int16_t Index, double NumReg_frm);

    SettingsStore& m_settings;
    Prompts& m_prompts;
    FileDialogs& m_fileDialogs;
    Clock& m_clock;
    Options& m_options;
    CommLog& m_log;

    std::unique_ptr<LocationTable> m_ownTable;
    LocationTable& m_table;
    ProjectTree m_project;
    std::unique_ptr<PollEngine> m_engine;

    QWidget* m_screen = nullptr;
    std::vector<QLabel*> m_panels; // status-bar panels 1 to 6 at indexes 0 to 5
    QHash<QString, QAction*> m_menus; // menu entries and menus by name
    uint32_t m_backColor = 0;
    bool m_exiting = false;

    // The value prompts: created on first use, kept hidden between writes; the register
    // prompt lives for one write.
    QPointer<frm_WriteValue> m_writeValue;
    QPointer<frm_WriteBitValue> m_writeBitValue;
    QPointer<frm_multiple_reg> m_multipleReg;
    bool m_writing = false;
};
