#pragma once

#include "protocol/modbus_driver.h"
#include "protocol/orlex_driver.h"
#include "protocol/varnic_driver.h"

class PollEngine;
class SettingsStore;
class Timer;

// The three protocol drivers of the main window's polling engine, each installed on the
// engine for its protocol. They use the engine: they go before it.
struct ProtocolDrivers
{
    // `modbusReplyWait` times the Modbus driver's wait before a reply is read, and for its end.
    ProtocolDrivers(PollEngine& engine, const SettingsStore& settings, Timer& modbusReplyWait);

    VarnicDriver varnic;
    OrlexDriver orlex;
    ModbusDriver modbus;
};
