// The main window's screen files: opening a screen file and building the screen from it,
// saving, New Screen, tearing the screen down, and the recent-screens menu with the open
// dialog. The file format itself is ScreenFile (core); this builds and reads the boxes.

#include "locations/location_settings.h"
#include "locations/options.h"
#include "monitor/frm_main.h"
#include "monitor/recent_files.h"
#include "monitor/screen_file.h"
#include "monitor/screen_geometry.h"
#include "platform/make_control.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/serial_line.h"
#include "platform/timer.h"
#include "protocol/comm_log.h"
#include "protocol/poll_engine.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <memory>

namespace {

// Flags of the classic file dialogs.
constexpr int kOfnOverwritePrompt = 0x2;
constexpr int kOfnHideReadOnly = 0x4;
constexpr int kOfnFileMustExist = 0x1000;

constexpr float kCheckBelowName = 50; // twips from the name box's top to its scan check box's top
constexpr double kLargestFontSize = 1638;
const char* const kTextColourProperty = "textColour";

const QString kScreenChangedQuestion = QStringLiteral("The screen was changed. Do you want to save the changes?");

template <typename T> T* element(const std::vector<T*>& controls, int index)
{
    return index >= 0 && static_cast<size_t>(index) < controls.size() ? controls[static_cast<size_t>(index)] : nullptr;
}

// Makes room for element `index` and removes a control that stood there.
template <typename T> void freeSlot(std::vector<T*>& controls, int index)
{
    if (controls.size() <= static_cast<size_t>(index)) {
        controls.resize(static_cast<size_t>(index) + 1, nullptr);
    }
    std::unique_ptr<T> old(controls[static_cast<size_t>(index)]);
    controls[static_cast<size_t>(index)] = nullptr;
}

// Removes every element but the template. At once, not deferred: the next screen reuses the
// names.
template <typename T> void removeAllButTemplate(std::vector<T*>& controls)
{
    while (controls.size() > 1) {
        std::unique_ptr<T> control(controls.back());
        controls.pop_back();
    }
}

void copyLook(const QWidget* from, QWidget* to)
{
    to->setFont(from->font());
    to->setPalette(from->palette());
    to->setAutoFillBackground(from->autoFillBackground());
    to->resize(from->size());
    to->setToolTip(from->toolTip());
    to->setFocusPolicy(from->focusPolicy());
    to->setContextMenuPolicy(from->contextMenuPolicy());
    to->hide();
}

QLineEdit* copyBox(const QLineEdit* from, QWidget* parent, const QString& name)
{
    auto* box = makeControl<QLineEdit>(parent, name);
    copyLook(from, box);
    box->setAlignment(from->alignment());
    box->setFrame(from->hasFrame());
    box->setReadOnly(from->isReadOnly());
    return box;
}

void setBoxColour(QLineEdit* box, uint32_t bgr)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colorFromBgr(bgr));
    box->setPalette(palette);
}

uint32_t bgrOf(const QColor& colour)
{
    return static_cast<uint32_t>(colour.red()) | (static_cast<uint32_t>(colour.green()) << 8) |
        (static_cast<uint32_t>(colour.blue()) << 16);
}

// A label's text colour as the screen file keeps it: the value it was given, while the label
// still shows that colour.
int32_t labelTextColour(const QLabel* label)
{
    const QColor shown = label->palette().color(QPalette::WindowText);
    const QVariant stored = label->property(kTextColourProperty);
    if (stored.isValid() && colorFromBgr(static_cast<uint32_t>(stored.toInt())) == shown) {
        return stored.toInt();
    }
    return static_cast<int32_t>(bgrOf(shown));
}

// The file name of a path, for a project node's text.
QString fileNameOf(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

struct ProtocolPresets
{
    int baud;
    int parity;
    int stop;
};
constexpr ProtocolPresets kPresets[] = {{3, 0, 0}, {1, 0, 0}, {4, 1, 0}}; // Varnic, Orlex, Modbus
constexpr int kPresetTimeout = 3;

} // namespace

