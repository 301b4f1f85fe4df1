/*
 * Only an open line takes writes or fed input, and closing it drops any unread input. The port
 * number can change only while the line is closed. A scripted open failure repeats on every open
 * until it is reset with Opened.
 */
#include "tests/support/fake_serial_line.h"

#include "platform/conversions.h"

bool FakeSerialLine::setPortNumber(int comNumber)
{
    if (m_open) {
        return false;
    }
    m_port = comNumber;
    return true;
}

OpenResult FakeSerialLine::open()
{
    if (m_open) {
        // A second open reports Occupied and is not counted in openCount.
        m_errorNumber = ErrPortAlreadyOpen;
        m_errorText = errorDescription(ErrPortAlreadyOpen);
        return OpenResult::Occupied;
    }
    if (m_failResult != OpenResult::Opened) {
        m_errorNumber = m_failNumber;
        m_errorText = errorDescription(m_failNumber);
        return m_failResult;
    }
    m_open = true;
    ++m_openCount;
    m_errorNumber = 0;
    m_errorText.clear();
    return OpenResult::Opened;
}

void FakeSerialLine::close()
{
    if (m_open) {
        ++m_closeCount;
    }
    m_open = false;
    m_input.clear();
}

void FakeSerialLine::setReceiveThreshold(int bytes)
{
    m_threshold = bytes;
    // Setting a threshold at or below the bytes already held raises the event at once. For
    // example, 3 bytes waiting and a threshold of 2 raises it.
    if (m_threshold > 0 && m_input.size() >= m_threshold) {
        emit dataReceived();
    }
}

QByteArray FakeSerialLine::readAll()
{
    QByteArray out;
    // Swapping empties the input, so a second call returns nothing.
    out.swap(m_input);
    return out;
}

void FakeSerialLine::write(const QByteArray& bytes)
{
    if (m_open) {
        m_written.append(bytes);
    }
}

void FakeSerialLine::flushInput()
{
    ++m_flushCount;
    m_input.clear();
}

void FakeSerialLine::feed(const QByteArray& bytes)
{
    if (!m_open) {
        return;
    }
    m_input += bytes;
    // A threshold of zero never raises the event.
    if (m_threshold > 0 && m_input.size() >= m_threshold) {
        emit dataReceived();
    }
}

void FakeSerialLine::failNextOpens(OpenResult result, int errorNumber)
{
    m_failResult = result;
    m_failNumber = errorNumber;
}
