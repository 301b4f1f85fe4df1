#include "monitor/frm_main.h"

#include "locations/frm_multiple_reg.h"
#include "locations/frm_options.h"
#include "locations/frm_settings.h"
#include "locations/frm_write_bit_value.h"
#include "locations/frm_write_value.h"
#include "locations/id_description_file.h"
#include "locations/options_apply.h"
#include "locations/symbol_tables.h"
#include "model/options.h"
#include "model/setting_keys.h"
#include "model/stored_options.h"
#include "model/twips.h"
#include "monitor/display_rate_texts.h"
#include "monitor/frm_main_project_link.h"
#include "monitor/location_dialog_link.h"
#include "monitor/location_panel.h"
#include "monitor/recent_files.h"
#include "monitor/screen_geometry.h"
#include "monitor/value_write.h"
#include "platform/conversions.h"
#include "platform/make_control.h"
#include "platform/prompts.h"
#include "platform/serial_line.h"
#include "platform/settings_store.h"
#include "platform/timer.h"
#include "protocol/comm_log.h"
#include "protocol/modbus_driver.h"
#include "protocol/poll_engine.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRubberBand>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Design layout of the client area, in twips.
constexpr int kToolbarHeight = 870;
constexpr int kStatusBarHeight = 315;
constexpr int kProjectTop = 840;
constexpr int kProjectWidth = 2685;
constexpr int kTreeLeft = 120;
constexpr int kTreeTop = 480;
constexpr int kTreeWidth = 2415;

constexpr int kPanelCount = 6;
constexpr int kLocationPanel = 5;
constexpr int kConnectionPanel = 6;

// The display's key of a status-bar panel; a value box's key is its index.
constexpr int kFirstPanelKey = kLocationTableSize;
constexpr int panelKey(int panel)
{
    return kFirstPanelKey + panel;
}
const std::array<const char*, kPanelCount> kPanelToolTips{"Communication Parameters", "Number of locations on screen.",
    "Activated Protocol", "Communication Status", "Location which is read", "Remote Connection"};

// A box's background: the system's window colour or a colour of its own.
void setBoxColour(QWidget* widget, int32_t colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colorFromBgr(static_cast<uint32_t>(colour)));
    widget->setPalette(palette);
}

QFont fontOf(const FontChoice& choice)
{
    QFont font(choice.name);
    font.setPointSizeF(choice.size);
    font.setBold(choice.bold);
    font.setItalic(choice.italic);
    return font;
}

// The mouse button and modifier arguments of the screen's handlers.
int buttonArgument(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return kLeftButton;
    case Qt::RightButton:
        return kRightButton;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int shiftArgument(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
        (modifiers & Qt::AltModifier ? 4 : 0);
}

const char* const kControlKindProperty = "screenControlKind";
const char* const kControlIndexProperty = "screenControlIndex";

// Element `index` of a control array, made by `make` (and the array grown) when missing.
template <typename T, typename Make> T* ensureElement(std::vector<T*>& controls, int index, Make make)
{
    const auto at = static_cast<size_t>(index);
    if (controls.size() <= at) {
        controls.resize(at + 1, nullptr);
    }
    if (controls[at] == nullptr) {
        controls[at] = make();
    }
    return controls[at];
}

// "True" and "False" as stored; a number counts as True unless it is 0. Any other text keeps
// the default.
bool storedBoolean(const SettingsStore& settings, const SettingKey& key)
{
    const QString text = key.read(settings).trimmed();
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    if (isNumber) {
        return number != 0;
    }
    return key.defaultValue == QStringLiteral("True");
}

// Element `index` of a control array, or nothing outside it.
template <typename T> T* element(const std::vector<T*>& controls, int index)
{
    return index >= 0 && static_cast<size_t>(index) < controls.size() ? controls[static_cast<size_t>(index)] : nullptr;
}

const QString kWriteError = QStringLiteral("Write Error");

} // namespace

// The main window's side of applying the options and of loading the memory map and the ID
// description file: MicroType, the screen, the project's first files and the Options window's
// microprocessor choice.
class frm_Main::OptionsLink : public OptionsApplyView, public SymbolTablesView, public IdDescriptionView
{
public:
    explicit OptionsLink(frm_Main& main)
        : m_main(main)
    {}

    int16_t MicroType() const override { return m_main.MicroType; }
    void setMicroType(int16_t microType) override { m_main.MicroType = microType; }
    int16_t MaxId() const override { return m_main.m_table.MaxId; }
    int16_t NumTextLabels() const override { return m_main.screenLayout().NumTextLabels(); }
    void InitForm() override { m_main.InitForm(); }
    void InitLocations() override { m_main.InitLocations(); }
    QString firstProjectFile(const QString& categoryKey) const override
    {
        return m_main.m_project->firstFile(categoryKey);
    }
    void showScanCheckBoxes(bool shown) override
    {
        // Only the locations on the screen: a deleted location keeps its check box hidden.
        ScreenLayout& layout = m_main.screenLayout();
        for (int i = 1; i <= m_main.m_table.MaxId; ++i) {
            LocationBoxes& boxes = layout.location(i);
            if (boxes.created && boxes.name.visible) {
                boxes.check.visible = shown;
            }
        }
        m_main.syncScreen();
    }
    void chooseMicroSelect(int member) override { m_main.m_optionsWindow->chooseMicroSelect(member); }
    void setMicroChoiceLocked(bool locked) override { m_main.m_optionsWindow->setMicroChoiceLocked(locked); }
    void setRefreshScreenEnabled(bool enabled) override
    {
        // Toolbar button 6 follows the loaded map; the toolbar is made after the symbol tables.
        if (m_main.Toolbar1 == nullptr) {
            return;
        }
        const QString key = toolbarButtons()[kButtonRefreshScreen - 1].key;
        if (QAction* refresh = m_main.Toolbar1->findChild<QAction*>(key)) {
            refresh->setEnabled(enabled);
        }
    }
    // The location dialog shows the revision once it is loaded; until then it takes the
    // revision from the file when it opens.
    void setFrame9Caption(const QString& caption) override
    {
        if (m_main.m_frmSettings) {
            m_main.m_frmSettings->setFrame9Caption(caption);
        }
    }
    void optionsApplied() override { m_main.applyMenuStates(MenuMoment::OptionsApplied); }

private:
    frm_Main& m_main;
};

