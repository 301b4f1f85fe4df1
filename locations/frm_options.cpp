/*
 * Builds the Options dialog with its Communication and Path Settings tabs, and binds every control
 * both ways to the live Options that OptionsApply holds. Each change by the user is written into
 * the options as it happens. loadControls copies the options back into the controls with m_loading
 * set, so the signals this raises write nothing back. Each show that the program asks for reloads
 * the controls and takes a snapshot, which Cancel, Escape or closing the window restores. OK
 * stores and applies the options; unless the port is rejected, it then hides the dialog, drops the
 * snapshot and has the files loaded.
 */
#include "locations/frm_options.h"

#include "locations/symbol_tables.h"
#include "platform/file_dialogs.h"
#include "platform/make_control.h"
#include "platform/prompts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kPortToolTip = QStringLiteral("Set 1  to 16");

// Chooses member `index` of an option group; an index outside the group leaves none chosen.
void chooseMember(QButtonGroup* group, int index)
{
    // button() gives null for an id that no member has, which leads to the clearing branch.
    if (QAbstractButton* member = group->button(index)) {
        member->setChecked(true);
        return;
    }
    // An exclusive group will not uncheck its last checked member. Exclusivity is therefore
    // switched off while every member is cleared, then switched back on.
    group->setExclusive(false);
    for (QAbstractButton* member : group->buttons()) {
        member->setChecked(false);
    }
    group->setExclusive(true);
}

// A frame with its controls one below the other.
QGroupBox* createFrame(QWidget* parent, const QString& caption)
{
    auto* frame = new QGroupBox(caption, parent);
    // A layout built with the frame as parent installs itself as the frame's layout, which later
    // code reaches through frame->layout().
    new QVBoxLayout(frame);
    return frame;
}

QCheckBox* addCheckBox(QGroupBox* frame, const QString& name, const QString& caption)
{
    auto* box = makeControl<QCheckBox>(frame, name, caption);
    frame->layout()->addWidget(box);
    return box;
}

// The text a folder browser hands back ends at its first NUL character.
QString folderText(const QString& folder)
{
    // A text with no NUL is returned whole; otherwise only the part before the first NUL is kept.
    const qsizetype nul = folder.indexOf(QChar(u'\0'));
    return nul < 0 ? folder : folder.left(nul);
}

} // namespace

