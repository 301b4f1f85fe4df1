#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The water-pressure conversion calculator: two calibration points of a sensor in, the
// controller's conversion factors and what they give out (convertWaterPressure). Uses no port
// and keeps nothing; numbers are read and shown in the default locale (the system's).
class frmWPconversion : public QDialog
{
    Q_OBJECT
public:
    explicit frmWPconversion(QWidget* parent = nullptr);

    QLineEdit* txtU1 = nullptr;
    QLineEdit* txtPres1 = nullptr;
    QLineEdit* txtU2 = nullptr;
    QLineEdit* txtPres2 = nullptr;
    QLineEdit* txtFactorA = nullptr;
    QLineEdit* txtFactorB = nullptr;
    QLineEdit* txtFactorC = nullptr;
    QGroupBox* frmFault = nullptr;
    QLineEdit* txtResolution = nullptr;
    QLineEdit* txtFault = nullptr;
    QLineEdit* txtRange = nullptr;
    QLabel* lblFault = nullptr;
    QPushButton* cmdConvert = nullptr;
    QPushButton* cmdClose = nullptr;

    void cmdConvert_Click();
    void cmdClose_Click();

private:
    void clearResults();
};