frm_Main::frm_Main(const Services& services, QWidget* parent)
    : QMainWindow(parent)
    , Comm(services.Comm)
    , Comm_Timer(services.Comm_Timer)
    , tmr_noresponse(services.tmr_noresponse)
    , tmr_MsgTimeout(services.tmr_MsgTimeout)
    , VsnCmnDlg(services.dialogs.VsnCmnDlg)
    , PrjCmnDlg(services.dialogs.PrjCmnDlg)
    , GrpCmnDlg(services.dialogs.GrpCmnDlg)
    , MssCmnDlg(services.dialogs.MssCmnDlg)
    , cmndlgPrintToFile(services.dialogs.cmndlgPrintToFile)
    , CommonDialog(services.dialogs.CommonDialog)
    , ParCmnDlg(services.dialogs.ParCmnDlg)
    , m_settings(services.settings)
    , m_prompts(services.prompts)
    , m_fileDialogs(services.fileDialogs)
    , m_clock(services.clock)
    , m_launcher(services.launcher)
    , m_printing(services.printing)
    , m_options(services.options)
    , m_log(services.log)
    , m_table(services.table)
    , m_dialogs(services.dialogs)
    , m_projectLink(std::make_unique<ProjectLink>(*this))
    , m_optionsLink(std::make_unique<OptionsLink>(*this))
    , m_display(std::make_unique<DisplayRateTexts>(
          services.clock, services.tmr_DisplayRate, [this](int key, const QString& text) { showText(key, text); },
          [this](int key) { return textOnScreen(key); }))
{
    setObjectName(QStringLiteral("frm_Main"));
    createScreen();
    createTemplates();
    createToolbar();
    createStatusBar();
    createProjectWindow();
    createMenus();
    m_locationLink = std::make_unique<LocationDialogLink>(*this);
}

frm_Main::~frm_Main() = default;

frm_Main::Views frm_Main::views()
{
    return {*this, *this, *this, *m_optionsLink, *m_optionsLink, *m_optionsLink, *m_projectLink};
}

void frm_Main::attach(const Parts& parts)
{
    m_engine = &parts.engine;
    m_symbols = &parts.symbols;
    m_idFile = &parts.idFile;
    m_optionsApply = &parts.optionsApply;
    m_project = &parts.project;
    m_layout = &parts.layout;
    m_toolbar = &parts.toolbar;
    m_tools = &parts.tools;
    m_optionsWindow = new frm_Options(*m_optionsApply, m_prompts, m_fileDialogs, CommonDialog, this);
    m_project->setTreeView(m_projectLink.get());
    syncLabel(0);
}

// --- Construction ------------------------------------------------------------------------

void frm_Main::createScreen()
{
    // The client area: the toolbar stands across its top, the project window at its left edge
    // and the boxes wherever the screen puts them; the status bar is below it.
    m_screen = makeControl<QWidget>(this, QStringLiteral("screen"));
    m_screen->setAutoFillBackground(true);
    setCentralWidget(m_screen);
    m_screen->installEventFilter(this);
    m_screen->setContextMenuPolicy(Qt::PreventContextMenu);
    m_dragOutline = new QRubberBand(QRubberBand::Rectangle, m_screen);
    m_dragOutline->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label1 = makeControl<QLabel>(m_screen, QStringLiteral("Label1"), QStringLiteral("v2. Modbus Edition"));
    Label1->adjustSize();
}

void frm_Main::createTemplates()
{
    const LocationBoxes boxes = ScreenLayout::templateBoxes();
    const TextLabel text = ScreenLayout::templateLabel();
    auto* name = makeControl<QLineEdit>(m_screen, indexedName(QStringLiteral("RAM_LOC_TEXT"), 0));
    setTwipsGeometry(name, boxes.name);
    name->setText(boxes.name.text);
    auto* value = makeControl<QLineEdit>(m_screen, indexedName(QStringLiteral("RAM_LOC_VAL"), 0));
    setTwipsGeometry(value, boxes.value);
    value->setText(boxes.value.text);
    QFont valueFont = value->font();
    valueFont.setPointSizeF(boxes.value.fontSize);
    value->setFont(valueFont);
    auto* check = makeControl<QCheckBox>(m_screen, indexedName(QStringLiteral("RAM_LOC_CHECK"), 0));
    setTwipsGeometry(check, boxes.check);
    auto* label = makeControl<QLabel>(m_screen, indexedName(QStringLiteral("lbl_TextInfo"), 0));
    RAM_LOC_TEXT = {name};
    RAM_LOC_VAL = {value};
    RAM_LOC_CHECK = {check};
    lbl_TextInfo = {label};
}