// --- Menu ----------------------------------------------------------------------------------

void frm_Main::createFileMenuEntries()
{
    M_fileopen = addMenuEntry(M_file, QStringLiteral("M_fileopen"), QStringLiteral("Open Varnic File"));
    M_fileopen->setShortcut(QKeySequence(Qt::Key_F3));
    connect(M_fileopen, &QAction::triggered, this, [this] { M_fileopen_Click(); });
    const QString saveCaptions[] = {QStringLiteral("Save Varnic File"), QStringLiteral("Save Varnic File as")};
    for (int i = 0; i < 2; ++i) {
        QAction* entry = addMenuEntry(M_file, indexedName(QStringLiteral("M_filesave"), i), saveCaptions[i]);
        connect(entry, &QAction::triggered, this, [this, i] { M_filesave_Click(i); });
        M_filesave.push_back(entry);
    }
    M_filesave[0]->setShortcut(QKeySequence(Qt::Key_F2));
    M_NewScreen = addMenuEntry(M_file, QStringLiteral("M_NewScreen"), QStringLiteral("New Screen"));
    connect(M_NewScreen, &QAction::triggered, this, [this] { M_NewScreen_Click(); });
    M_file->addSeparator();
}

// --- Boxes and labels ----------------------------------------------------------------------

void frm_Main::createLocationBoxes(int index)
{
    freeSlot(RAM_LOC_VAL, index);
    freeSlot(RAM_LOC_TEXT, index);
    freeSlot(RAM_LOC_CHECK, index);
    RAM_LOC_VAL[static_cast<size_t>(index)] =
        copyBox(RAM_LOC_VAL[0], screenArea(), indexedName(QStringLiteral("RAM_LOC_VAL"), index));
    RAM_LOC_TEXT[static_cast<size_t>(index)] =
        copyBox(RAM_LOC_TEXT[0], screenArea(), indexedName(QStringLiteral("RAM_LOC_TEXT"), index));
    auto* check = makeControl<QCheckBox>(screenArea(), indexedName(QStringLiteral("RAM_LOC_CHECK"), index));
    copyLook(RAM_LOC_CHECK[0], check);
    RAM_LOC_CHECK[static_cast<size_t>(index)] = check;
    watchNameBox(index);
}

QLabel* frm_Main::createTextLabel(int index)
{
    freeSlot(lbl_TextInfo, index);
    const QLabel* from = lbl_TextInfo[0];
    auto* label = makeControl<QLabel>(screenArea(), indexedName(QStringLiteral("lbl_TextInfo"), index));
    copyLook(from, label);
    label->setAlignment(from->alignment());
    label->setFrameStyle(from->frameStyle());
    lbl_TextInfo[static_cast<size_t>(index)] = label;
    return label;
}

void frm_Main::buildLocation(int i, const ScreenLocation& location)
{
    createLocationBoxes(i);
    LocationRecord& r = m_table[i];
    r = location.record;

    QLineEdit* value = RAM_LOC_VAL[static_cast<size_t>(i)];
    setTwipsPosition(value, location.valueLeft, location.valueTop);
    value->setText(ScreenFile::valuePlaceholder(i));
    value->show();

    QLineEdit* name = RAM_LOC_TEXT[static_cast<size_t>(i)];
    name->setText(r.Alias);
    name->setToolTip(r.ActualVariable);
    setTwipsPosition(name, location.nameLeft, location.nameTop);
    name->show();

    if (location.tag != u'L' && (r.NumReg > 1 || r.CoveredByPrevious)) {
        setBoxColour(value, static_cast<uint32_t>(kLocationGroupColour));
        setBoxColour(name, static_cast<uint32_t>(kLocationGroupColour));
    }

    // The check box keeps the distance to its name box that the previous pair has (for the
    // first location: the templates).
    QCheckBox* check = RAM_LOC_CHECK[static_cast<size_t>(i)];
    const float checkLeft = location.nameLeft - twipsLeft(RAM_LOC_TEXT[static_cast<size_t>(i - 1)]) +
        twipsLeft(RAM_LOC_CHECK[static_cast<size_t>(i - 1)]);
    setTwipsPosition(check, checkLeft, location.nameTop + kCheckBelowName);
    check->setVisible(m_options.ScanningBox != 0);
    check->setChecked((r.ScanControl & 1) == 0);

    QFont font = name->font();
    font.setItalic(r.ScanControl != 0);
    name->setFont(font);
}

