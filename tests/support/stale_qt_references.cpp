#include "tests/support/stale_qt_references.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QRect>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <cstddef>
#include <cstdio>
#include <vector>

// The sanitizers' allocator calls these hooks on every allocation and free; in a build without
// the sanitizers the function is missing and the weak reference is null. The runtime gives the
// name.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" [[gnu::weak]] int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, size_t), void (*freeHook)(const volatile void*));

// AddressSanitizer fills only the first 4 KiB of a new allocation; the rest keeps what an
// allocation freed before it held, the addresses of dead objects among them (an old buffer of
// the posted-event queue is one), and the leak check would read them as references. Filled
// whole, unused capacity holds none. An ASAN_OPTIONS setting of the same name still wins.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" const char* __asan_default_options()
{
    return "max_malloc_fill_size=2147483647";
}

namespace {

// Far more events than the queue of a test program ever held at once.
constexpr int kMaxEvents = 1 << 21;

// Set while this thread posts an event, so that the free hook counts what posting frees.
thread_local bool t_posting = false;
thread_local int t_freesWhilePosting = 0;

void ignoreMalloc(const volatile void* /*block*/, size_t /*size*/)
{}

void countFreeWhilePosting(const volatile void* /*block*/)
{
    if (t_posting) {
        ++t_freesWhilePosting;
    }
}

// An event that notes its priority when it is deleted, which the queue does in queue order when
// it delivers or drops its events.
class PriorityNote : public QEvent
{
public:
    PriorityNote(std::vector<int>& notes, int priority)
        : QEvent(QEvent::User)
        , m_notes(notes)
        , m_priority(priority)
    {}
    ~PriorityNote() override { m_notes.push_back(m_priority); }

private:
    std::vector<int>& m_notes;
    int m_priority;
};

// QWidget::destroy() is protected; a pointer to it, taken through a subclass, calls it on any
// widget.
class WindowReleaser : public QWidget
{
public:
    static void releaseWindow(QWidget& widget) { (widget.*(&WindowReleaser::destroy))(true, true); }
};

// A widget without a window of its own, with a cursor of its own, that notes what the mouse did
// to it.
class MouseTarget : public QWidget
{
public:
    explicit MouseTarget(QWidget* parent)
        : QWidget(parent)
    {
        setCursor(Qt::CrossCursor);
    }

    bool entered = false;
    bool pressed = false;

protected:
    void enterEvent(QEnterEvent* /*event*/) override { entered = true; }
    void mousePressEvent(QMouseEvent* event) override { pressed = pressed || event->spontaneous(); }
};

} // namespace

std::vector<QPointer<QWindow>> releaseChildWindows()
{
    // The QApplication frees the native windows of the widgets without a parent when it goes;
    // the window of a popup menu, a dialog or a combo box's list that such a widget owns stays,
    // and so does its address in the buffer of Qt's list of windows, which Qt empties but keeps
    // to the end. The window points at its widget, and that widget at the one that owns it.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->parentWidget() != nullptr && window->windowHandle() != nullptr) {
            WindowReleaser::releaseWindow(*window);
        }
    }
    const QWindowList left = QGuiApplication::allWindows();
    return {left.cbegin(), left.cend()};
}

bool windowsReleased(const std::vector<QPointer<QWindow>>& windows)
{
    bool released = true;
    for (const QPointer<QWindow>& window : windows) {
        if (!window.isNull()) {
            std::fprintf(stderr,
                "windowsReleased: a %s (\"%s\") outlived the QApplication; the leak check may miss a leak\n",
                window->metaObject()->className(), qPrintable(window->title()));
            released = false;
        }
    }
    return released;
}

bool forgetWidgetsUnderMouse()
{
    // Application modal, so that a dialog a test left open cannot block the mouse from it.
    QWidget window;
    window.setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* target = new MouseTarget(&window);
    layout->addWidget(target);
    // Shown where the cursor stands, wherever a test left it: the window system enters a window
    // that it shows under the cursor, and only that enter makes the widget the one the mouse
    // entered. QTest's mouse move goes to a window without entering it or moving the cursor,
    // and it enters a child widget only when the widget the mouse was over before still exists,
    // which after a test's window is gone it does not.
    const QPoint cursor = QCursor::pos();
    window.setGeometry(QRect(cursor - QPoint(10, 10), QSize(20, 20)));
    window.show();
    const QPoint underCursor = window.windowHandle()->mapFromGlobal(cursor);
    // Qt keeps guarded pointers to the widget the mouse last went over, to the one it last
    // entered (the cursor code, for a widget without a window of its own, which takes that
    // widget's cursor for the window) and to the one a button was last pressed on, until
    // another takes its place.
    QTest::mouseMove(window.windowHandle(), underCursor);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, underCursor);
    const bool cursorTaken = window.windowHandle()->cursor().shape() == Qt::CrossCursor;
    if (!target->entered || !target->pressed || !cursorTaken) {
        const QRect shown = window.windowHandle()->geometry();
        std::fprintf(stderr,
            "forgetWidgetsUnderMouse: the mouse did not reach a widget of its own (entered %d, pressed %d, its "
            "cursor taken %d; the cursor at %d,%d, the window at %d,%d %dx%d); the leak check may miss a leak\n",
            target->entered, target->pressed, cursorTaken, cursor.x(), cursor.y(), shown.x(), shown.y(), shown.width(),
            shown.height());
        return false;
    }
    return true;
}

bool releasePostedEventBuffer()
{
    // Without the sanitizers there is no leak check to mislead.
    if (__sanitizer_install_malloc_and_free_hooks == nullptr) {
        return true;
    }
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(ignoreMalloc, countFreeWhilePosting) != 0;
    if (!hooked) {
        std::fprintf(stderr, "releasePostedEventBuffer: no free hook; the leak check may miss a leak\n");
        return false;
    }

    QObject receiver;
    // Qt inserts an event after the place where the last run of the whole queue began; a run
    // with one event in the queue moves that place to the front (a run for one receiver can
    // leave it further on).
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents();

    // Each event outranks those before it, so Qt puts it at the front of the queue: into the
    // free slots before the queue's start first (which appending never writes, and which a
    // queue that grows at its end carries into its next buffer), then, when none is left, Qt
    // moves the queue within its buffer or, once the queue fills a third of it, copies only the
    // queue to a new buffer and frees the old one. That free, seen by the hook, ends the run.
    std::vector<int> dropped;
    t_freesWhilePosting = 0;
    int posted = 0;
    while (t_freesWhilePosting == 0 && posted < kMaxEvents) {
        auto* event = new PriorityNote(dropped, posted);
        t_posting = true;
        QCoreApplication::postEvent(&receiver, event, posted);
        t_posting = false;
        ++posted;
    }
    const bool freed = t_freesWhilePosting > 0;
    QCoreApplication::sendPostedEvents();

    // Every event went to the front when the queue gave them back from the last posted down.
    bool frontOnly = dropped.size() == static_cast<size_t>(posted);
    for (size_t i = 0; frontOnly && i < dropped.size(); ++i) {
        frontOnly = dropped[i] == posted - 1 - static_cast<int>(i);
    }
    if (!freed || !frontOnly) {
        std::fprintf(stderr,
            "releasePostedEventBuffer: %d events posted to the queue's front did not move it to a new "
            "buffer (%s); the leak check may miss a leak\n",
            posted, frontOnly ? "no buffer was freed" : "not every event went to the front");
        return false;
    }
    return true;
}