void frm_Main::createToolbar()
{
    static const std::array<QStyle::StandardPixmap, 6> icons{QStyle::SP_FileDialogNewFolder, QStyle::SP_MediaPlay,
        QStyle::SP_MediaStop, QStyle::SP_FileDialogDetailedView, QStyle::SP_DirIcon, QStyle::SP_BrowserReload};
    Toolbar1 = makeControl<QToolBar>(m_screen, QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    // The toolbar and the project window keep the system's colours on any screen colour.
    Toolbar1->setPalette(QApplication::palette(Toolbar1));
    Toolbar1->setAutoFillBackground(true);
    Toolbar1->setGeometry(0, 0, width(), twipsToPixels(kToolbarHeight));
    for (const ToolbarButton& b : toolbarButtons()) {
        QAction* action = Toolbar1->addAction(style()->standardIcon(icons[static_cast<size_t>(b.index - 1)]),
            b.description.isEmpty() ? b.key : b.description);
        action->setObjectName(b.key);
        action->setToolTip(b.toolTip);
        const int index = b.index;
        connect(action, &QAction::triggered, this, [this, index] { Toolbar1_ButtonClick(index); });
    }
}

void frm_Main::createStatusBar()
{
    StatusBar1 = makeControl<QStatusBar>(this, QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(twipsToPixels(kStatusBarHeight));
    setStatusBar(StatusBar1);
    for (int i = 1; i <= kPanelCount; ++i) {
        const QString name = indexedName(QStringLiteral("Panels"), i);
        QLabel* panel = nullptr;
        if (i == kLocationPanel) {
            // Panel 5 names the location of every request: it takes the room the others leave.
            m_locationPanel = new LocationPanel(name, StatusBar1);
            StatusBar1->addWidget(m_locationPanel, 1);
            panel = m_locationPanel->label();
        } else {
            panel = makeControl<QLabel>(StatusBar1, name);
            StatusBar1->addWidget(panel, 0);
        }
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // A panel's text never holds the window wider: a narrow window cuts it.
        panel->setMinimumWidth(1);
        panel->setToolTip(QString::fromLatin1(kPanelToolTips[static_cast<size_t>(i - 1)]));
        m_panels.push_back(panel);
    }
}

void frm_Main::createProjectWindow()
{
    sstProject = makeControl<QTabWidget>(m_screen, QStringLiteral("sstProject"));
    sstProject->setPalette(QApplication::palette(sstProject));
    sstProject->setAutoFillBackground(true);
    sstProject->move(0, twipsToPixels(kProjectTop));
    sstProject->resize(twipsToPixels(kProjectWidth), sstProject->height());
    auto* page = new QWidget;
    sstProject->addTab(page, QStringLiteral("Project"));
    trvProject = makeControl<QTreeWidget>(page, QStringLiteral("trvProject"));
    trvProject->setHeaderHidden(true);
    trvProject->setColumnCount(1);
    connectProjectWindow();
}

QMenu* frm_Main::addMenu(const QString& name, const QString& caption)
{
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    m_menus.insert(name, menu->menuAction());
    return menu;
}

QAction* frm_Main::addMenuEntry(QMenu* menu, const QString& name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    m_menus.insert(name, action);
    return action;
}

void frm_Main::createMenus()
{
    // The menu bar in display order, one line per entry. The handlers are connected where
    // they are built (connectMenuEntries for the Tools, Help and print entries).
    M_file = addMenu(QStringLiteral("M_file"), QStringLiteral("&File"));
    createFileMenuEntries();
    mnuPrint = addMenuEntry(M_file, QStringLiteral("mnuPrint"), QStringLiteral("Print Screen"));
    mnuPrintToFile = addMenuEntry(M_file, QStringLiteral("mnuPrintToFile"), QStringLiteral("Export to DOC"));
    M_file->addSeparator();
    M_options = addMenuEntry(M_file, QStringLiteral("M_options"), QStringLiteral("Options"));
    connect(M_options, &QAction::triggered, this, &frm_Main::M_options_Click);
    M_file->addSeparator();
    for (int i = 0; i < SettingKeys::kHistoryEntries; ++i) {
        QAction* entry = addMenuEntry(M_file, indexedName(QStringLiteral("M_fileHist"), i), SettingKeys::kFree);
        entry->setEnabled(false);
        connect(entry, &QAction::triggered, this, [this, i] { M_fileHist_Click(i); });
        M_fileHist.push_back(entry);
    }
    M_file->addSeparator();
    for (int i = 0; i < SettingKeys::kHistoryEntries; ++i) {
        QAction* entry = addMenuEntry(M_file, indexedName(QStringLiteral("M_fileHistPrj"), i), SettingKeys::kFree);
        entry->setEnabled(false);
        M_fileHistPrj.push_back(entry);
    }
    M_file->addSeparator();
    M_exit = addMenuEntry(M_file, QStringLiteral("M_exit"), QStringLiteral("E&xit"));
    connect(M_exit, &QAction::triggered, this, [this] { M_exit_Click(); });

    M_Tools = addMenu(QStringLiteral("M_Tools"), QStringLiteral("&Tools"));
    M_Graphics = addMenuEntry(M_Tools, QStringLiteral("M_Graphics"), QStringLiteral("Graphics"));
    M_ControlPanel = addMenuEntry(M_Tools, QStringLiteral("M_ControlPanel"), QStringLiteral("Control Panel"));
    mnuScanSlaves = addMenuEntry(M_Tools, QStringLiteral("mnuScanSlaves"), QStringLiteral("Scan Slaves"));
    mnuWPConversion = addMenuEntry(M_Tools, QStringLiteral("mnuWPConversion"), QStringLiteral("WP conversion"));
    mnuSniffer = addMenuEntry(M_Tools, QStringLiteral("mnuSniffer"), QStringLiteral("Sniffer"));
    mnuCfgCheck = addMenuEntry(M_Tools, QStringLiteral("mnuCfgCheck"), QStringLiteral("Configuration Check"));
    M_Tools->addSeparator();
    mnuLoadParameters = addMenuEntry(M_Tools, QStringLiteral("mnuLoadParameters"), QStringLiteral("Load Parameters"));
    mnuGenParaFile = addMenuEntry(M_Tools, QStringLiteral("mnuGenParaFile"), QStringLiteral("Gen Parameter File"));
    M_Tools->addSeparator();
    M_EE_DOWN = addMenuEntry(M_Tools, QStringLiteral("M_EE_DOWN"), QStringLiteral("EEPROM Download"));
    M_EEPROM = addMenuEntry(M_Tools, QStringLiteral("M_EEPROM"), QStringLiteral("E\u00B2PROM Programmer"));
    M_errgen = addMenuEntry(M_Tools, QStringLiteral("M_errgen"), QStringLiteral("Error Generator"));

    mnuProject = addMenu(QStringLiteral("mnuProject"), QStringLiteral("&Project"));
    createProjectMenu();
    mnuProject->addSeparator();
    mnuRefresh = addMenuEntry(mnuProject, QStringLiteral("mnuRefresh"), QStringLiteral("Refresh Memory Layout"));
    mnuProject->addSeparator();
    mnuViewProjectWindow =
        addMenuEntry(mnuProject, QStringLiteral("mnuViewProjectWindow"), QStringLiteral("View Project Window"));
    mnuViewProjectWindow->setCheckable(true);
    mnuViewProjectWindow->setChecked(true);
    connect(mnuViewProjectWindow, &QAction::triggered, this, &frm_Main::showProjectWindow);

    M_Help = addMenu(QStringLiteral("M_Help"), QStringLiteral("&Help"));
    M_HelpTopics = addMenuEntry(M_Help, QStringLiteral("M_HelpTopics"), QStringLiteral("Help Topics"));
    M_HelpTopics->setShortcut(QKeySequence(Qt::Key_F1));
    M_About = addMenuEntry(M_Help, QStringLiteral("M_About"), QStringLiteral("About Varnic for Windows"));

    connectMenuEntries();
}

// --- Start-up ----------------------------------------------------------------------------

void frm_Main::Form_Load()
{
    // Start-up writes the settings store once at most.
    const SettingsBatch batch(m_settings);
    LoadSettings();
    InitNewProjectTree();
    m_optionsWindow->cmd_OptionsOk_Click();
    InitLocations();
    VSNChanged = false;
    InitForm();
    m_log.CloseLogFile();
    restorePlacement();

    for (int i = 0; i < SettingKeys::kHistoryEntries; ++i) {
        const QString caption = SettingKeys::FileHistory(i).read(m_settings);
        M_fileHist[static_cast<size_t>(i)]->setText(caption);
        M_fileHist[static_cast<size_t>(i)]->setEnabled(caption != SettingKeys::kFree);
    }
    for (int i = 0; i < SettingKeys::kHistoryEntries; ++i) {
        const QString caption = SettingKeys::FileHistoryPrj(i).read(m_settings);
        M_fileHistPrj[static_cast<size_t>(i)]->setText(caption);
        M_fileHistPrj[static_cast<size_t>(i)]->setEnabled(caption != SettingKeys::kFree);
    }

    m_dialogs.restoreStartFolders(m_settings);

    const bool projectWindow = storedBoolean(m_settings, SettingKeys::ProjectWindow);
    mnuViewProjectWindow->setChecked(projectWindow);
    showProjectWindow(projectWindow);
}

void frm_Main::LoadSettings()
{
    MicroType = loadStoredOptions(m_settings, m_options);
    m_optionsWindow->loadControls();
}

void frm_Main::M_options_Click()
{
    // The window shows the live options as they are, edits of an earlier display included;
    // only the port option is chosen again from the number. A number below 1 (or none) has no
    // option of its own: it takes the free "COM" option, so the user sees it and can correct it.
    const double n = leadingNumber(m_options.ComPortNumber);
    if (n > 4 || n < 1) {
        m_options.opt_CommPort = 4;
    } else {
        m_options.opt_CommPort = static_cast<int>(roundHalfEven(n)) - 1;
    }
    m_optionsWindow->open();
}

void frm_Main::InitForm()
{
    setBackColor(static_cast<uint32_t>(kDefaultScreenColour));
    setPanelText(2, QStringLiteral("Locations : ") + QString::number(m_table.MaxId));
    setPanelText(4, QStringLiteral("Communication Stopped"));
    // The location last read belongs to the screen that is gone.
    setPanelText(5, QString());
    applyMenuStates(MenuMoment::FormInitialised);
    CurrentVarnicFile.clear();
    ShowTitle();
}

void frm_Main::InitNewProjectTree()
{
    m_project->InitNewProjectTree();
}

void frm_Main::InitLocations()
{
    m_table.InitLocations(m_settings);
}

void frm_Main::ShowTitle()
{
    setWindowTitle(RecentFiles::title(CurrentVarnicFile, VSNChanged));
}

void frm_Main::restorePlacement()
{
    // Applied as stored, without a test against the screen.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) {
        return;
    }
    // The window manager draws the frame around the window, and before the window is shown
    // its size is not known: the stored size is the window's own, so it comes back exactly.
    move(twipsToPixels(leadingNumber(SettingKeys::Left.read(m_settings))),
        twipsToPixels(leadingNumber(SettingKeys::Top.read(m_settings))));
    resize(twipsToPixels(leadingNumber(SettingKeys::Width.read(m_settings))),
        twipsToPixels(leadingNumber(SettingKeys::Height.read(m_settings))));
}

void frm_Main::setBackColor(uint32_t bgr)
{
    m_layout->setScreenColour(static_cast<int32_t>(bgr));
    QPalette palette = m_screen->palette();
    palette.setColor(QPalette::Window, colorFromBgr(bgr));
    m_screen->setPalette(palette);
}

// --- Resize --------------------------------------------------------------------------------

void frm_Main::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frm_Main::Form_Resize()
{
    const QRect outer = frameGeometry();
    const int outerWidth = pixelsToTwips(outer.width());
    const int outerHeight = pixelsToTwips(outer.height());
    // The inner height is the client area with the status bar, below the menu bar.
    const int menuHeight = menuBar()->isHidden() ? 0 : menuBar()->height();
    const int innerHeight = pixelsToTwips(height() - menuHeight);

    const int treeHeight = std::max(0, outerHeight - 2565);
    const int tabHeight = std::max(0, innerHeight - pixelsToTwips(StatusBar1->height()) - kProjectTop);
    sstProject->resize(sstProject->width(), twipsToPixels(tabHeight));
    // The tree stands at its design place inside the tab control, whatever the tab row takes.
    QWidget* page = trvProject->parentWidget();
    const QPoint treeAt = page->mapFrom(sstProject, QPoint(twipsToPixels(kTreeLeft), twipsToPixels(kTreeTop)));
    trvProject->setGeometry(treeAt.x(), treeAt.y(), twipsToPixels(kTreeWidth), twipsToPixels(treeHeight));
    Label1->move(twipsToPixels(outerWidth - 1800), twipsToPixels(outerHeight - 1500));
    Toolbar1->resize(m_screen->width(), Toolbar1->height());
}

// --- Project window ------------------------------------------------------------------------

void frm_Main::mnuViewProjectWindow_Click()
{
    mnuViewProjectWindow->trigger();
}

void frm_Main::showProjectWindow(bool visible)
{
    trvProject->setVisible(visible);
    sstProject->setVisible(visible);
}

// --- Toolbar -----------------------------------------------------------------------------

void frm_Main::Toolbar1_ButtonClick(int index)
{
    m_toolbar->Toolbar1_ButtonClick(index);
    syncScreen();
}

void frm_Main::startCommunication()
{
    m_engine->Start();
}

void frm_Main::stopCommunication()
{
    m_engine->Stop();
}

std::optional<QString> frm_Main::projectMemoryMap() const
{
    const QString map = m_project->firstFile(kMemoryMapCategory);
    if (map.isEmpty()) {
        return std::nullopt;
    }
    return map;
}

void frm_Main::LoadClass7(const QString& path)
{
    m_symbols->LoadClass7(path);
}

void frm_Main::StopOrlexCommunication()
{
    m_engine->StopOrlexCommunication();
}

// --- Location dialog -------------------------------------------------------------------------

frm_Settings& frm_Main::frmSettings()
{
    if (!m_frmSettings) {
        m_frmSettings = std::make_unique<frm_Settings>(
            frm_Settings::Services{m_table, m_options, m_prompts, *m_locationLink, *m_symbols, *m_idFile}, this);
    }
    return *m_frmSettings;
}

void frm_Main::RAM_LOC_TEXT_DblClick(int16_t Index)
{
    frmSettings().RAM_LOC_TEXT_DblClick(Index);
}

// --- Value write from the screen -----------------------------------------------------------

void frm_Main::showModal(QDialog& dialog)
{
    dialog.exec();
}

void frm_Main::RAM_LOC_VAL_DblClick(int Index)
{
    PollEngine& e = *m_engine;
    // The prompt's modal loop keeps delivering events: one write at a time.
    if (!e.CommActive || m_writing || Index < 1 || !LocationTable::validIndex(Index)) {
        return;
    }
    m_writing = true;
    // No poll is sent while the user answers; the reply watchdog keeps guarding the request
    // that is still outstanding.
    Comm_Timer.setEnabled(false);
    tmr_MsgTimeout.setEnabled(false);
    const auto index = static_cast<int16_t>(Index);
    if (m_table[Index].StorageType == kStorageBit) {
        writeBitFromScreen(index);
    } else {
        writeValueFromScreen(index);
    }
    // Each write starts with fresh register rows.
    delete m_multipleReg;
    // The watchdog stops communication when the port vanished while the prompt was open:
    // polling then stays stopped.
    if (e.CommActive) {
        Comm_Timer.setEnabled(true);
        tmr_noresponse.setEnabled(true);
    }
    m_writing = false;
}

void frm_Main::writeBitFromScreen(int16_t Index)
{
    const LocationRecord& location = m_table[Index];
    if (m_writeBitValue == nullptr) {
        m_writeBitValue = new frm_WriteBitValue(this);
    }
    frm_WriteBitValue& prompt = *m_writeBitValue;
    prompt.setWindowTitle(QStringLiteral("Write : ") + location.Alias + QStringLiteral(" [") + location.Address.text() +
        u':' + QString::number(location.BitAddress) + u']');
    prompt.txt_WriteValue->clear();
    showModal(prompt);
    if (m_writeBitValue == nullptr) {
        return;
    }
    const QString answer = prompt.unloadRequested() ? QString() : prompt.txt_WriteValue->text();
    if (prompt.unloadRequested()) {
        delete m_writeBitValue;
    }
    if (answer.isEmpty() || !m_engine->CommActive) {
        return;
    }
    // A bit is one value whatever the value prompt chose last: under Modbus function 6.
    ValueWrite(*m_engine).writeValue(Index, bitWriteText(location, answer == QStringLiteral("TRUE")));
}

void frm_Main::writeValueFromScreen(int16_t Index)
{
    const LocationRecord& location = m_table[Index];
    if (m_writeValue == nullptr) {
        m_writeValue = new frm_WriteValue(this);
    }
    frm_WriteValue& prompt = *m_writeValue;
    prompt.showRegisters = [this, Index](double NumReg_frm) { showRegisterPrompt(Index, NumReg_frm); };
    m_registerCountRefused = false;
    prompt.setWindowTitle(
        QStringLiteral("Write value to : ") + location.Alias + QStringLiteral(" [") + location.Address.text() + u']');
    const QString shown = valueText(Index);
    prompt.txt_WriteValue->setText(shown == QStringLiteral("can not read") ? QString() : shown);
    prompt.Representation = static_cast<uint8_t>(std::clamp(location.Representation, 0, 255));
    prompt.first_load = true;
    prompt.setResult(QDialog::Rejected);
    showModal(prompt);
    if (m_writeValue == nullptr) {
        return;
    }
    const bool confirmed = prompt.result() == QDialog::Accepted && !prompt.unloadRequested();
    const QString answer = prompt.txt_WriteValue->text();
    const int format = prompt.chosenFormat();
    const bool multiple = prompt.multipleWrite();
    const bool counted = !prompt.Text1->text().isEmpty();
    if (prompt.unloadRequested()) {
        delete m_writeValue;
    }
    if (!confirmed || !m_engine->CommActive) {
        return;
    }
    if (m_options.opt_Protocol == kProtocolModbus && multiple) {
        // Only rows filled in during this write are sent; the answer box is not read.
        if (counted && m_multipleReg != nullptr) {
            const ModbusRegisterRows rows{
                m_multipleReg->rowCount(), m_multipleReg->chosenFormat(), m_multipleReg->values()};
            ValueWrite(*m_engine).writeRegisters(Index, rows);
        } else if (!m_registerCountRefused) {
            m_prompts.message(QStringLiteral("Multiple Write: press \"Values\" and enter the register values before "
                                             "\"Write Ok\". Nothing was written."),
                MsgButtons::Ok, MsgIcon::Exclamation, kWriteError);
        }
        return;
    }
    if (answer.isEmpty()) {
        return;
    }
    const WriteFormat how = format == 0 ? WriteFormat::Decimal
        : format == 1                   ? WriteFormat::Hexadecimal
                                        : WriteFormat::None;
    const WriteText text = valueWriteText(answer, how, location);
    if (text.refused()) {
        m_prompts.message(text.refusal, MsgButtons::Ok, MsgIcon::Exclamation, kWriteError);
        return;
    }
    ValueWrite(*m_engine).writeValue(Index, text.text);
}

void frm_Main::showRegisterPrompt(int16_t Index, double NumReg_frm)
{
    const int rows = frm_multiple_reg::rowsFor(NumReg_frm);
    if (rows > frm_multiple_reg::kMaxRows) {
        m_prompts.message(
            QStringLiteral("A write of several registers takes at most %1 registers.").arg(frm_multiple_reg::kMaxRows),
            MsgButtons::Ok, MsgIcon::Exclamation, kWriteError);
        m_registerCountRefused = true;
        return;
    }
    m_registerCountRefused = false;
    QStringList aliases;
    for (int i = 0; i < rows; ++i) {
        const int at = Index + i;
        aliases.append(LocationTable::validIndex(at) ? m_table[at].Alias : QString());
    }
    if (m_multipleReg == nullptr) {
        QWidget* owner = m_writeValue != nullptr ? static_cast<QWidget*>(m_writeValue) : this;
        m_multipleReg = new frm_multiple_reg(NumReg_frm, aliases, owner);
    } else {
        // A changed count gives its rows; rows that stay keep what was typed in them.
        m_multipleReg->setRows(NumReg_frm, aliases);
    }
    showModal(*m_multipleReg);
}

// --- Screen editing ------------------------------------------------------------------------

void frm_Main::markScreenChanged()
{
    VSNChanged = true;
    ShowTitle();
}

void frm_Main::watch(QWidget* widget, std::optional<ScreenLayout::ControlRef> control)
{
    if (control) {
        widget->setProperty(kControlKindProperty, static_cast<int>(control->kind));
        widget->setProperty(kControlIndexProperty, control->index);
    }
    widget->installEventFilter(this);
    // The right button belongs to the screen's own handlers.
    widget->setContextMenuPolicy(Qt::PreventContextMenu);
    // The toolbar and the project window lie over the screen's boxes.
    sstProject->raise();
    Toolbar1->raise();
}

void frm_Main::syncLocation(int index)
{
    const LocationBoxes& boxes = m_layout->location(index);
    if (!boxes.created) {
        return;
    }
    QLineEdit* name = ensureElement(RAM_LOC_TEXT, index, [&] {
        auto* box = makeControl<QLineEdit>(m_screen, indexedName(QStringLiteral("RAM_LOC_TEXT"), index));
        box->setFont(RAM_LOC_TEXT[0]->font());
        // Files dropped on a box go to the window, which opens or adds them.
        box->setAcceptDrops(false);
        watch(box, ScreenLayout::ControlRef{ScreenLayout::ControlKind::NameBox, index});
        return box;
    });
    QLineEdit* value = ensureElement(RAM_LOC_VAL, index, [&] {
        auto* box = makeControl<QLineEdit>(m_screen, indexedName(QStringLiteral("RAM_LOC_VAL"), index));
        // A new box starts with the screen's text, not with a reading kept for an old one.
        m_display->forget(index);
        box->setText(boxes.value.text);
        box->setAcceptDrops(false);
        watch(box, ScreenLayout::ControlRef{ScreenLayout::ControlKind::ValueBox, index});
        return box;
    });
    QCheckBox* check = ensureElement(RAM_LOC_CHECK, index, [&] {
        auto* box = makeControl<QCheckBox>(m_screen, indexedName(QStringLiteral("RAM_LOC_CHECK"), index));
        connect(box, &QCheckBox::clicked, this, [this, index] { RAM_LOC_CHECK_Click(index); });
        watch(box, std::nullopt);
        return box;
    });

    // The value box's text is the poll's once the box exists; the rest follows the model.
    setTwipsGeometry(name, boxes.name);
    name->setText(boxes.name.text);
    name->setToolTip(boxes.name.toolTip);
    QFont nameFont = name->font();
    nameFont.setItalic(boxes.name.italic);
    name->setFont(nameFont);
    setBoxColour(name, boxes.name.backColour);

    setTwipsGeometry(value, boxes.value);
    value->setToolTip(boxes.value.toolTip);
    QFont valueFont = value->font();
    valueFont.setPointSizeF(boxes.value.fontSize);
    value->setFont(valueFont);
    setBoxColour(value, boxes.value.backColour);

    setTwipsGeometry(check, boxes.check);
    check->setChecked(boxes.check.checked);
}

void frm_Main::syncLabel(int index)
{
    const TextLabel& text = m_layout->label(index);
    QLabel* label = ensureElement(lbl_TextInfo, index, [&] {
        auto* created = makeControl<QLabel>(m_screen, indexedName(QStringLiteral("lbl_TextInfo"), index));
        watch(created, ScreenLayout::ControlRef{ScreenLayout::ControlKind::TextLabel, index});
        return created;
    });
    setTwipsGeometry(label, text);
    label->setText(text.caption);
    label->setFont(fontOf(text.font));
    label->setToolTip(kTextLabelToolTip);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colorFromBgr(static_cast<uint32_t>(text.textColour)));
    palette.setColor(QPalette::Window, colorFromBgr(static_cast<uint32_t>(text.backColour)));
    label->setPalette(palette);
}

