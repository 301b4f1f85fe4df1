#pragma once

#include <QString>

#include <cstdint>

// One protocol's part of the polling cycle: the request routine called by the poll tick, the
// reply handler called by the receive event, and the write builder called by the value write.
class ProtocolDriver
{
public:
    virtual ~ProtocolDriver() = default;
    virtual void request() = 0;
    virtual void reply() = 0;
    virtual void buildWrite(int16_t index, const QString& hexValue) = 0;
    // Called by the watchdog and by Start so the driver drops a half-finished exchange.
    virtual void resetExchange() {}
    // True while part of a reply has come and the driver waits for the rest; the engine then
    // hands the rest over without the Modbus wait, which was already spent on the first part.
    virtual bool collectingReply() const { return false; }
};
