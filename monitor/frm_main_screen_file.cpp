// The main window's screen files: opening a screen file and building the screen from it,
// saving, New Screen, tearing the screen down, and the recent-screens menu with the open
// dialog. The file format itself is ScreenFile (core); the boxes and labels are built into and
// saved from the screen model, screenLayout(), and the widgets follow the model through syncScreen().

#include "locations/frm_options.h"
#include "locations/symbol_tables.h"
#include "model/options.h"
#include "monitor/address_recheck.h"
#include "monitor/display_rate_texts.h"
#include "monitor/frm_main.h"
#include "monitor/recent_files.h"
#include "monitor/screen_file.h"
#include "platform/make_control.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/serial_line.h"
#include "platform/settings_store.h"
#include "platform/timer.h"
#include "protocol/comm_log.h"
#include "protocol/poll_engine.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

#include <memory>

namespace {

constexpr double kLargestFontSize = 1638;

// Removes every element but the template. At once, not deferred: the next screen reuses the
// names.
template <typename T> void removeAllButTemplate(std::vector<T*>& controls)
{
    while (controls.size() > 1) {
        std::unique_ptr<T> control(controls.back());
        controls.pop_back();
    }
}

// The look-ups of the loaded memory map or NEC list, for the address re-check.
SymbolLookups lookupsOf(const SymbolTables& symbols)
{
    SymbolLookups lookups;
    lookups.GetOmbryLstByteAddress = [&symbols](const QString& name, int32_t storageType) {
        return symbols.GetOmbryLstByteAddress(name, storageType);
    };
    lookups.GetNECLstByteAddress = [&symbols](const QString& name) { return symbols.GetNECLstByteAddress(name); };
    lookups.GetNECLstBitAddress = [&symbols](const QString& name) {
        const NECBitAddress bit = symbols.GetNECLstBitAddress(name);
        return SymbolLookups::BitAddress{bit.address, bit.BitAddress};
    };
    return lookups;
}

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

void frm_Main::buildLocation(int i, const ScreenLocation& location)
{
    LocationRecord& r = m_table[i];
    r = location.record;

    LocationBoxes& boxes = m_layout->createLocation(i);
    boxes.value.left = location.valueLeft;
    boxes.value.top = location.valueTop;
    boxes.value.text = ScreenFile::valuePlaceholder(i);
    boxes.value.visible = true;
    boxes.name.left = location.nameLeft;
    boxes.name.top = location.nameTop;
    boxes.name.text = r.Alias;
    boxes.name.toolTip = r.ActualVariable;
    boxes.name.visible = true;
    boxes.name.italic = r.ScanControl != 0;
    if (location.tag != u'L' && (r.NumReg > 1 || r.CoveredByPrevious)) {
        boxes.value.backColour = kRegisterGroupColour;
        boxes.name.backColour = kRegisterGroupColour;
    }
    m_layout->placeScanBoxBesideName(i);
    boxes.check.visible = m_options.ScanningBox != 0;
    boxes.check.checked = (r.ScanControl & kScanDisabled) == 0;
}

void frm_Main::buildTextLabel(const ScreenLabel& source)
{
    TextLabel& label = m_layout->createLabel();
    label.caption = source.caption;
    label.left = source.left;
    label.top = source.top;
    // Qt takes any font name; an empty one is replaced by the system font. A size outside what
    // a font can have keeps the template's, so a damaged file cannot hang the renderer.
    label.font.name = source.fontName.trimmed().isEmpty() ? QStringLiteral("System") : source.fontName;
    if (source.fontSize > 0 && source.fontSize <= kLargestFontSize) {
        label.font.size = source.fontSize;
    }
    label.font.bold = source.bold;
    label.font.italic = source.italic;
    label.textColour = source.textColour;
    label.visible = true;
}

void frm_Main::UnloadObjects()
{
    // Readings kept for the boxes go with them.
    for (size_t i = 1; i < RAM_LOC_VAL.size(); ++i) {
        m_display->forget(static_cast<int>(i));
    }
    removeAllButTemplate(RAM_LOC_TEXT);
    removeAllButTemplate(RAM_LOC_VAL);
    removeAllButTemplate(RAM_LOC_CHECK);
    removeAllButTemplate(lbl_TextInfo);
    m_layout->unloadObjects(); // MaxId, LocationCount and NumTextLabels become 0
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

void frm_Main::OpenVarnicFileBuildScreen(const QString& FileName)
{
    // An open writes the settings store once at most, whatever it stores on the way.
    const SettingsBatch batch(m_settings);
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

    // The screen colour first: the labels take it as their background.
    setBackColor(static_cast<uint32_t>(file.content.screenColour));
    AddressRecheck recheck(MicroType, lookupsOf(*m_symbols), [this](const QString& question) {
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
    for (const ScreenLabel& label : file.content.labels) {
        buildTextLabel(label);
    }
    m_table.MaxId = static_cast<int16_t>(i - 1);
    m_table.LocationCount = m_table.MaxId;
    buildScreenWidgets();

    LoadSettings();
    m_optionsWindow->chooseProtocol(file.protocolKind);
    m_options.txt_OrlexIDDef = ScreenFile::defaultIdFile(file.protocolKind);
    m_optionsWindow->cmd_OptionsOk_Click();

    if (!recheck.adaptedAny()) {
        VSNChanged = false;
    }
    CurrentVarnicFile = FileName;
    ShowTitle();
    setPanelText(2, QStringLiteral("Locations : ") + QString::number(m_table.MaxId));
    m_engine->MsgPointer = 0;
    stopPolling();
}

void frm_Main::buildScreenWidgets()
{
    // A box shown on a visible screen looks for the widget under the mouse pointer, which on X
    // is a round trip to the display server for every box. Boxes shown while the screen is
    // hidden appear with it at once; nothing is painted in between, and the keyboard focus
    // goes back where it was.
    const bool shown = m_screen->isVisible();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    if (shown) {
        m_screen->hide();
    }
    syncScreen();
    if (shown) {
        m_screen->show();
        if (focus != nullptr && focus->isVisible()) {
            focus->setFocus();
        }
    }
}

// --- Saving ----------------------------------------------------------------------------------

bool frm_Main::SaveScreenFile()
{
    if (CurrentVarnicFile.isEmpty()) {
        return true;
    }
    ScreenFileContent content;
    content.screenColour = static_cast<int32_t>(backColor());
    // A control is hidden while the mouse drags it (a save may come from the keyboard then):
    // it is still on the screen.
    const std::optional<ScreenLayout::ControlRef> dragged = m_layout->dragged();
    const auto onScreen = [&dragged](const BoxGeometry& box, ScreenLayout::ControlKind kind, int index) {
        return box.visible || dragged == ScreenLayout::ControlRef{kind, index};
    };
    for (int i = 1; i <= m_table.MaxId; ++i) {
        const LocationBoxes& boxes = m_layout->location(i);
        // A deleted location keeps its index with hidden boxes; it is left out, so the saved
        // screen has no gaps.
        if (!boxes.created || !onScreen(boxes.name, ScreenLayout::ControlKind::NameBox, i)) {
            continue;
        }
        const LocationRecord& r = m_table[i];
        content.locations.push_back({ScreenFile::recordTag(r, m_options.opt_Protocol), r, boxes.value.top,
            boxes.value.left, boxes.name.top, boxes.name.left});
    }
    for (int j = 1; j <= m_layout->NumTextLabels(); ++j) {
        const TextLabel& label = m_layout->label(j);
        if (!onScreen(label, ScreenLayout::ControlKind::TextLabel, j)) {
            continue;
        }
        content.labels.push_back({label.caption, label.top, label.left, label.font.name,
            static_cast<float>(label.font.size), label.font.bold, label.font.italic, label.textColour});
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
    VsnCmnDlg.flags = kDlgOverwritePrompt | kDlgHideReadOnly;
    // A name typed without an extension is a screen file all the same: it gets ".vsn", so it
    // opens as a screen and the project takes it.
    VsnCmnDlg.defaultExt = kScreenExtension;
    if (!m_fileDialogs.showSave(VsnCmnDlg)) {
        return false;
    }
    const QString path = ScreenFile::withScreenExtension(VsnCmnDlg.fileName);
    VsnCmnDlg.fileName = path;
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

    if (m_project->node(path) == nullptr) {
        const MsgAnswer answer =
            m_prompts.message(QStringLiteral("Add file to project?"), MsgButtons::YesNo, MsgIcon::Question, kAppTitle);
        // A refused add has shown its box and changed nothing.
        if (answer == MsgAnswer::Yes && AddFileToProject(kScreenCategory, path)) {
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
    return offerToSaveChangedScreen(m_prompts, VSNChanged, [this] { return M_filesave_Click(0); });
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
    moveToTopOfRecentMenu(M_fileHist, ActiveFileName);
}

void frm_Main::moveToTopOfRecentMenu(const std::vector<QAction*>& entries, const QString& path)
{
    RecentList captions;
    for (int i = 0; i < kRecentEntries; ++i) {
        captions[static_cast<size_t>(i)] = entries[static_cast<size_t>(i)]->text();
    }
    const RecentList moved = RecentFiles::moveToTop(captions, path);
    for (int i = 0; i < kRecentEntries; ++i) {
        QAction* entry = entries[static_cast<size_t>(i)];
        entry->setText(moved[static_cast<size_t>(i)]);
        entry->setEnabled(RecentFiles::isEnabled(moved[static_cast<size_t>(i)]));
    }
}

void frm_Main::M_fileHist_Click(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(M_fileHist.size())) {
        return;
    }
    const QString path = M_fileHist[static_cast<size_t>(Index)]->text();
    if (!RecentFiles::isEnabled(path)) {
        return;
    }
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
    VsnCmnDlg.flags = kDlgFileMustExist | kDlgHideReadOnly;
    VsnCmnDlg.defaultExt.clear();
    if (!m_fileDialogs.showOpen(VsnCmnDlg)) {
        return;
    }
    VsnCmnDlg.initDir = VsnCmnDlg.fileName;
    if (VsnCmnDlg.fileName != kAnyScreen) {
        OpenVarnicFileBuildScreen(VsnCmnDlg.fileName);
    }
}