void frm_Main::syncScreen()
{
    for (int i = 1; i < kLocationTableSize; ++i) {
        syncLocation(i);
    }
    for (int j = 1; j <= m_layout->NumTextLabels(); ++j) {
        syncLabel(j);
    }
}

void frm_Main::Form_MouseDown(int button)
{
    m_layout->Form_MouseDown(button, m_fileDialogs);
    setBackColor(static_cast<uint32_t>(m_layout->screenColour()));
    for (int j = 0; j <= m_layout->NumTextLabels(); ++j) {
        syncLabel(j);
    }
}

void frm_Main::RAM_LOC_VAL_MouseDown(int index, int button, int shift)
{
    m_layout->RAM_LOC_VAL_MouseDown(index, button, shift);
    syncLocation(index);
}

void frm_Main::lbl_TextInfo_MouseDown(int index, int button, int shift)
{
    m_layout->lbl_TextInfo_MouseDown(index, button, shift, m_fileDialogs);
    syncLabel(index);
}

void frm_Main::lbl_TextInfo_DblClick(int index)
{
    m_layout->lbl_TextInfo_DblClick(index, m_prompts);
    syncLabel(index);
}

void frm_Main::RAM_LOC_CHECK_Click(int index)
{
    const QCheckBox* check = element(RAM_LOC_CHECK, index);
    if (check == nullptr || !m_layout->location(index).created) {
        return;
    }
    m_layout->RAM_LOC_CHECK_Click(index, check->isChecked());
    syncLocation(index);
}

