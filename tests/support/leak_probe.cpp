// Leaks one object of the kind named on the command line, made the way our code makes them
// through Qt (a QObject without a parent, a widget without a parent, a running timer), and ends.
// Run by ctest under the suite's leak settings, it checks that the suppressions hide only Qt's
// and the system's own allocations: the leak report must name the function below that leaked.

#include "tests/support/stale_qt_references.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// Out of line, so no pointer to the leaked object stays behind in main's frame.
[[gnu::noinline]] void leakParentlessObject()
{
    new QObject; // NOLINT: leaked on purpose
}

[[gnu::noinline]] void leakParentlessWidget()
{
    new QLabel(QStringLiteral("leaked")); // NOLINT: leaked on purpose
}

[[gnu::noinline]] void leakRunningTimer()
{
    auto* timer = new QTimer; // NOLINT: leaked on purpose
    timer->start(60000);
}

} // namespace

int main(int argc, char** argv)
{
    bool trusted = true;
    {
        QApplication app(argc, argv);
        const char* kind = argc > 1 ? argv[1] : "";
        if (std::strcmp(kind, "object") == 0) {
            leakParentlessObject();
        } else if (std::strcmp(kind, "widget") == 0) {
            leakParentlessWidget();
        } else if (std::strcmp(kind, "timer") == 0) {
            leakRunningTimer();
        } else {
            std::fprintf(stderr, "usage: leak_probe object|widget|timer\n");
            return 2;
        }
        QApplication::processEvents();
        trusted = forgetWidgetsUnderMouse();
    }
    return releasePostedEventBuffer() && trusted ? 0 : 1;
}
