/*
 * Forwards each request to the shared line helpers, the timer factory or the error-text table,
 * handing them the live options and settings it references, so each call sees their current
 * values.
 */
#include "monitor/tool_services.h"

#include "monitor/project_model.h"
#include "platform/serial_line_factory.h"
#include "platform/timer_factory.h"
#include "protocol/shared_helpers.h"

std::unique_ptr<SerialLine> ToolServices::makeLine(const ToolLineSetup& setup) const
{
    return makeToolLine(lines, options, settings, setup);
}

bool ToolServices::setUpLine(SerialLine& line, const ToolLineSetup& setup) const
{
    return setUpToolLine(line, options, settings, setup);
}

std::unique_ptr<Timer> ToolServices::makeTimer() const
{
    return timers.makeTimer();
}

std::unique_ptr<ErrorTextTable> ToolServices::loadErrorTexts() const
{
    ToolHost& projectHost = host;
    // The lambda captures the host by reference, so the host must outlive any use of it by the
    // table.
    auto texts = std::make_unique<ErrorTextTable>(
        options, prompts, [&projectHost] { return projectHost.firstProjectFile(kErrorCategory); });
    // The texts are read at once, from the project as it stands at this call.
    texts->LoadErrorTexts();
    return texts;
}