std::optional<ScreenLayout::ControlRef> frm_Main::controlOf(QObject* object) const
{
    const QVariant kind = object->property(kControlKindProperty);
    if (!kind.isValid()) {
        return std::nullopt;
    }
    return ScreenLayout::ControlRef{
        static_cast<ScreenLayout::ControlKind>(kind.toInt()), object->property(kControlIndexProperty).toInt()};
}

bool frm_Main::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_screen) {
        return screenAreaEvent(event);
    }
    if (const std::optional<ScreenLayout::ControlRef> control = controlOf(watched)) {
        return screenControlEvent(*control, static_cast<QWidget*>(watched), event);
    }
    if (projectWindowEvent(watched, event)) {
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Presses reach the model at once (the size toggle, the label's changed mark and its dialogs);
// a left press becomes a drag only once the mouse has moved past the platform's drag distance,
// so clicks and double clicks stay with the control.
bool frm_Main::screenControlEvent(ScreenLayout::ControlRef control, QWidget* widget, QEvent* event)
{
    const bool label = control.kind == ScreenLayout::ControlKind::TextLabel;
    if (m_dragging && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        return true; // another button during a drag: the drag goes on
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int button = buttonArgument(mouse->button());
        const int shift = shiftArgument(mouse->modifiers());
        m_press.reset();
        if (mouse->button() == Qt::LeftButton) {
            m_press = Press{control, mouse->position().toPoint(), mouse->globalPosition().toPoint()};
        }
        if (control.kind == ScreenLayout::ControlKind::ValueBox) {
            RAM_LOC_VAL_MouseDown(control.index, button, shift);
        } else if (label) {
            lbl_TextInfo_MouseDown(control.index, button, shift);
        }
        return label;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_dragging) {
            m_dragOutline->move(m_screen->mapFromGlobal(mouse->globalPosition().toPoint()) - m_press->local);
            return true;
        }
        if (m_press && m_press->control == control && (mouse->buttons() & Qt::LeftButton) &&
            (mouse->globalPosition().toPoint() - m_press->global).manhattanLength() >=
                QApplication::startDragDistance()) {
            beginDrag(control, widget);
            m_dragOutline->move(m_screen->mapFromGlobal(mouse->globalPosition().toPoint()) - m_press->local);
            return true;
        }
        return label;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_dragging) {
            finishDrag(m_screen->mapFromGlobal(mouse->globalPosition().toPoint()));
            return true;
        }
        m_press.reset();
        return label;
    }
    case QEvent::MouseButtonDblClick:
        m_press.reset();
        if (label) {
            lbl_TextInfo_DblClick(control.index);
            return true;
        }
        if (control.kind == ScreenLayout::ControlKind::NameBox) {
            RAM_LOC_TEXT_DblClick(static_cast<int16_t>(control.index));
            return true;
        }
        if (control.kind == ScreenLayout::ControlKind::ValueBox) {
            RAM_LOC_VAL_DblClick(control.index);
        }
        return false;
    default:
        return false;
    }
}

