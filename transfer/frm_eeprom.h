#pragma once

#include "transfer/prom_file_generator.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
struct ToolServices;

// The PROM File Generator: turns an EEPROM definition file into its listing and image and
// shows the file's checksum. Built on the tools' services (the main window's CommonDialog and
// the prompts); the work is the PromFileGenerator's. It uses no port. Opened modally by the main
// window, also while the main window polls.
class frm_EEPROM : public QDialog
{
    Q_OBJECT
public:
    explicit frm_EEPROM(ToolServices& services, QWidget* parent = nullptr);

    QGroupBox* Frame2 = nullptr;
    QLineEdit* txt_eepromsourcefile = nullptr;
    QPushButton* cmd_Browse = nullptr;
    QPushButton* cmd_VarnicFile = nullptr;
    QPushButton* cmd_CalcFileChecksum = nullptr;
    QLineEdit* txt_FileChecksum = nullptr;
    QGroupBox* fra_Eewrite = nullptr;
    std::vector<QCheckBox*> chkOutputFormat; // 0 VRN File (the listing), 1 BIN File (the image)
    QLineEdit* txt_SlaveAddress = nullptr;
    QSpinBox* ud_SlaveAddress = nullptr;
    QPushButton* cmd_Cancel = nullptr;

    void Form_Load();
    void cmd_Browse_Click();
    void cmd_VarnicFile_Click();
    void cmd_CalcFileChecksum_Click();
    void cmd_Cancel_Click();
    void ud_SlaveAddress_Change();

    bool sourceChosen() const { return SourceChosen; }

private:
    // Make Output Files can be pressed while at least one output is ticked.
    void EnableButtons();

    ToolServices& m_services;
    PromFileGenerator m_generator;
    bool SourceChosen = false;
};
