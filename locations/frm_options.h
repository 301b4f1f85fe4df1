#pragma once

#include "locations/options_apply.h"

#include <QDialog>

#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

class FileDialogs;
class Prompts;
struct FileDialogState;

// The Options window: the communication and path options on two tabs. Its controls show the
// live options (Options) and write every change into them at once, so every reader of the
// options sees what the controls show. Loaded hidden at start-up by the main window, which owns
// it, and shown modally by the File menu's "Options"; OK stores and applies the options through
// OptionsApply, Cancel puts back the values the window was opened with.
class frm_Options : public QDialog
{
    Q_OBJECT
public:
    // `CommonDialog` is the main window's general file dialog, used by the file browse buttons.
    frm_Options(OptionsApply& apply, Prompts& prompts, FileDialogs& fileDialogs, FileDialogState& CommonDialog,
        QWidget* parent = nullptr);

    // Stores and applies the options; run by OK, by start-up and after a screen file is opened.
    // With a port number outside 1 to 16 the window stays displayed and nothing is applied.
    void cmd_OptionsOk_Click();
    // Puts back every option as it was when the window was opened and hides the window.
    void cmd_OptionsCancel_Click();
    // The protocol presets: baud rate, parity, stop bits and 3 seconds.
    void opt_Protocol_Click(int Index);
    // Chooses a protocol from code; the presets follow only when it was not chosen before.
    void chooseProtocol(int index);
    void opt_CommPort_Click(int Index);
    void MicroSelect_Click(int Index);
    void sld_MsgTimeout_Click();
    void cmdBrowseExcel_Click();
    void cmdBrowseLogPath_Click();
    void cmdBrowseDatabasefiles_Click();
    void cmdBrowseOrlexIDFile_Click();
    void cmdBrowseMapFile_Click();

    // Shows the live options in the controls; the main window calls it after it has loaded the
    // stored settings into the options.
    void loadControls();
    // The memory map's part of the microprocessor choice: the member that matches a loaded map,
    // and the lock that keeps the choice on it while the map is loaded.
    void chooseMicroSelect(int member);
    void setMicroChoiceLocked(bool locked);

    // Controls (objectName = member name; arrays "opt_Protocol(0)", ...).
    QTabWidget* SSTab1 = nullptr;
    std::vector<QRadioButton*> opt_Protocol;
    std::vector<QRadioButton*> opt_Baudrate;
    std::vector<QRadioButton*> opt_CommPort;
    QLineEdit* ComPortNumber = nullptr;
    std::vector<QRadioButton*> opt_parity;
    std::vector<QRadioButton*> opt_stop;
    QSlider* sld_MsgTimeout = nullptr;
    std::vector<QCheckBox*> chk_GeneralLogging;
    QCheckBox* chk_DisableCommErrors = nullptr;
    QCheckBox* chkClearAllValues = nullptr;
    QCheckBox* ScanningBox = nullptr;
    QCheckBox* chkGridOn = nullptr;
    QGroupBox* frmMicro = nullptr;
    std::vector<QRadioButton*> MicroSelect;
    QLineEdit* txt_PathToExcel = nullptr;
    QLineEdit* txt_LogPath = nullptr;
    QLineEdit* txt_OrlexIDDef = nullptr;
    QLineEdit* txt_databasefiles = nullptr;
    QLineEdit* txt_MapFile = nullptr;
    QPushButton* cmdBrowseExcel = nullptr;
    QPushButton* cmdBrowseLogPath = nullptr;
    QPushButton* cmdBrowseOrlexIDFile = nullptr;
    QPushButton* cmdBrowseDatabasefiles = nullptr;
    QPushButton* cmdBrowseMapFile = nullptr;
    QPushButton* cmd_OptionsOk = nullptr;
    QPushButton* cmd_OptionsCancel = nullptr;

public slots:
    // Escape and the window's close button cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* createCommunicationTab();
    QWidget* createPathTab();
    QGroupBox* createOptionGroup(QWidget* parent, const QString& caption, const QString& name,
        const QStringList& captions, std::vector<QRadioButton*>& members, QButtonGroup*& group);
    QWidget* createPathFrame(QWidget* parent, const QString& caption, const QString& textName, QLineEdit*& text,
        const QString& buttonName, QPushButton*& button);
    void connectControls();
    QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption);
    // The file chosen in the general file dialog, preset to the box's text; nothing on cancel.
    std::optional<QString> browseFile(const QLineEdit* text, const QString& title, const QString& filter);

    OptionsApply& m_apply;
    Prompts& m_prompts;
    FileDialogs& m_fileDialogs;
    FileDialogState& m_commonDialog;

    QButtonGroup* m_protocolGroup = nullptr;
    QButtonGroup* m_baudrateGroup = nullptr;
    QButtonGroup* m_commPortGroup = nullptr;
    QButtonGroup* m_parityGroup = nullptr;
    QButtonGroup* m_stopGroup = nullptr;
    QButtonGroup* m_microGroup = nullptr;

    // The options as the window was opened with them, put back by Cancel.
    std::optional<OptionsSnapshot> m_opened;
    // Set while loadControls writes the controls, so that their change signals do not write
    // the options back or run the option handlers.
    bool m_loading = false;
};