bool frm_Main::screenAreaEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        if (m_dragging) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            m_dragOutline->move(mouse->position().toPoint() - m_press->local);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            finishDrag(static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        }
        return false;
    case QEvent::MouseButtonPress: {
        // Presses on a control that passes them on (the toolbar, the edition label) are not
        // presses on the background.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_dragging && m_screen->childAt(mouse->position().toPoint()) == nullptr) {
            Form_MouseDown(buttonArgument(mouse->button()));
        }
        return false;
    }
    default:
        return false;
    }
}

void frm_Main::beginDrag(ScreenLayout::ControlRef control, QWidget* widget)
{
    // The grab point counts from the inside of the control's border, as the drop expects.
    m_layout->beginDrag(control, static_cast<float>(pixelsToTwips(m_press->local.x())) - kDropBorderTwips,
        static_cast<float>(pixelsToTwips(m_press->local.y())) - kDropBorderTwips);
    m_dragging = true;
    m_dragOutline->setGeometry(widget->geometry());
    m_dragOutline->show();
    m_dragOutline->raise();
    if (control.kind == ScreenLayout::ControlKind::TextLabel) {
        syncLabel(control.index);
    } else {
        syncLocation(control.index);
    }
    // The hidden control loses the mouse; the screen takes it until the drop.
    m_screen->grabMouse(Qt::ClosedHandCursor);
}

