#include "app/application.h"

#include "platform/clock.h"
#include "platform/qt_file_dialogs.h"
#include "platform/qt_launcher.h"
#include "platform/qt_printing.h"
#include "platform/qt_prompts.h"
#include "platform/qt_settings_store.h"

namespace {

// The given service, or a real one made into `own`.
template <typename Real, typename Service> Service& given(Service* service, std::unique_ptr<Real>& own)
{
    if (service != nullptr) {
        return *service;
    }
    own = std::make_unique<Real>();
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
};

Application::Application(const Services& services)
    : m_own(std::make_unique<OwnServices>())
    , m_settings(given(services.settings, m_own->settings))
    , m_prompts(given(services.prompts, m_own->prompts))
    , m_fileDialogs(given(services.fileDialogs, m_own->fileDialogs))
    , m_launcher(given(services.launcher, m_own->launcher))
    , m_printing(given(services.printing, m_own->printing))
    , m_clock(given(services.clock, m_own->clock))
    , m_comm(m_settings)
    , m_spreadsheet(m_launcher, m_options.txt_LogPath)
    , m_log({m_fileDialogs, m_clock, m_options, m_table, m_prompts, m_spreadsheet,
          [this] { return m_window != nullptr ? m_window->CurrentVarnicFile : QString(); }})
{
    const frm_Main::Services windowServices{m_settings, m_prompts, m_fileDialogs, m_clock, m_comm, m_commTimer,
        m_noResponse, m_msgTimeout, m_options, m_log, &m_table};
    m_window = services.makeWindow ? services.makeWindow(windowServices) : std::make_unique<frm_Main>(windowServices);
    frm_Main& window = *m_window;
    if (m_own->prompts) {
        m_own->prompts->setParent(&window);
    }
    if (m_own->fileDialogs) {
        m_own->fileDialogs->setParent(&window);
    }
    if (m_own->printing) {
        m_own->printing->setParent(&window);
    }
    window.menuServices.tools = &m_tools;
    window.menuServices.launcher = &m_launcher;
    window.menuServices.printing = &m_printing;

    m_drivers = std::make_unique<ProtocolDrivers>(window.engine(), m_settings, m_replyGap);
}

Application::Application()
    : Application(Services{})
{}

Application::~Application() = default;