frm_Options::frm_Options(
    OptionsApply& apply, Prompts& prompts, FileDialogs& fileDialogs, FileDialogState& CommonDialog, QWidget* parent)
    : QDialog(parent)
    , m_apply(apply)
    , m_prompts(prompts)
    , m_fileDialogs(fileDialogs)
    , m_commonDialog(CommonDialog)
{
    setObjectName(QStringLiteral("frm_Options"));
    setWindowTitle(QStringLiteral("Options"));

    auto* layout = new QVBoxLayout(this);
    SSTab1 = makeControl<QTabWidget>(this, QStringLiteral("SSTab1"));
    SSTab1->addTab(createCommunicationTab(), QStringLiteral("Communication"));
    SSTab1->addTab(createPathTab(), QStringLiteral("Path Settings"));
    layout->addWidget(SSTab1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmd_OptionsOk = makeButton(this, QStringLiteral("cmd_OptionsOk"), QStringLiteral("&Ok"));
    cmd_OptionsCancel = makeButton(this, QStringLiteral("cmd_OptionsCancel"), QStringLiteral("&Cancel"));
    buttons->addWidget(cmd_OptionsOk);
    buttons->addWidget(cmd_OptionsCancel);
    layout->addLayout(buttons);

    connectControls();
    loadControls();
}

QPushButton* frm_Options::makeButton(QWidget* parent, const QString& name, const QString& caption)
{
    // The window has no default button: Enter presses nothing.
    auto* button = makeControl<QPushButton>(parent, name, caption);
    // In a QDialog, push buttons become auto-default unless told otherwise, which would let the
    // focused one answer Enter; clearing both flags prevents that.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QGroupBox* frm_Options::createOptionGroup(QWidget* parent, const QString& caption, const QString& name,
    const QStringList& captions, std::vector<QRadioButton*>& members, QButtonGroup*& group)
{
    QGroupBox* frame = createFrame(parent, caption);
    // Each member's id is its index, so idToggled ids and chooseMember indices are the member
    // numbers the options store. The group's parent is the dialog, not the frame.
    group = new QButtonGroup(this);
    for (int i = 0; i < captions.size(); ++i) {
        auto* member = makeControl<QRadioButton>(frame, indexedName(name, i), captions[i]);
        group->addButton(member, i);
        frame->layout()->addWidget(member);
        members.push_back(member);
    }
    return frame;
}

QWidget* frm_Options::createCommunicationTab()
{
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);

    grid->addWidget(
        createOptionGroup(tab, QStringLiteral("Protocol"), QStringLiteral("opt_Protocol"),
            {QStringLiteral("Varnic Protocol"), QStringLiteral("Orlex External Protocol"), QStringLiteral("ModBus")},
            opt_Protocol, m_protocolGroup),
        0, 0);
    grid->addWidget(createOptionGroup(tab, QStringLiteral("Baudrate"), QStringLiteral("opt_Baudrate"),
                        {QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
                            QStringLiteral("19200"), QStringLiteral("38400")},
                        opt_Baudrate, m_baudrateGroup),
        0, 1, 2, 1);

    QGroupBox* port = createOptionGroup(tab, QStringLiteral("Communication Port"), QStringLiteral("opt_CommPort"),
        {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4"),
            QStringLiteral("COM")},
        opt_CommPort, m_commPortGroup);
    // Member 4 is the free COM entry whose number is typed into ComPortNumber, which is added to
    // the same frame below the five members.
    opt_CommPort[4]->setToolTip(kPortToolTip);
    ComPortNumber = makeControl<QLineEdit>(port, QStringLiteral("ComPortNumber"));
    ComPortNumber->setToolTip(kPortToolTip);
    port->layout()->addWidget(ComPortNumber);
    grid->addWidget(port, 0, 2, 2, 1);

    grid->addWidget(
        createOptionGroup(tab, QStringLiteral("Parity"), QStringLiteral("opt_parity"),
            {QStringLiteral("None"), QStringLiteral("Even"), QStringLiteral("Odd")}, opt_parity, m_parityGroup),
        1, 0);
    grid->addWidget(createOptionGroup(tab, QStringLiteral("Stop Bits"), QStringLiteral("opt_stop"),
                        {QStringLiteral("One"), QStringLiteral("Two")}, opt_stop, m_stopGroup),
        2, 0);

    QGroupBox* timeout = createFrame(tab, QStringLiteral("Message Timeout"));
    // Seconds, as sld_MsgTimeout_Click's tooltip shows. The 1 to 20 range also bounds the timeout
    // that loadControls leaves in the options; 3 holds only until the options are loaded.
    sld_MsgTimeout = makeControl<QSlider>(timeout, QStringLiteral("sld_MsgTimeout"), Qt::Horizontal);
    sld_MsgTimeout->setRange(1, 20);
    sld_MsgTimeout->setPageStep(5);
    sld_MsgTimeout->setSingleStep(1);
    sld_MsgTimeout->setValue(3);
    timeout->layout()->addWidget(sld_MsgTimeout);
    grid->addWidget(timeout, 2, 1);

    QGroupBox* logging = createFrame(tab, QStringLiteral("Logging"));
    // These are members 0 and 1, matching o.chk_GeneralLogging[0] and [1] in connectControls and
    // loadControls.
    chk_GeneralLogging = {
        addCheckBox(logging, indexedName(QStringLiteral("chk_GeneralLogging"), 0), QStringLiteral("File Logging")),
        addCheckBox(logging, indexedName(QStringLiteral("chk_GeneralLogging"), 1), QStringLiteral("DDE Support"))};
    grid->addWidget(logging, 2, 2);

    QGroupBox* errors = createFrame(tab, QStringLiteral("Communication Errors"));
    chk_DisableCommErrors =
        addCheckBox(errors, QStringLiteral("chk_DisableCommErrors"), QStringLiteral("Ignore Communication Errors"));
    grid->addWidget(errors, 3, 0);

    QGroupBox* initial = createFrame(tab, QStringLiteral("Initial Value Setting"));
    chkClearAllValues = addCheckBox(
        initial, QStringLiteral("chkClearAllValues"), QStringLiteral("Clear all values at start of communication"));
    grid->addWidget(initial, 3, 1, 1, 2);

    QGroupBox* gridFrame = createFrame(tab, QStringLiteral("Grid"));
    ScanningBox = addCheckBox(gridFrame, QStringLiteral("ScanningBox"), QStringLiteral("Scanning box"));
    chkGridOn = addCheckBox(gridFrame, QStringLiteral("chkGridOn"), QStringLiteral("Grid  on"));
    grid->addWidget(gridFrame, 4, 0);

    frmMicro = createOptionGroup(tab, QStringLiteral("Microprocessor"), QStringLiteral("MicroSelect"),
        {QStringLiteral("ATMega"), QStringLiteral("XMega"), QStringLiteral("NEC"), QStringLiteral("Renesas")},
        MicroSelect, m_microGroup);
    // Kept in frmMicro so that setMicroChoiceLocked can enable or disable the whole frame.
    frmMicro->setObjectName(QStringLiteral("frmMicro"));
    grid->addWidget(frmMicro, 4, 1, 1, 2);
    return tab;
}

