#pragma once

#include "model/location_table.h"
#include "model/monitor_view.h"
#include "platform/serial_line.h"
#include "protocol/poll_engine.h"
#include "protocol/protocol_driver.h"

#include <stdexcept>

// A protocol driver for engine and window tests: polls every visible location in turn with
// "R<index>" (receive threshold 2); a reply's bytes become the location's value and end the
// exchange. Counts its calls and can fail or stop on demand.
class FakeDriver : public ProtocolDriver
{
public:
    static constexpr int kReplyLength = 2;

    explicit FakeDriver(PollEngine& engine)
        : m_engine(engine)
    {}

    void request() override
    {
        ++requests;
        if (stopOnRequest) {
            // Nothing left to poll, as the Orlex and Modbus routines find it.
            m_engine.StopOrlexCommunication();
            return;
        }
        m_engine.MsgPointer = static_cast<int16_t>(m_engine.MsgPointer + 1);
        if (m_engine.MsgPointer > m_engine.table().MaxId) {
            m_engine.MsgPointer = 0;
        }
        if (!m_engine.view().isNameVisible(m_engine.MsgPointer)) {
            m_engine.message_received = true;
            return;
        }
        m_engine.Comm().setReceiveThreshold(kReplyLength);
        m_engine.Comm().write("R" + QByteArray::number(m_engine.MsgPointer));
    }
    void reply() override
    {
        ++replies;
        const QByteArray input = m_engine.Comm().readAll();
        if (throwOnReply) {
            throw std::runtime_error("bad reply");
        }
        m_engine.view().setValueText(m_engine.MsgPointer, QString::fromLatin1(input));
        m_engine.endExchange();
    }
    void writeValue(int16_t, const QString&) override {}
    void resetExchange() override { ++resets; }

    int requests = 0;
    long replies = 0;
    int resets = 0;
    bool throwOnReply = false;
    bool stopOnRequest = false;

private:
    PollEngine& m_engine;
};
