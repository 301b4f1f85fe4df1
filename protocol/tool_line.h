#pragma once

#include "platform/serial_line.h"
#include "protocol/orlex_frame.h"

#include <memory>

struct Options;
class SerialLineFactory;
class SettingsStore;

// What a tool window gives for its own port: the line settings of its protocol and the receive
// threshold (one Orlex frame unless the tool says otherwise).
struct ToolLineSetup
{
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 1;
    int receiveThreshold = kOrlexFrameLength;
    // The COM number from the stored options ("Communication"/"Commport", toolStoredPortNumber)
    // instead of the live ComPortNumber: for a tool that takes its port from the store.
    bool storedPortNumber = false;
};

// The COM number a tool window opens: the leading number of the live options' ComPortNumber,
// rounded half to even; 0 (which the open refuses as an invalid port number) when there is no
// number or it does not fit an int.
int toolPortNumber(const Options& options);

// The line settings of a tool's port: the baud rate from the stored baud index (toolBaudIndex),
// parity, data and stop bits from the setup. For tools that set the line again before each
// message.
LineSettings toolLineSettings(const SettingsStore& settings, const ToolLineSetup& setup);

// Sets a closed line up again as makeToolLine sets up a new one, from the options and the store
// as they are now: for a tool that reads its port and line settings at every port
// initialisation. False, with nothing changed, while the line is open.
bool setUpToolLine(SerialLine& line, const Options& options, const SettingsStore& settings, const ToolLineSetup& setup);

// Makes a tool window's own serial line, closed, with its port number, line settings and
// receive threshold set. The tool opens and closes it. A line from the real factory shares the
// registry of open ports with the main window's line, so opening the main window's COM here
// gives OpenResult::Occupied (error 8005).
std::unique_ptr<SerialLine> makeToolLine(
    SerialLineFactory& factory, const Options& options, const SettingsStore& settings, const ToolLineSetup& setup = {});