QWidget* frm_Options::createPathFrame(QWidget* parent, const QString& caption, const QString& textName,
    QLineEdit*& text, const QString& buttonName, QPushButton*& button)
{
    auto* frame = new QGroupBox(caption, parent);
    auto* layout = new QHBoxLayout(frame);
    text = makeControl<QLineEdit>(frame, textName);
    button = makeButton(frame, buttonName, QStringLiteral("Browse..."));
    // A stretch factor of 1 gives the text box all the extra width, so the Browse button keeps its
    // own size.
    layout->addWidget(text, 1);
    layout->addWidget(button);
    return frame;
}

QWidget* frm_Options::createPathTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(createPathFrame(tab, QStringLiteral("Path to Excel"), QStringLiteral("txt_PathToExcel"),
        txt_PathToExcel, QStringLiteral("cmdBrowseExcel"), cmdBrowseExcel));
    layout->addWidget(createPathFrame(tab, QStringLiteral("Log Path"), QStringLiteral("txt_LogPath"), txt_LogPath,
        QStringLiteral("cmdBrowseLogPath"), cmdBrowseLogPath));
    layout->addWidget(createPathFrame(tab, QStringLiteral("Orlex ID Definition"), QStringLiteral("txt_OrlexIDDef"),
        txt_OrlexIDDef, QStringLiteral("cmdBrowseOrlexIDFile"), cmdBrowseOrlexIDFile));
    layout->addWidget(
        createPathFrame(tab, QStringLiteral("Path to database files"), QStringLiteral("txt_databasefiles"),
            txt_databasefiles, QStringLiteral("cmdBrowseDatabasefiles"), cmdBrowseDatabasefiles));
    layout->addWidget(createPathFrame(tab, QStringLiteral("Memory Map Location"), QStringLiteral("txt_MapFile"),
        txt_MapFile, QStringLiteral("cmdBrowseMapFile"), cmdBrowseMapFile));
    layout->addStretch();
    return tab;
}

