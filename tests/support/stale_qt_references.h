#pragma once

#include <QPointer>
#include <QWindow>

#include <vector>

// Qt keeps memory to the end of the process that still holds the addresses of objects long gone,
// or of objects a test leaked: the buffer of the main thread's posted-event queue (a slot for
// every event posted, a widget's polish request among them), the buffer of its list of windows
// (which keeps the window of a child popup, dialog or combo box list that a leaked window owns),
// and guarded pointers to the widgets that the mouse last went over, entered or pressed.
// LeakSanitizer takes such an address for a reference, so an object leaked in a test would go
// unreported. The test programs call these before they end, so that only real references keep
// an object alive.

// While the QApplication exists, once no more events run (an event that showed such a window
// again would make it a native window anew): frees the native window of each window left whose
// widget has a parent, as the QApplication does for the others when it goes; the widgets stay as
// they are. Hands back a guard on every window still there, for windowsReleased().
std::vector<QPointer<QWindow>> releaseChildWindows();

// After the QApplication has gone: whether every window guarded went with it. Returns false,
// with a line on stderr for each one left, when one did not; the leak check at exit is then
// not to be trusted.
bool windowsReleased(const std::vector<QPointer<QWindow>>& windows);

// While the QApplication exists: shows a widget of its own under the cursor, wherever a test left
// the cursor, moves the mouse onto it and clicks it, so that it is the widget the mouse last went
// over, entered and pressed, and deletes it. Returns false, with a line on stderr, when the widget
// did not get the mouse as it should; the leak check at exit is then not to be trusted.
bool forgetWidgetsUnderMouse();

// After the QApplication has gone: makes Qt move the posted-event queue to a new buffer, which
// frees the old one with every slot it held. Returns false, with a line on stderr, when that did
// not happen as it should; the leak check at exit is then not to be trusted.
bool releasePostedEventBuffer();
