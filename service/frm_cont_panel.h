#pragma once

#include "service/control_panel.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
struct ToolServices;

// The control panel "Customer Control Panel": the data items of one controller on five tabs,
// with Reset Error and Heat Demand. A thin window over the ControlPanel engine, which it builds
// on the tools' services for the slave it is given; it forwards the user's clicks and mirrors
// the engine's model. Modal in the program; closing it releases the port.
class frm_ContPanel : public QDialog, private ControlPanelView
{
    Q_OBJECT
public:
    frm_ContPanel(ToolServices& services, const QString& SlaveAddress, QWidget* parent = nullptr);
    ~frm_ContPanel() override;

    ControlPanel& engine() const { return *m_panel; }

    void SSTab1_Click(int PreviousTab);
    // The tab control lost the focus to another control of the panel.
    void SSTab1_LostFocus();
    void cmdUpdateStatus_Click();
    void cmdUpdateConfig_Click();
    void cmdUpdateSensors_Click();
    void cmdUpdateError_Click();
    void cmdUpdateStatistics_Click();
    void chkContinuousUpdate_Click();
    void cmdResetError_Click();
    void cmdHeadDemand_Click();
    // The bit boxes cannot be changed: a click puts the array back to the stored byte.
    void chk_StatusH_Click(int Index);
    void chk_StatusL_Click(int Index);
    void chk_configH_Click(int Index);
    void chk_configL_Click(int Index);

    void done(int result) override;

    QTabWidget* SSTab1 = nullptr;
    QCheckBox* chkContinuousUpdate = nullptr;
    // Tab "Status and Controll".
    QGroupBox* Frame1 = nullptr;
    std::vector<QCheckBox*> chk_StatusH;
    std::vector<QCheckBox*> chk_StatusL;
    QGroupBox* Frame2 = nullptr;
    QLineEdit* txt_FlameCurrentuA = nullptr;
    QLineEdit* txt_FlameCurrentADC = nullptr;
    QLineEdit* txt_FlameAD10bit = nullptr;
    QGroupBox* Lbl23 = nullptr;
    QLineEdit* txt_OSNumber = nullptr;
    QLineEdit* txt_softwareversionROMLUP = nullptr;
    QLineEdit* txt_LUPCRC = nullptr;
    QLineEdit* txt_softwareversionROMHUP = nullptr;
    QLineEdit* txt_HUPCRC = nullptr;
    QLineEdit* txt_softwareversion_EEPROM = nullptr;
    QGroupBox* Frame11 = nullptr;
    QCheckBox* chk_HeatDemand = nullptr;
    QCheckBox* chk_Reset = nullptr;
    QPushButton* cmdUpdateStatus = nullptr;
    QPushButton* cmdResetError = nullptr;
    QPushButton* cmdHeadDemand = nullptr;
    // Tab "Configuration".
    QGroupBox* Frame6 = nullptr;
    std::vector<QCheckBox*> chk_configL;
    std::vector<QCheckBox*> chk_configH;
    QGroupBox* Frame5 = nullptr;
    std::vector<QLineEdit*> txtSafety;
    QPushButton* cmdUpdateConfig = nullptr;
    // Tab "Sensors": rows "Sensor 1" to "Sensor 7".
    QGroupBox* Frame3 = nullptr;
    std::vector<QLineEdit*> txt_sensor_8bit;
    std::vector<QLineEdit*> txt_sensor_temp;
    std::vector<QLineEdit*> txt_sensor_16bit;
    QPushButton* cmdUpdateSensors = nullptr;
    // Tab "Error and History".
    QGroupBox* Frame8 = nullptr;
    QLineEdit* txt_Error = nullptr;
    QLineEdit* txt_ErrorDescription = nullptr;
    QGroupBox* Frame9 = nullptr;
    std::vector<QLineEdit*> txt_ErrBufCode;
    std::vector<QLineEdit*> txt_ErrBuffTime;
    QPushButton* cmdUpdateError = nullptr;
    // Tab "Statistics".
    QGroupBox* Frame10 = nullptr;
    QLineEdit* txt_BurnerSwitchings = nullptr;
    QLineEdit* txt_Lockouts = nullptr;
    QLineEdit* txt_BurnerSwitchingsDHW = nullptr;
    QLineEdit* txt_DHWM3 = nullptr;
    QLineEdit* txt_HoursCHPump = nullptr;
    QLineEdit* txt_HoursBurnerOn = nullptr;
    QLineEdit* txt_HoursBurnerOnDHW = nullptr;
    QLineEdit* txt_HoursKerru3On = nullptr;
    QLineEdit* txt_HoursDHWPump = nullptr;
    QPushButton* cmdUpdateStatistics = nullptr;

private:
    void panelChanged(const QStringList& controls) override;
    void closePanel() override;
    // Puts the named controls' state from the engine's model into the widgets.
    void showModel(const QStringList& controls);

    QWidget* buildStatusTab();
    QWidget* buildConfigurationTab();
    QWidget* buildSensorsTab();
    QWidget* buildErrorTab();
    QWidget* buildStatisticsTab();
    QLineEdit* makeBox(const QString& name);
    std::vector<QCheckBox*> makeBitBoxes(const QString& array, const std::array<const char*, 8>& captions);
    void connectBitBoxes(const std::vector<QCheckBox*>& boxes, void (frm_ContPanel::*handler)(int));
    void showBits(const std::vector<QCheckBox*>& boxes, uint8_t bits);
    void showTabLook();
    void onFocusChanged(QWidget* old, QWidget* now);

    std::unique_ptr<ControlPanel> m_panel;
    int m_selectedTab = 0;
};