void frm_Options::connectControls()
{
    // The bindings below hold references to fields of m_apply.options(), so the object those
    // fields belong to must live as long as this dialog.
    Options& o = m_apply.options();
    // A change by the user goes into the live options at once; loadControls' own changes do not.
    const auto bindGroup = [this](QButtonGroup* group, auto onChosen) {
        // Only the member being checked acts. The toggle that unchecks the previous member arrives
        // with checked false and is ignored.
        connect(group, &QButtonGroup::idToggled, this, [this, onChosen](int id, bool checked) {
            if (checked && !m_loading) {
                onChosen(id);
            }
        });
    };
    // The protocol is not written directly: chooseProtocol hands the choice to OptionsApply and
    // then reloads every control from the options.
    bindGroup(m_protocolGroup, [this](int id) { chooseProtocol(id); });
    bindGroup(m_baudrateGroup, [&o](int id) { o.opt_Baudrate = id; });
    // Besides storing the member, enables the number box only for member 4.
    bindGroup(m_commPortGroup, [this, &o](int id) {
        o.opt_CommPort = id;
        opt_CommPort_Click(id);
    });
    bindGroup(m_parityGroup, [&o](int id) { o.opt_parity = id; });
    bindGroup(m_stopGroup, [&o](int id) { o.opt_stop = id; });
    // The microprocessor choice also goes through OptionsApply rather than into the options
    // directly.
    bindGroup(m_microGroup, [this](int id) { MicroSelect_Click(id); });

    const auto bindCheck = [this](QCheckBox* box, int& value) {
        // Stores 1 for checked and 0 for unchecked into the bound int field.
        connect(box, &QCheckBox::toggled, this, [this, &value](bool checked) {
            if (!m_loading) {
                value = checked ? 1 : 0;
            }
        });
    };
    bindCheck(chk_GeneralLogging[0], o.chk_GeneralLogging[0]);
    bindCheck(chk_GeneralLogging[1], o.chk_GeneralLogging[1]);
    bindCheck(chk_DisableCommErrors, o.chk_DisableCommErrors);
    bindCheck(chkClearAllValues, o.chkClearAllValues);
    bindCheck(ScanningBox, o.ScanningBox);
    bindCheck(chkGridOn, o.chkGridOn);

    const auto bindText = [this](QLineEdit* box, QString& value) {
        connect(box, &QLineEdit::textChanged, this, [this, &value](const QString& text) {
            if (!m_loading) {
                value = text;
            }
        });
    };
    bindText(ComPortNumber, o.ComPortNumber);
    bindText(txt_PathToExcel, o.txt_PathToExcel);
    bindText(txt_LogPath, o.txt_LogPath);
    bindText(txt_OrlexIDDef, o.txt_OrlexIDDef);
    bindText(txt_databasefiles, o.txt_databasefiles);
    bindText(txt_MapFile, o.txt_MapFile);

    // Unlike the other bindings, the tooltip update also runs while loading, so the tooltip always
    // matches the slider.
    connect(sld_MsgTimeout, &QSlider::valueChanged, this, [this, &o](int value) {
        if (!m_loading) {
            o.sld_MsgTimeout = value;
        }
        sld_MsgTimeout_Click();
    });

    connect(cmdBrowseExcel, &QPushButton::clicked, this, &frm_Options::cmdBrowseExcel_Click);
    connect(cmdBrowseLogPath, &QPushButton::clicked, this, &frm_Options::cmdBrowseLogPath_Click);
    connect(cmdBrowseOrlexIDFile, &QPushButton::clicked, this, &frm_Options::cmdBrowseOrlexIDFile_Click);
    connect(cmdBrowseDatabasefiles, &QPushButton::clicked, this, &frm_Options::cmdBrowseDatabasefiles_Click);
    connect(cmdBrowseMapFile, &QPushButton::clicked, this, &frm_Options::cmdBrowseMapFile_Click);
    connect(cmd_OptionsOk, &QPushButton::clicked, this, &frm_Options::cmd_OptionsOk_Click);
    connect(cmd_OptionsCancel, &QPushButton::clicked, this, &frm_Options::cmd_OptionsCancel_Click);
}

