/*
 * Builds the downloader window (slave address, connected device, size and destination file) and
 * hands each read to the EepromReader it owns as an EepromReadJob. The window is also the reader's
 * view: the reader reports percentages through showProgress and the end of a read through
 * readEnded. The progress window's cancel signal goes straight to the reader's cancel. A read
 * needs an output file: clicking the read-only path box, or Read EE while none is chosen, opens a
 * save dialog, and OutputChosen records whether a file was accepted. Closing the window shuts the
 * reader down and forgets the choice.
 */
#include "transfer/frm_eeprom_down.h"

#include "monitor/main_dialogs.h"
#include "monitor/tool_services.h"
#include "platform/file_dialogs.h"
#include "platform/make_control.h"
#include "transfer/eeprom_def_file.h"
#include "transfer/frm_eeprom_read_progress.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Shown in the path box while no file is chosen; the box text is used as a path only when
// OutputChosen is true.
const QString kNoOutput = QStringLiteral("Output file not specified");

} // namespace

frm_EEPROM_Down::frm_EEPROM_Down(ToolServices& services, QWidget* parent)
    : QDialog(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("frm_EEPROM_Down"));
    setWindowTitle(QStringLiteral("EEPROM Downloader"));
    setModal(true);

    Frame4 = makeControl<QGroupBox>(this, QStringLiteral("Frame4"), QStringLiteral("Slave address"));
    Slave_address = makeControl<QComboBox>(Frame4, QStringLiteral("Slave_address"));
    // Addresses 0 to 15 as one upper-case hex digit each, e.g. 10 gives "A"; the job carries the
    // combo's text, not its index.
    for (int address = 0; address < 16; ++address) {
        Slave_address->addItem(QString::number(address, 16).toUpper());
    }
    Slave_address->setCurrentIndex(0);
    (new QVBoxLayout(Frame4))->addWidget(Slave_address);

    Frame3 = makeControl<QGroupBox>(this, QStringLiteral("Frame3"), QStringLiteral("Connected device"));
    auto* deviceLayout = new QVBoxLayout(Frame3);
    // The order of the captions fixes the indexes device() reads: index 0 is Pelk Unit, index 1 is
    // DSP.
    for (const QString& caption : {QStringLiteral("Pelk Unit"), QStringLiteral("DSP")}) {
        auto* option = makeControl<QRadioButton>(
            Frame3, indexedName(QStringLiteral("Option1"), static_cast<int>(Option1.size())), caption);
        deviceLayout->addWidget(option);
        Option1.push_back(option);
    }
    Option1[0]->setChecked(true);

    Frame1 = makeControl<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("Size [B]"));
    // Only a default text; readSize in the reader parses and checks it when Read EE is pressed.
    EESize = makeControl<QLineEdit>(Frame1, QStringLiteral("EESize"), QStringLiteral("512"));
    (new QVBoxLayout(Frame1))->addWidget(EESize);

    Frame2 = makeControl<QGroupBox>(this, QStringLiteral("Frame2"), QStringLiteral("EEPROM Destination File"));
    txt_eepromsourcefile = makeControl<QLineEdit>(Frame2, QStringLiteral("txt_eepromsourcefile"), kNoOutput);
    txt_eepromsourcefile->setReadOnly(true);
    txt_eepromsourcefile->setToolTip(QStringLiteral("Click to choose the file"));
    // A read-only line edit has no click signal, so eventFilter turns a left-button release on it
    // into txt_eepromsourcefile_Click.
    txt_eepromsourcefile->installEventFilter(this);
    (new QVBoxLayout(Frame2))->addWidget(txt_eepromsourcefile);

    cmd_read_EEPROM = makeControl<QPushButton>(this, QStringLiteral("cmd_read_EEPROM"), QStringLiteral("Read EE"));
    cmd_Cancel = makeControl<QPushButton>(this, QStringLiteral("cmd_Cancel"), QStringLiteral("&Cancel"));
    connect(cmd_read_EEPROM, &QPushButton::clicked, this, &frm_EEPROM_Down::cmd_read_EEPROM_Click);
    connect(cmd_Cancel, &QPushButton::clicked, this, &frm_EEPROM_Down::cmd_Cancel_Click);

    auto* grid = new QGridLayout;
    grid->addWidget(Frame4, 0, 0);
    grid->addWidget(Frame3, 0, 1);
    grid->addWidget(Frame1, 0, 2);
    grid->addWidget(Frame2, 1, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_read_EEPROM);
    buttons->addWidget(cmd_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    // Created once as a child and reused for every read; it is shown and hidden, never rebuilt.
    progress = new frm_EEPROMRead_Progress(this);
    // The cast selects the private EepromReaderView base, through which the reader calls
    // showProgress and readEnded on this window.
    m_reader = std::make_unique<EepromReader>(services, static_cast<EepromReaderView&>(*this));
    // Needs the reader to exist already, so it follows its creation.
    connect(progress, &frm_EEPROMRead_Progress::cancelRequested, m_reader.get(), &EepromReader::cancel);
}