void frm_Main::buildTextLabel(int j, const ScreenLabel& source, uint32_t screenColour)
{
    QLabel* label = createTextLabel(j);
    label->setText(source.caption);
    setTwipsPosition(label, source.left, source.top);
    QFont font = label->font();
    // A name no font can take is replaced by the system font.
    font.setFamily(source.fontName.trimmed().isEmpty() ? QStringLiteral("System") : source.fontName);
    if (source.fontSize > 0 && source.fontSize <= kLargestFontSize) {
        font.setPointSizeF(source.fontSize);
    }
    font.setBold(source.bold);
    font.setItalic(source.italic);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colorFromBgr(static_cast<uint32_t>(source.textColour)));
    palette.setColor(QPalette::Window, colorFromBgr(screenColour));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->setProperty(kTextColourProperty, source.textColour);
    label->show();
}

void frm_Main::UnloadObjects()
{
    removeAllButTemplate(RAM_LOC_TEXT);
    removeAllButTemplate(RAM_LOC_VAL);
    removeAllButTemplate(RAM_LOC_CHECK);
    removeAllButTemplate(lbl_TextInfo);
    m_table.MaxId = 0;
    NumTextLabels = 0;
    m_table.LocationCount = 0;
    m_engine->MsgPointer = 0;
    tmr_noresponse.setEnabled(false);
    if (Comm.isOpen()) {
        Comm.close();
    }
}

// --- Opening ---------------------------------------------------------------------------------

void frm_Main::stopPolling()
{
    m_engine->CommActive = false;
    Comm_Timer.setEnabled(false);
    tmr_noresponse.setEnabled(false);
    tmr_MsgTimeout.setEnabled(false);
}

void frm_Main::chooseProtocol(int index)
{
    // Choosing the member that is already chosen is no click: the presets apply only to a
    // protocol that becomes chosen.
    if (m_options.opt_Protocol == index) {
        return;
    }
    m_options.opt_Protocol = index;
    if (hooks.opt_Protocol_Click) {
        hooks.opt_Protocol_Click(index);
        return;
    }
    const ProtocolPresets& p = kPresets[index];
    m_options.opt_Baudrate = p.baud;
    m_options.opt_parity = p.parity;
    m_options.opt_stop = p.stop;
    m_options.sld_MsgTimeout = kPresetTimeout;
}

