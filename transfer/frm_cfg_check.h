#pragma once

#include "transfer/cfg_check.h"

#include <QDialog>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
struct ToolServices;

// The Configuration check window: loads a configuration-default file, lists its parameters and
// checks them on the controller, one result per line with the failed lines selected. Built on
// the tools' services; the check itself is the CfgCheck engine's, this window forwards its
// buttons and shows what the engine reports. Opened modally by the main window (refused while
// the main window polls); closing it ends a running check and releases its port.
class frm_CfgCheck : public QDialog, private CfgCheckView
{
    Q_OBJECT
public:
    explicit frm_CfgCheck(ToolServices& services, QWidget* parent = nullptr);
    ~frm_CfgCheck() override;

    QGroupBox* Frame1 = nullptr;
    QLineEdit* txt_ConfigurationFile = nullptr;
    QPushButton* OpenFile = nullptr;
    QPushButton* cmd_Check = nullptr;
    QPushButton* cmd_Stop = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Label3 = nullptr; // ID
    QLabel* Label2 = nullptr; // Min
    QLabel* Label4 = nullptr; // Max
    QLabel* Label8 = nullptr; // Default
    QLabel* Label5 = nullptr; // Read
    QLabel* Label9 = nullptr; // TestType
    QLabel* Label7 = nullptr; // Result
    QLabel* Label1 = nullptr; // Description
    QListWidget* ParametersList = nullptr;
    QLabel* Label6 = nullptr; // progress text
    QProgressBar* ProgressBar1 = nullptr;

    void OpenFile_Click();
    void cmd_Check_Click();
    void cmd_Stop_Click();

    CfgCheck& check() { return *m_check; }

    // Esc and the close box: a running check ends and the port is released.
    void reject() override;

private:
    void showFileName(const QString& text) override;
    void clearList() override;
    void addLine(const QString& line) override;
    void setLine(int index, const QString& line, bool selected) override;
    void setCheckEnabled(bool enabled) override;
    void setRunning(bool running) override;
    void setProgressRange(int minimum, int maximum) override;
    void setProgressValue(int value) override;
    void setProgressText(const QString& text) override;

    std::unique_ptr<CfgCheck> m_check;
};