frm_EEPROM_Down::~frm_EEPROM_Down() = default;

ConnectedDevice frm_EEPROM_Down::device() const
{
    // Only a checked DSP button gives Dsp; any other state reads as Pelk Unit.
    return Option1[1]->isChecked() ? ConnectedDevice::Dsp : ConnectedDevice::PelkUnit;
}

void frm_EEPROM_Down::chooseOutput()
{
    // The dialog state lives in the shared services, so every field is set again here rather than
    // relying on what an earlier use left in it.
    FileDialogState& dialog = m_services.dialogs.CommonDialog;
    dialog.fileName = QStringLiteral("*.def");
    dialog.filter = QStringLiteral("EEPROM def Files (*.def)|*.def");
    dialog.filterIndex = 1;
    dialog.dialogTitle.clear();
    dialog.defaultExt = QStringLiteral("def");
    dialog.flags = 0;
    // A save dialog, so that a new file can be named: the output is written, not read.
    OutputChosen = m_services.fileDialogs.showSave(dialog);
    // Cancelling the dialog clears a file chosen earlier too: OutputChosen becomes false and the
    // box shows kNoOutput.
    txt_eepromsourcefile->setText(OutputChosen ? dialog.fileName : kNoOutput);
}

void frm_EEPROM_Down::txt_eepromsourcefile_Click()
{
    // During a read the box ignores clicks, so the target file cannot change under a running job.
    if (!m_reader->reading()) {
        chooseOutput();
    }
}

void frm_EEPROM_Down::cmd_read_EEPROM_Click()
{
    if (m_reader->reading()) {
        return;
    }
    const ConnectedDevice chosenDevice = device();
    // An empty result means the size text was refused; nothing more happens here.
    const std::optional<int> size = m_reader->readSize(chosenDevice, EESize->text());
    if (!size) {
        return;
    }
    // The size is checked before the file is asked for, so a bad size never opens the dialog.
    if (!OutputChosen) {
        chooseOutput();
        if (!OutputChosen) {
            return;
        }
    }
    const EepromReadJob job{Slave_address->currentText(), chosenDevice, *size,
        eepromSiblingPath(txt_eepromsourcefile->text(), QStringLiteral("def"))};
    // The progress window opens only when the reader accepted the job.
    if (m_reader->start(job)) {
        progress->open();
    }
}

void frm_EEPROM_Down::cmd_Cancel_Click()
{
    reject();
}

void frm_EEPROM_Down::reject()
{
    // The reader is shut down before the window closes; the box keeps its text, but the next read
    // asks for a file again.
    m_reader->shutDown();
    OutputChosen = false;
    QDialog::reject();
}

void frm_EEPROM_Down::showProgress(int percent)
{
    progress->ProgressBar1->setValue(percent);
}

void frm_EEPROM_Down::readEnded()
{
    // Hidden rather than closed: the progress window's closeEvent would ask for a cancel.
    progress->hide();
}

bool frm_EEPROM_Down::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txt_eepromsourcefile && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        txt_eepromsourcefile_Click();
        // Returning true consumes the release; all other events pass to the base class.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