void frm_Options::loadControls()
{
    Options& o = m_apply.options();
    // Set for the whole copy so that the handlers from connectControls ignore the signals these
    // setters raise.
    m_loading = true;
    chooseMember(m_protocolGroup, o.opt_Protocol);
    chooseMember(m_baudrateGroup, o.opt_Baudrate);
    chooseMember(m_commPortGroup, o.opt_CommPort);
    ComPortNumber->setText(o.ComPortNumber);
    // Set here as well because, with m_loading set, the port binding does not call
    // opt_CommPort_Click.
    ComPortNumber->setEnabled(o.opt_CommPort == 4);
    chooseMember(m_parityGroup, o.opt_parity);
    chooseMember(m_stopGroup, o.opt_stop);
    // The slider clamps a stored value outside 1 to 20; the line after m_loading is reset writes
    // the clamped value back.
    sld_MsgTimeout->setValue(o.sld_MsgTimeout);
    chk_GeneralLogging[0]->setChecked(o.chk_GeneralLogging[0] != 0);
    chk_GeneralLogging[1]->setChecked(o.chk_GeneralLogging[1] != 0);
    chk_DisableCommErrors->setChecked(o.chk_DisableCommErrors != 0);
    chkClearAllValues->setChecked(o.chkClearAllValues != 0);
    ScanningBox->setChecked(o.ScanningBox != 0);
    chkGridOn->setChecked(o.chkGridOn != 0);
    chooseMember(m_microGroup, o.MicroSelect);
    txt_PathToExcel->setText(o.txt_PathToExcel);
    txt_LogPath->setText(o.txt_LogPath);
    txt_OrlexIDDef->setText(o.txt_OrlexIDDef);
    txt_databasefiles->setText(o.txt_databasefiles);
    txt_MapFile->setText(o.txt_MapFile);
    m_loading = false;
    // The slider keeps to 1 to 20; the options hold what it shows.
    o.sld_MsgTimeout = sld_MsgTimeout->value();
}

void frm_Options::showEvent(QShowEvent* event)
{
    // Spontaneous shows come from the window system, for example restoring a minimised window.
    // Only shows the program asks for reload the controls and replace the snapshot, so a restore
    // keeps the snapshot taken on opening.
    if (!event->spontaneous()) {
        loadControls();
        // This snapshot is the state that Cancel restores.
        m_opened = m_apply.snapshot();
    }
    QDialog::showEvent(event);
}

void frm_Options::reject()
{
    // Escape and closing the window both reach reject, so they act exactly like the Cancel button.
    cmd_OptionsCancel_Click();
}

void frm_Options::cmd_OptionsOk_Click()
{
    // Runs before any reload; the loadControls after it shows whatever the apply left in the
    // options, including when it rejected the port.
    const OptionsApply::Result result = m_apply.storeAndApply();
    loadControls();
    if (result == OptionsApply::Result::PortRejected) {
        return; // the window stays displayed for the user to correct the number
    }
    // Hidden before the memory map and the ID file are read; this ends a modal display.
    if (!isHidden()) {
        hide();
    }
    // Dropped before the files are read, so a later Cancel has nothing to restore.
    m_opened.reset();
    m_apply.loadFiles();
    // Reloads again so the controls show any options that loadFiles changed.
    loadControls();
}

void frm_Options::cmd_OptionsCancel_Click()
{
    // Without a snapshot, for example after OK, Cancel only reloads the controls from the current
    // options.
    if (m_opened) {
        m_apply.restore(*m_opened);
        m_opened.reset();
    }
    loadControls();
    // Calls the base class, not this class's reject, which would come straight back into this
    // method.
    QDialog::reject();
}

void frm_Options::opt_Protocol_Click(int Index)
{
    m_apply.opt_Protocol_Click(Index);
    loadControls();
}

void frm_Options::chooseProtocol(int index)
{
    m_apply.chooseProtocol(index);
    loadControls();
}