void frm_Main::finishDrag(const QPoint& screenPos)
{
    const std::optional<ScreenLayout::ControlRef> control = m_layout->dragged();
    m_screen->releaseMouse();
    m_dragOutline->hide();
    m_dragging = false;
    m_press.reset();
    if (m_screen->rect().contains(screenPos) && m_screen->childAt(screenPos) == nullptr) {
        m_layout->dropOnBackground(
            static_cast<float>(pixelsToTwips(screenPos.x())), static_cast<float>(pixelsToTwips(screenPos.y())));
    } else {
        m_layout->dropElsewhere();
    }
    if (!control) {
        return;
    }
    if (control->kind == ScreenLayout::ControlKind::TextLabel) {
        syncLabel(control->index);
    } else {
        syncLocation(control->index);
    }
}

// --- Exit ----------------------------------------------------------------------------------

bool frm_Main::M_exit_Click()
{
    if (m_exiting) {
        return true;
    }
    if (!writeExitSettings()) {
        return false;
    }
    m_exiting = true;
    close();
    QCoreApplication::exit(0);
    return true;
}

void frm_Main::closeEvent(QCloseEvent* event)
{
    if (m_exiting) {
        event->accept();
        return;
    }
    if (!writeExitSettings()) {
        event->ignore();
        return;
    }
    m_exiting = true;
    event->accept();
    QCoreApplication::exit(0);
}