void frm_Main::OpenVarnicFileBuildScreen(const QString& FileName)
{
    // Polling stops before the old screen goes: no tick, watchdog or message time-out may run
    // against a screen that is being replaced.
    StopOrlexCommunication();
    m_log.CloseLogFile();
    UnloadObjects();
    InitLocations();
    InitForm();
    LoadShortCuts(FileName);

    const ScreenFileReadResult file = ScreenFile::read(localPath(FileName));
    if (!file.ok()) {
        stopPolling();
        UnloadObjects();
        LoadSettings();
        InitLocations();
        InitForm();
        VSNChanged = false;
        CurrentVarnicFile.clear();
        ShowTitle();
        m_prompts.message(ScreenFile::openFailureMessage(file.error, FileName), MsgButtons::Ok, MsgIcon::Critical,
            QStringLiteral("Internal System Error"));
        return;
    }

    const auto screenColour = static_cast<uint32_t>(file.content.screenColour);
    setBackColor(screenColour);
    AddressRecheck recheck(MicroType, hooks.symbols, [this](const QString& question) {
        return m_prompts.message(question, MsgButtons::OkCancel, MsgIcon::Exclamation, kAppTitle) == MsgAnswer::Ok;
    });
    int i = 1;
    for (const ScreenLocation& location : file.content.locations) {
        buildLocation(i, location);
        if (location.tag == u'L' && recheck.check(m_table[i])) {
            VSNChanged = true;
            ShowTitle();
        }
        ++i;
    }
    int j = 1;
    for (const ScreenLabel& label : file.content.labels) {
        buildTextLabel(j, label, screenColour);
        ++j;
    }
    m_table.MaxId = static_cast<int16_t>(i - 1);
    NumTextLabels = static_cast<int16_t>(j - 1);
    m_table.LocationCount = m_table.MaxId;

    LoadSettings();
    chooseProtocol(file.protocolKind);
    m_options.txt_OrlexIDDef = ScreenFile::defaultIdFile(file.protocolKind);
    if (hooks.cmd_OptionsOk_Click) {
        hooks.cmd_OptionsOk_Click();
    } else {
        applyOptions();
    }

    if (!recheck.adaptedAny()) {
        VSNChanged = false;
    }
    CurrentVarnicFile = FileName;
    ShowTitle();
    setPanelText(2, QStringLiteral("Locations : ") + QString::number(m_table.MaxId));
    m_engine->MsgPointer = 0;
    stopPolling();
}

// --- Saving ----------------------------------------------------------------------------------

bool frm_Main::SaveScreenFile()
{
    if (CurrentVarnicFile.isEmpty()) {
        return true;
    }
    ScreenFileContent content;
    content.screenColour = static_cast<int32_t>(backColor());
    for (int i = 1; i <= m_table.MaxId; ++i) {
        const QLineEdit* name = element(RAM_LOC_TEXT, i);
        const QLineEdit* value = element(RAM_LOC_VAL, i);
        // A deleted location keeps its index with hidden boxes; it is left out, so the saved
        // screen has no gaps.
        if (name == nullptr || value == nullptr || name->isHidden()) {
            continue;
        }
        const LocationRecord& r = m_table[i];
        content.locations.push_back({ScreenFile::recordTag(r, m_options.opt_Protocol), r, twipsTop(value),
            twipsLeft(value), twipsTop(name), twipsLeft(name)});
    }
    for (int j = 1; j <= NumTextLabels; ++j) {
        const QLabel* label = element(lbl_TextInfo, j);
        if (label == nullptr || label->isHidden()) {
            continue;
        }
        const QFont font = label->font();
        content.labels.push_back({label->text(), twipsTop(label), twipsLeft(label), font.family(),
            static_cast<float>(font.pointSizeF()), font.bold(), font.italic(), labelTextColour(label)});
    }
    const int error = ScreenFile::write(localPath(CurrentVarnicFile), content);
    if (error != 0) {
        m_prompts.message(ScreenFile::saveFailureMessage(error, CurrentVarnicFile), MsgButtons::Ok, MsgIcon::Critical,
            QStringLiteral("Error writing file"));
        return false;
    }
    return true;
}

