#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The rows of the register prompt for a write of several registers: the number of rows, the
// chosen format (0 Decimal, 1 Hexadecimal) and the value texts of rows 1 to N in order.
struct ModbusRegisterRows
{
    int NumReg_frm = 0;
    int Option_multiplereg = 0;
    QStringList value;
};

// One protocol's part of the polling cycle: the request routine called by the poll tick, the
// reply handler called by the receive event (a driver may defer the handling to a timer of its
// own, as the Modbus driver's reply wait does), and the writes that the value write asks for.
class ProtocolDriver
{
public:
    virtual ~ProtocolDriver() = default;
    virtual void request() = 0;
    virtual void reply() = 0;
    // A value written from the screen to location `index`: `text` holds the upper-case
    // hexadecimal digits of the location's width. The driver sends the write and reads the
    // location back; a refused write ends the exchange at once.
    virtual void writeValue(int16_t index, const QString& text) = 0;
    // Whether the protocol writes several registers in one request.
    virtual bool writesRegisters() const { return false; }
    // Several registers from location `index` on, from the register prompt's rows.
    virtual void writeRegisters(int16_t /*index*/, const ModbusRegisterRows& /*rows*/) {}
    // Called by the watchdog and by Start so the driver drops a half-finished exchange.
    virtual void resetExchange() {}
};
