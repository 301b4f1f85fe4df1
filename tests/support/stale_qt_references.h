#pragma once

// Qt keeps memory to the end of the process that still holds the addresses of objects long gone:
// the buffer of the main thread's posted-event queue (a slot for every event posted, a widget's
// polish request among them) and the widget the mouse last went over. LeakSanitizer takes such
// an address for a reference, so an object leaked in a test would go unreported. The test
// programs call these two before they end, so that only real references keep an object alive.

// While the QApplication exists: makes a widget of its own the one the mouse last went over, and
// deletes it.
void forgetLastMouseReceiver();

// After the QApplication has gone: makes Qt move the posted-event queue to a new buffer, which
// frees the old one with every slot it held. Returns false, with a line on stderr, when that did
// not happen as it should; the leak check at exit is then not to be trusted.
bool releasePostedEventBuffer();
