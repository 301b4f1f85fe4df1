#pragma once

#include "transfer/parameter_writer.h"

#include <QDialog>

#include <memory>

class LineTextView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
struct ToolServices;

// The modal window "Write Parameters": loads a parameter file (the one handed over, or one
// chosen with Browse), shows its lines, and writes them to one controller on the Orlex bus,
// optionally reading every one back. A thin window over the ParameterWriter engine, which owns
// the port; closing the window releases it.
class frmWriteParameters : public QDialog, private ParameterWriterView
{
    Q_OBJECT
public:
    // `ParameterFile` is the file to load when the window opens ("" for none).
    frmWriteParameters(ToolServices& services, const QString& ParameterFile, QWidget* parent = nullptr);
    ~frmWriteParameters() override;

    void Form_Load(const QString& ParameterFile);
    void Form_Unload();
    void cmdBrowse_Click();
    void cmdWriteOrlex_Click();
    void cmdCancel_Click();
    // Escape and the close box end a run too, as Cancel does.
    void reject() override;

    ParameterWriter& writer() { return *m_writer; }

    QLabel* lblParameterfile = nullptr;
    QLineEdit* txtFilename = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLabel* lbl2 = nullptr;
    QLineEdit* txtSlave = nullptr;
    QCheckBox* chkVerify = nullptr;
    QPushButton* cmdWriteOrlex = nullptr;
    QPushButton* cmdCancel = nullptr;
    LineTextView* txtScrollStatus = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

private:
    // ParameterWriterView
    void showFileName(const QString& shortPath, const QString& fullPath) override;
    void clearMonitor() override;
    void AppendStatus(const QString& text, bool scrollToEnd, bool newLine) override;
    void setMonitorText(const QString& text) override;
    void setStatusBar(const QString& text) override;
    void setWriteEnabled(bool enabled) override;
    void setRunning(bool running) override;
    void showProgress(int maximum) override;
    void setProgress(int value) override;
    void hideProgress() override;

    void upperCaseSlave();

    std::unique_ptr<ParameterWriter> m_writer;
};
