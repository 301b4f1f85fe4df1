#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;

// The progress window of an EEPROM read: a percentage and Cancel. Owned by the downloader
// window, which shows it while a read runs and hides it when the read ends. Cancel, the close
// box and Esc all ask the downloader to cancel the read; the window does not close by itself.
class frm_EEPROMRead_Progress : public QDialog
{
    Q_OBJECT
public:
    explicit frm_EEPROMRead_Progress(QWidget* parent = nullptr);

    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Cancel = nullptr;

    void Cancel_Click();
    void reject() override;

signals:
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
};
