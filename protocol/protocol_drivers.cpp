/*
 * Builds the three drivers, each given the engine, and installs each in the engine's slot for its
 * protocol number.
 */
#include "protocol/protocol_drivers.h"

#include "model/options.h"
#include "protocol/poll_engine.h"

ProtocolDrivers::ProtocolDrivers(PollEngine& engine, const SettingsStore& settings, Timer& modbusReplyWait)
    : varnic(engine)
    , orlex(engine, settings)
    , modbus(engine, modbusReplyWait)
{
    engine.setDriver(kProtocolVarnic, &varnic);
    engine.setDriver(kProtocolOrlex, &orlex);
    engine.setDriver(kProtocolModbus, &modbus);
}
