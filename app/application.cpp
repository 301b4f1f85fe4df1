/*
 * Builds the whole program in dependency order. Each platform service is taken from the caller's
 * Services or made here into OwnServices. Next come the main window on those services, then the
 * models on the window's views, then the tool host and tool windows. Last, the window gets every
 * model attached and is loaded. The reference members are bound in their header declaration order,
 * so a service can only be built on those declared before it. m_own is declared first, so the real
 * services it holds are destroyed after everything built on them.
 */
#include "app/application.h"

#include "app/app_tool_host.h"
#include "app/app_tool_windows.h"
#include "locations/id_description_file.h"
#include "locations/options_apply.h"
#include "locations/symbol_tables.h"
#include "monitor/main_toolbar.h"
#include "monitor/project_model.h"
#include "monitor/screen_layout.h"
#include "monitor/tool_services.h"
#include "platform/clock.h"
#include "platform/csv_spreadsheet_link.h"
#include "platform/qt_file_dialogs.h"
#include "platform/qt_launcher.h"
#include "platform/qt_printing.h"
#include "platform/qt_prompts.h"
#include "platform/qt_random_source.h"
#include "platform/qt_serial_line.h"
#include "platform/qt_serial_line_factory.h"
#include "platform/qt_settings_store.h"
#include "platform/qt_timer.h"
#include "platform/qt_timer_factory.h"
#include "protocol/comm_log_file.h"
#include "protocol/poll_engine.h"
#include "protocol/protocol_drivers.h"

namespace {

// The given service, or a real one made into `own`.
template <typename Real, typename Service, typename... Args>
Service& given(Service* service, std::unique_ptr<Real>& own, Args&&... args)
{
    // A given service is used as it is, and `own` stays empty; that empty pointer is what later
    // tells the constructor whether a real service was made here.
    if (service != nullptr) {
        return *service;
    }
    // The extra arguments go only to the real service's constructor, for example the settings
    // store for the real serial line and the line factory.
    own = std::make_unique<Real>(std::forward<Args>(args)...);
    return *own;
}

} // namespace

struct Application::OwnServices
{
    std::unique_ptr<QtSettingsStore> settings;
    std::unique_ptr<QtPrompts> prompts;
    std::unique_ptr<QtFileDialogs> fileDialogs;
    std::unique_ptr<QtLauncher> launcher;
    std::unique_ptr<QtPrinting> printing;
    std::unique_ptr<SystemClock> clock;
    std::unique_ptr<QtSerialLine> comm;
    std::unique_ptr<QtTimer> commTimer;
    std::unique_ptr<QtTimer> noResponse;
    std::unique_ptr<QtTimer> msgTimeout;
    std::unique_ptr<QtTimer> replyWait;
    std::unique_ptr<QtTimer> displayRate;
    std::unique_ptr<Options> options;
    std::unique_ptr<LocationTable> table;
    std::unique_ptr<CsvSpreadsheetLink> spreadsheet;
    std::unique_ptr<CommLogFile> log;
    std::unique_ptr<QtSerialLineFactory> lines;
    std::unique_ptr<QtTimerFactory> timers;
    std::unique_ptr<QtRandomSource> random;
    std::unique_ptr<AppToolWindows> tools;
};