void frm_Options::opt_CommPort_Click(int Index)
{
    // Member 4 is the free COM entry, whose number box is usable only while it is chosen.
    ComPortNumber->setEnabled(Index == 4);
}

void frm_Options::MicroSelect_Click(int Index)
{
    m_apply.MicroSelect_Click(Index);
}

void frm_Options::chooseMicroSelect(int member)
{
    m_apply.options().MicroSelect = member;
    // m_loading keeps the bound handler, and with it MicroSelect_Click, from running for this
    // programmatic choice.
    m_loading = true;
    chooseMember(m_microGroup, member);
    m_loading = false;
}

void frm_Options::setMicroChoiceLocked(bool locked)
{
    frmMicro->setEnabled(!locked);
    for (int i = 0; i < 3; ++i) {
        MicroSelect[static_cast<size_t>(i)]->setEnabled(!locked);
    }
}

void frm_Options::sld_MsgTimeout_Click()
{
    // A value of 3 gives the tooltip "3 second(s)".
    sld_MsgTimeout->setToolTip(QString::number(sld_MsgTimeout->value()) + QStringLiteral(" second(s)"));
}

std::optional<QString> frm_Options::browseFile(const QLineEdit* text, const QString& title, const QString& filter)
{
    // The shared FileDialogState carries the box's current text in as the starting name and brings
    // the chosen name out. When showOpen reports no choice, nothing is returned and the box is
    // left as it was.
    m_commonDialog.fileName = text->text();
    m_commonDialog.dialogTitle = title;
    m_commonDialog.filter = filter;
    if (!m_fileDialogs.showOpen(m_commonDialog)) {
        return std::nullopt;
    }
    return m_commonDialog.fileName;
}

void frm_Options::cmdBrowseExcel_Click()
{
    if (const std::optional<QString> file =
            browseFile(txt_PathToExcel, QStringLiteral("Excel"), QStringLiteral("(Excel.exe)|Excel.exe"))) {
        txt_PathToExcel->setText(*file);
    }
}

void frm_Options::cmdBrowseOrlexIDFile_Click()
{
    if (const std::optional<QString> file = browseFile(txt_OrlexIDDef, QStringLiteral("Orlex ID definition file"),
            QStringLiteral("Orlex ID file (*.ids)|*.ids"))) {
        txt_OrlexIDDef->setText(*file);
    }
}

void frm_Options::cmdBrowseMapFile_Click()
{
    const std::optional<QString> file = browseFile(
        txt_MapFile, QStringLiteral("Memory map file"), QStringLiteral("Memory map file (*.map,*.lst)|*.map;*.lst"));
    if (!file) {
        return;
    }
    QString found;
    // Only the three map types listed are accepted. Any other result shows a warning and leaves
    // txt_MapFile unchanged.
    switch (SymbolTables::CheckMapFileType(*file)) {
    case kMapTypeATMega:
        found = QStringLiteral("ATMEGA map file found.");
        break;
    case kMapTypeXMega:
        found = QStringLiteral("XMEGA map file found.");
        break;
    case kMapTypeNEC:
        found = QStringLiteral("NEC map file found.");
        break;
    default:
        m_prompts.message(QStringLiteral("Unkonwn map file."), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    m_prompts.message(found, MsgButtons::Ok, MsgIcon::Information);
    txt_MapFile->setText(*file);
}

void frm_Options::cmdBrowseLogPath_Click()
{
    if (const std::optional<QString> folder = m_fileDialogs.browseFolder(QStringLiteral("Log file path"), {})) {
        // The folder text is cut at its first NUL before it goes into the box, and through the
        // text binding into the options.
        txt_LogPath->setText(folderText(*folder));
    }
}

void frm_Options::cmdBrowseDatabasefiles_Click()
{
    if (const std::optional<QString> folder = m_fileDialogs.browseFolder(QStringLiteral("Database files path"), {})) {
        // Handled the same way as the log path, but for the database folder.
        txt_databasefiles->setText(folderText(*folder));
    }
}
