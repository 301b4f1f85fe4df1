/*
 * Builds the About dialog and fills it in. The constructor creates the icon, the title and version
 * labels, the wrapped description and disclaimer, two sunken separators and the OK button, then
 * places them in one grid. It connects OK to cmdOK_Click and finally calls Form_Load, which puts
 * the program title and the version text into the labels.
 */
#include "locations/frm_about.h"

#include "platform/make_control.h"
#include "platform/prompts.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

QString versionText(int major, int minor, int revision)
{
    // Each arg fills the lowest-numbered marker still open, so the three calls fill %1, %2 and %3
    // in that order.
    return QStringLiteral("V%1.%2.%3").arg(major).arg(minor).arg(revision);
}

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);

    // One font is shared by the title and the version labels.
    const QFont heading(QStringLiteral("Arial Black"), 12);
    picIcon = makeControl<QLabel>(this, QStringLiteral("picIcon"));
    // Uses the current style's standard computer icon at 48 x 48 pixels, so the picture follows
    // the platform style.
    picIcon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    lblTitle = makeControl<QLabel>(this, QStringLiteral("lblTitle"));
    lblTitle->setFont(heading);
    lblVersion = makeControl<QLabel>(this, QStringLiteral("lblVersion"));
    lblVersion->setFont(heading);
    lblDescription = makeControl<QLabel>(this, QStringLiteral("lblDescription"),
        QStringLiteral("This communication package reads out the digital controllers that support the Varnic "
                       "Protocol or the Orlex Protocol."));
    lblDescription->setWordWrap(true);
    lblDisclaimer = makeControl<QLabel>(this, QStringLiteral("lblDisclaimer"),
        QStringLiteral("Warning: This program will only work with mentioned protocols and dedicated hardware."));
    lblDisclaimer->setWordWrap(true);
    // The separators are kept in Line1 in order: member 0 goes above the description and member 1
    // above the disclaimer.
    for (int i = 0; i < 2; ++i) {
        auto* line = makeControl<QFrame>(this, indexedName(QStringLiteral("Line1"), i));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        Line1.push_back(line);
    }
    // OK is both the default button (Enter) and the cancel button (Escape: QDialog rejects).
    cmdOK = makeControl<QPushButton>(this, QStringLiteral("cmdOK"), QStringLiteral("OK"));
    cmdOK->setDefault(true);

    // The icon spans rows 0 and 1 of column 0 beside the title and version. The separators,
    // description and disclaimer span both columns, and OK sits at the right of column 1.
    auto* layout = new QGridLayout(this);
    layout->addWidget(picIcon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(lblTitle, 0, 1);
    layout->addWidget(lblVersion, 1, 1);
    layout->addWidget(Line1[0], 2, 0, 1, 2);
    layout->addWidget(lblDescription, 3, 0, 1, 2);
    layout->addWidget(Line1[1], 4, 0, 1, 2);
    layout->addWidget(lblDisclaimer, 5, 0, 1, 2);
    layout->addWidget(cmdOK, 6, 1, Qt::AlignRight);

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    // Called last because it sets texts on labels that must already exist.
    Form_Load();
}

void frmAbout::Form_Load()
{
    setWindowTitle(QStringLiteral("About ") + kAppTitle);
    lblTitle->setText(kAppTitle);
    lblVersion->setText(versionText(VARNIC_VERSION_MAJOR, VARNIC_VERSION_MINOR, VARNIC_VERSION_PATCH));
}

void frmAbout::cmdOK_Click()
{
    // With WA_DeleteOnClose set, close() also schedules the dialog's deletion, so no pointer to it
    // may be used once control returns to the event loop.
    close();
}
