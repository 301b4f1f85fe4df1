/*
 * The Write Parameters window builds its controls and forwards Browse and Write Orlex to the
 * ParameterWriter it owns. The window is the writer's ParameterWriterView: the writer calls back
 * to show the file name, fill or extend the monitor, set the status bar, enable or disable
 * controls and drive the progress bar. Form_Load runs once the writer exists, because loading the
 * handed-over file goes through it. Closing the window by any route calls Form_Unload, which
 * cancels the writer first.
 */
#include "transfer/frm_write_parameters.h"

#include "platform/line_text_view.h"
#include "platform/make_control.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTextDocument>

frmWriteParameters::frmWriteParameters(ToolServices& services, const QString& ParameterFile, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWriteParameters"));
    setWindowTitle(QStringLiteral("Write Parameters"));

    lblParameterfile = makeControl<QLabel>(this, QStringLiteral("lblParameterfile"), QStringLiteral("Parameter file"));
    txtFilename = makeControl<QLineEdit>(this, QStringLiteral("txtFilename"));
    txtFilename->setReadOnly(true);
    cmdBrowse = makeControl<QPushButton>(this, QStringLiteral("cmdBrowse"), QStringLiteral("Browse..."));
    lbl2 = makeControl<QLabel>(this, QStringLiteral("lbl2"), QStringLiteral("Slave "));
    txtSlave = makeControl<QLineEdit>(this, QStringLiteral("txtSlave"));
    // One bus address: a single hexadecimal digit.
    txtSlave->setMaxLength(1);
    txtSlave->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]?")), txtSlave));
    txtSlave->setMaximumWidth(40);
    chkVerify = makeControl<QCheckBox>(this, QStringLiteral("chkVerify"), QStringLiteral("Verify"));
    cmdWriteOrlex = makeControl<QPushButton>(this, QStringLiteral("cmdWriteOrlex"), QStringLiteral("Write Orlex"));
    cmdCancel = makeControl<QPushButton>(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    // The monitor paints only the lines in view, so a parameter file of a million lines shows
    // at once, and a line added during a run costs next to nothing.
    txtScrollStatus = makeControl<LineTextView>(this, QStringLiteral("txtScrollStatus"));
    txtScrollStatus->setToolTip(QStringLiteral("Communication monitor"));
    txtScrollStatus->setMinimumSize(480, 240);
    ProgressBar1 = makeControl<QProgressBar>(this, QStringLiteral("ProgressBar1"));
    StatusBar1 = makeControl<QStatusBar>(this, QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblParameterfile, 0, 0);
    layout->addWidget(txtFilename, 0, 1, 1, 3);
    layout->addWidget(cmdBrowse, 0, 4);
    layout->addWidget(lbl2, 1, 0);
    layout->addWidget(txtSlave, 1, 1, Qt::AlignLeft);
    layout->addWidget(chkVerify, 1, 2);
    layout->addWidget(cmdWriteOrlex, 1, 3);
    layout->addWidget(cmdCancel, 1, 4);
    layout->addWidget(txtScrollStatus, 2, 0, 1, 5);
    layout->addWidget(ProgressBar1, 3, 0, 1, 5);
    layout->addWidget(StatusBar1, 4, 0, 1, 5);
    layout->setColumnStretch(1, 1);

    connect(cmdBrowse, &QPushButton::clicked, this, &frmWriteParameters::cmdBrowse_Click);
    connect(cmdWriteOrlex, &QPushButton::clicked, this, &frmWriteParameters::cmdWriteOrlex_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmWriteParameters::cmdCancel_Click);
    // Lower-case digits are turned upper case after each change.
    connect(txtSlave, &QLineEdit::textChanged, this, &frmWriteParameters::upperCaseSlave);

    // The reference picks the private view base that the writer calls back through.
    ParameterWriterView& view = *this;
    m_writer = std::make_unique<ParameterWriter>(services, view);
    // Last, because loading needs both the writer and the slave box.
    Form_Load(ParameterFile);
}

frmWriteParameters::~frmWriteParameters() = default;

void frmWriteParameters::Form_Load(const QString& ParameterFile)
{
    // Every load resets the slave to 0 and verification to off.
    txtSlave->setText(QStringLiteral("0"));
    chkVerify->setChecked(false);
    // An empty name loads nothing and leaves the window empty.
    if (!ParameterFile.isEmpty()) {
        m_writer->loadFile(ParameterFile);
    }
}

void frmWriteParameters::Form_Unload()
{
    m_writer->cancel();
}

void frmWriteParameters::cmdBrowse_Click()
{
    m_writer->browse();
}

void frmWriteParameters::cmdWriteOrlex_Click()
{
    // The slave text goes as it is, possibly empty since the validator allows it; the writer
    // decides what to accept.
    m_writer->start(txtSlave->text(), chkVerify->isChecked());
}

void frmWriteParameters::cmdCancel_Click()
{
    reject();
}

void frmWriteParameters::reject()
{
    Form_Unload();
    // The writer is cancelled before the dialog closes, so a run does not outlive its window.
    QDialog::reject();
}

void frmWriteParameters::upperCaseSlave()
{
    const QString upper = txtSlave->text().toUpper();
    // setText raises textChanged again; the second pass finds no change and stops, so the slot
    // does not recurse without end.
    if (upper != txtSlave->text()) {
        txtSlave->setText(upper);
    }
}

void frmWriteParameters::showFileName(const QString& shortPath, const QString& fullPath)
{
    // The box shows the short form; the tooltip below carries the full path.
    txtFilename->setText(shortPath);
    // A tooltip takes a text that looks like markup as rich text; a path is shown as it is.
    txtFilename->setToolTip(Qt::mightBeRichText(fullPath)
            ? QStringLiteral("<qt>") + fullPath.toHtmlEscaped() + QStringLiteral("</qt>")
            : fullPath);
}

void frmWriteParameters::clearMonitor()
{
    txtScrollStatus->setText(QString());
}

void frmWriteParameters::AppendStatus(const QString& text, bool scrollToEnd, bool newLine)
{
    // Without newLine the next text continues the same line.
    txtScrollStatus->appendText(newLine ? text + u'\n' : text);
    if (scrollToEnd) {
        txtScrollStatus->scrollToEnd();
    }
}

void frmWriteParameters::setMonitorText(const QString& text)
{
    txtScrollStatus->setText(text);
}

void frmWriteParameters::setStatusBar(const QString& text)
{
    StatusBar1->showMessage(text);
}

void frmWriteParameters::setWriteEnabled(bool enabled)
{
    cmdWriteOrlex->setEnabled(enabled);
}

void frmWriteParameters::setRunning(bool running)
{
    // During a run the inputs and both buttons that start work are disabled; Cancel stays enabled
    // so the run can be stopped.
    for (QWidget* control : {static_cast<QWidget*>(cmdWriteOrlex), static_cast<QWidget*>(cmdBrowse),
             static_cast<QWidget*>(txtFilename), static_cast<QWidget*>(txtSlave), static_cast<QWidget*>(chkVerify)}) {
        control->setEnabled(!running);
    }
    if (running) {
        setCursor(Qt::WaitCursor);
    } else {
        unsetCursor();
    }
}

void frmWriteParameters::showProgress(int maximum)
{
    // A new run starts the bar from 0 against the writer's maximum.
    ProgressBar1->setRange(0, maximum);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
}

void frmWriteParameters::setProgress(int value)
{
    ProgressBar1->setValue(value);
}

void frmWriteParameters::hideProgress()
{
    ProgressBar1->hide();
}