bool frm_Main::writeExitSettings()
{
    // A Yes whose save fails or is cancelled keeps the program open, so no unsaved work is lost.
    if (!offerToSaveScreen()) {
        return false;
    }
    VSNChanged = false;
    if (ProjectChanged) {
        const MsgAnswer answer =
            m_prompts.message(QStringLiteral("The project was changed. Do you want to save the changes?"),
                MsgButtons::YesNo, MsgIcon::Exclamation, kAppTitle);
        if (answer == MsgAnswer::Yes && !mnuSaveProject_Click()) {
            return false;
        }
        ProjectChanged = false;
    }

    tmr_noresponse.setEnabled(false);
    if (Comm.isOpen()) {
        Comm.close();
    }
    // The window goes with this exit: no poll tick or time-out may run on the closed port.
    Comm_Timer.setEnabled(false);
    tmr_MsgTimeout.setEnabled(false);

    // Everything the exit stores goes to the settings file in one write.
    const SettingsBatch batch(m_settings);
    if (!isMinimized()) {
        // Position of the frame, size of the window itself: what start-up applies.
        SettingKeys::Left.write(m_settings, numberText(pixelsToTwips(pos().x())));
        SettingKeys::Top.write(m_settings, numberText(pixelsToTwips(pos().y())));
        SettingKeys::Width.write(m_settings, numberText(pixelsToTwips(width())));
        SettingKeys::Height.write(m_settings, numberText(pixelsToTwips(height())));
    }
    for (int i = 0; i < SettingKeys::kHistoryEntries; ++i) {
        SettingKeys::FileHistory(i).write(m_settings, M_fileHist[static_cast<size_t>(i)]->text());
    }
    for (int i = 0; i < SettingKeys::kHistoryEntries; ++i) {
        SettingKeys::FileHistoryPrj(i).write(m_settings, M_fileHistPrj[static_cast<size_t>(i)]->text());
    }
    m_dialogs.storeStartFolders(m_settings);
    SettingKeys::ProjectWindow.write(
        m_settings, trvProject->isHidden() ? QStringLiteral("False") : QStringLiteral("True"));
    return true;
}

// --- MonitorView ---------------------------------------------------------------------------

void frm_Main::setPanelText(int panel, const QString& text)
{
    if (panel == kLocationPanel || panel == kConnectionPanel) {
        // The location of every request and the exception code of a reply: fifty texts a second
        // are more than anyone reads, and each costs a repaint.
        m_display->setText(panelKey(panel), text);
    } else if (panel >= 1 && panel <= kPanelCount) {
        m_panels[static_cast<size_t>(panel - 1)]->setText(text);
    }
}

QString frm_Main::panelText(int panel) const
{
    if (panel == kLocationPanel || panel == kConnectionPanel) {
        return m_display->text(panelKey(panel));
    }
    return panel >= 1 && panel <= kPanelCount ? m_panels[static_cast<size_t>(panel - 1)]->text() : QString();
}

void frm_Main::showText(int key, const QString& text)
{
    // The display shows only a text the screen does not hold: a box whose text stays is left
    // alone, as setting it again would lay its text out and repaint it, and lose a selection
    // the user made; a text the user typed into the box is replaced.
    if (key >= kFirstPanelKey) {
        m_panels[static_cast<size_t>(key - kFirstPanelKey - 1)]->setText(text);
        return;
    }
    QLineEdit* box = element(RAM_LOC_VAL, key);
    if (box != nullptr) {
        box->setText(text);
    }
}

QString frm_Main::textOnScreen(int key) const
{
    if (key >= kFirstPanelKey) {
        return m_panels[static_cast<size_t>(key - kFirstPanelKey - 1)]->text();
    }
    const QLineEdit* box = element(RAM_LOC_VAL, key);
    return box != nullptr ? box->text() : QString();
}

bool frm_Main::isNameVisible(int index) const
{
    // The box's own visibility flag: a minimised or not yet shown window keeps its boxes
    // "visible".
    const QLineEdit* box = element(RAM_LOC_TEXT, index);
    return box != nullptr && !box->isHidden();
}

QString frm_Main::nameText(int index) const
{
    const QLineEdit* box = element(RAM_LOC_TEXT, index);
    return box != nullptr ? box->text() : QString();
}

QString frm_Main::valueText(int index) const
{
    // The last reading, also while the box still shows the one before.
    if (m_display->has(index)) {
        return m_display->text(index);
    }
    const QLineEdit* box = element(RAM_LOC_VAL, index);
    return box != nullptr ? box->text() : QString();
}

void frm_Main::setValueText(int index, const QString& text)
{
    if (element(RAM_LOC_VAL, index) != nullptr) {
        m_display->setText(index, text);
    }
}

void frm_Main::communicationChanged(bool running)
{
    // Starting and stopping are shown at once, with the boxes and panels as they are now.
    m_display->flush();
    applyMenuStates(running ? MenuMoment::CommunicationStarted : MenuMoment::CommunicationStopped);
}