// m_own must exist first, because every given() call below stores the real service it makes into
// it.
Application::Application(const Services& services)
    : m_own(std::make_unique<OwnServices>())
    , m_settings(given(services.settings, m_own->settings))
    , m_prompts(given(services.prompts, m_own->prompts))
    , m_fileDialogs(given(services.fileDialogs, m_own->fileDialogs))
    , m_launcher(given(services.launcher, m_own->launcher))
    , m_printing(given(services.printing, m_own->printing))
    , m_clock(given(services.clock, m_own->clock))
    , m_comm(given(services.comm, m_own->comm, m_settings))
    , m_commTimer(given(services.commTimer, m_own->commTimer))
    , m_noResponse(given(services.noResponse, m_own->noResponse))
    , m_msgTimeout(given(services.msgTimeout, m_own->msgTimeout))
    , m_replyWait(given(services.replyWait, m_own->replyWait))
    , m_displayRate(given(services.displayRate, m_own->displayRate))
    , m_options(given(services.options, m_own->options))
    , m_table(given(services.table, m_own->table))
    , m_log(services.log != nullptr ? *services.log : makeLog())
    , m_lines(given(services.lines, m_own->lines, m_settings))
    , m_timers(given(services.timers, m_own->timers))
    , m_random(given(services.random, m_own->random, m_clock))
{
    const frm_Main::Services windowServices{m_settings, m_prompts, m_fileDialogs, m_clock, m_launcher, m_printing,
        m_comm, m_commTimer, m_noResponse, m_msgTimeout, m_options, m_log, m_table, m_dialogs, m_displayRate};
    // A test's makeWindow can put its own frm_Main subclass in place; when the function is empty
    // the real window is built.
    m_window = services.makeWindow ? services.makeWindow(windowServices) : std::make_unique<frm_Main>(windowServices);
    frm_Main& window = *m_window;
    // The real boxes and dialogs open over the main window.
    if (m_own->prompts) {
        m_own->prompts->setParent(&window);
    }
    if (m_own->fileDialogs) {
        m_own->fileDialogs->setParent(&window);
    }
    if (m_own->printing) {
        m_own->printing->setParent(&window);
    }

    const frm_Main::Views views = window.views();
    // The engine reports into the window's monitor view, so it can only be made once the window
    // exists.
    m_engine = std::make_unique<PollEngine>(PollEngine::Services{
        m_comm, m_commTimer, m_noResponse, m_msgTimeout, m_table, m_options, views.monitor, m_prompts, m_log});
    m_drivers = std::make_unique<ProtocolDrivers>(*m_engine, m_settings, m_replyWait);
    m_symbols = std::make_unique<SymbolTables>(views.symbols);
    m_idFile = std::make_unique<IdDescriptionFile>(views.ids);
    m_optionsApply = std::make_unique<OptionsApply>(
        m_options, m_settings, m_comm, views.monitor, m_prompts, *m_symbols, *m_idFile, views.options);
    m_project = std::make_unique<ProjectModel>(
        m_prompts, m_fileDialogs, m_dialogs.PrjCmnDlg, *m_symbols, views.symbols, *m_idFile, views.project);
    m_layout = std::make_unique<ScreenLayout>(m_table, m_options, views.screen);
    m_toolbar = std::make_unique<MainToolbar>(*m_layout, m_options, m_prompts, views.monitor, views.toolbar);

    m_toolHost = std::make_unique<AppToolHost>(*m_project, *m_engine, window);
    m_toolServices = std::make_unique<ToolServices>(ToolServices{m_settings, m_prompts, m_fileDialogs, m_dialogs,
        m_clock, m_printing, m_random, m_options, m_table, views.monitor, *m_toolHost, m_lines, m_timers});
    // A caller's tool windows are used as given; otherwise the real AppToolWindows is built on the
    // tool services made just above, which must stay alive as long as it does.
    m_tools = &given(services.tools, m_own->tools, *m_toolServices);

    // Every model is attached before Form_Load runs, so the window's loading already has all of
    // them.
    window.attach({*m_engine, *m_symbols, *m_idFile, *m_optionsApply, *m_project, *m_layout, *m_toolbar, *m_tools});
    window.Form_Load();
}

CommLog& Application::makeLog()
{
    // makeLog runs during member initialisation. It relies on m_launcher, m_options,
    // m_fileDialogs, m_clock, m_table and m_prompts being bound already, which their header order
    // before m_log ensures. The link is stored in OwnServices next to the log that is given it.
    m_own->spreadsheet = std::make_unique<CsvSpreadsheetLink>(m_launcher, m_options.txt_LogPath);
    // The log writes the current screen file's name into its header; the window that knows it
    // is made after the log.
    m_own->log =
        std::make_unique<CommLogFile>(CommLogFile::Services{m_fileDialogs, m_clock, m_options, m_table, m_prompts,
            *m_own->spreadsheet, [this] { return m_window != nullptr ? m_window->CurrentVarnicFile : QString(); }});
    return *m_own->log;
}

// Delegates with an all-null Services, so every service is the real one and the window is a plain
// frm_Main.
Application::Application()
    : Application(Services{})
{}

Application::~Application() = default;
