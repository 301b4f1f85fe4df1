/*
 * Shows the percentage of a running EEPROM read and turns its Cancel button, Esc and the close box
 * into the cancelRequested signal. It never closes itself: reject does not call the base class and
 * closeEvent ignores the close, so the owner hides it when the read ends.
 */
#include "transfer/frm_eeprom_read_progress.h"

#include "platform/make_control.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frm_EEPROMRead_Progress::frm_EEPROMRead_Progress(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_EEPROMRead_Progress"));
    setWindowTitle(QStringLiteral("EEPROM Reading in progress"));
    setModal(true);
    ProgressBar1 = makeControl<QProgressBar>(this, QStringLiteral("ProgressBar1"));
    // A 0 to 100 range lets the downloader set the reported percent directly.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Cancel = makeControl<QPushButton>(this, QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    connect(Cancel, &QPushButton::clicked, this, &frm_EEPROMRead_Progress::Cancel_Click);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar1);
    layout->addWidget(Cancel, 0, Qt::AlignHCenter);
    setMinimumWidth(320);
}

void frm_EEPROMRead_Progress::Cancel_Click()
{
    emit cancelRequested();
}

void frm_EEPROMRead_Progress::reject()
{
    // The base reject is not called, so Esc leaves the window open until the read ends.
    Cancel_Click();
}

void frm_EEPROMRead_Progress::closeEvent(QCloseEvent* event)
{
    // The downloader hides the window once the read has ended.
    event->ignore();
    Cancel_Click();
}