bool frm_Main::M_filesave_Click(int Index)
{
    if (Index == 0 && !CurrentVarnicFile.isEmpty()) {
        // A failed save keeps the changed mark: the screen is not on disk.
        if (!SaveScreenFile()) {
            return false;
        }
        VSNChanged = false;
        ShowTitle();
        return true;
    }

    VsnCmnDlg.fileName =
        CurrentVarnicFile.isEmpty() ? ScreenFile::proposedSaveName(VsnCmnDlg.fileName) : CurrentVarnicFile;
    VsnCmnDlg.filter = kScreenFileFilter;
    VsnCmnDlg.flags = kOfnOverwritePrompt | kOfnHideReadOnly;
    VsnCmnDlg.defaultExt.clear(); // a name typed without an extension is saved as typed
    if (!m_fileDialogs.showSave(VsnCmnDlg)) {
        return false;
    }
    const QString path = VsnCmnDlg.fileName;
    VsnCmnDlg.initDir = path;
    const QString previous = CurrentVarnicFile;
    CurrentVarnicFile = path;
    if (!SaveScreenFile()) {
        // Nothing was written: the screen stays with the file it had.
        CurrentVarnicFile = previous;
        ShowTitle();
        return false;
    }
    LoadShortCuts(path);
    ShowTitle();

    if (m_project.find(path) == nullptr) {
        const MsgAnswer answer =
            m_prompts.message(QStringLiteral("Add file to project?"), MsgButtons::YesNo, MsgIcon::Question, kAppTitle);
        if (answer == MsgAnswer::Yes) {
            if (hooks.AddFileToProject) {
                hooks.AddFileToProject(QStringLiteral("vsn"), path);
            } else if (m_project.add(QStringLiteral("vsn"), path, fileNameOf(path)) == ProjectTree::AddResult::Added) {
                showProjectTree();
            }
            ProjectChanged = true;
        }
    }
    VSNChanged = false;
    ShowTitle();
    return true;
}

// --- New Screen, recent screens, open dialog -------------------------------------------------

bool frm_Main::offerToSaveScreen()
{
    if (!VSNChanged) {
        return true;
    }
    const MsgAnswer answer =
        m_prompts.message(kScreenChangedQuestion, MsgButtons::YesNo, MsgIcon::Exclamation, kAppTitle);
    // A save that fails or whose dialog is cancelled stops the caller: the changes stay.
    return answer != MsgAnswer::Yes || M_filesave_Click(0);
}

void frm_Main::M_NewScreen_Click()
{
    if (!offerToSaveScreen()) {
        return;
    }
    StopOrlexCommunication();
    UnloadObjects();
    LoadSettings();
    InitLocations();
    InitForm();
    m_log.CloseLogFile();
    VSNChanged = false;
    ShowTitle();
}

void frm_Main::LoadShortCuts(const QString& ActiveFileName)
{
    RecentList captions;
    for (int i = 0; i < kRecentEntries; ++i) {
        captions[static_cast<size_t>(i)] = M_fileHist[static_cast<size_t>(i)]->text();
    }
    const RecentList moved = RecentFiles::moveToTop(captions, ActiveFileName);
    for (int i = 0; i < kRecentEntries; ++i) {
        QAction* entry = M_fileHist[static_cast<size_t>(i)];
        entry->setText(moved[static_cast<size_t>(i)]);
        entry->setEnabled(RecentFiles::isEnabled(moved[static_cast<size_t>(i)]));
    }
}

void frm_Main::M_fileHist_Click(int Index)
{
    const QAction* entry = element(M_fileHist, Index);
    if (entry == nullptr || !RecentFiles::isEnabled(entry->text())) {
        return;
    }
    const QString path = entry->text();
    if (!offerToSaveScreen()) {
        return;
    }
    VSNChanged = false;
    OpenVarnicFileBuildScreen(path);
}

void frm_Main::M_fileopen_Click()
{
    if (!offerToSaveScreen()) {
        return;
    }
    static const QString kAnyScreen = QStringLiteral("*.vsn");
    VsnCmnDlg.cancelError = true;
    if (!CurrentVarnicFile.isEmpty()) {
        VsnCmnDlg.initDir = CurrentVarnicFile;
    }
    VsnCmnDlg.fileName = kAnyScreen;
    VsnCmnDlg.filter = kScreenFileFilter;
    VsnCmnDlg.flags = kOfnFileMustExist | kOfnHideReadOnly;
    VsnCmnDlg.defaultExt.clear();
    if (!m_fileDialogs.showOpen(VsnCmnDlg)) {
        return;
    }
    VsnCmnDlg.initDir = VsnCmnDlg.fileName;
    if (VsnCmnDlg.fileName != kAnyScreen) {
        OpenVarnicFileBuildScreen(VsnCmnDlg.fileName);
    }
}
