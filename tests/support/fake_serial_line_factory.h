#pragma once

#include "platform/serial_line_factory.h"
#include "tests/support/fake_serial_line.h"

#include <QList>
#include <QPointer>

// Makes FakeSerialLines and keeps a watching pointer to each, so a test can feed the line a
// tool made and read what the tool wrote. A line may die before the factory: its entry then
// reads as null.
class FakeSerialLineFactory : public SerialLineFactory
{
public:
    std::unique_ptr<SerialLine> makeLine() override
    {
        auto line = std::make_unique<FakeSerialLine>();
        m_lines.append(QPointer<FakeSerialLine>(line.get()));
        return line;
    }

    int madeCount() const { return static_cast<int>(m_lines.size()); }
    // The line made `index`-th (from 0); null when it is gone or was never made.
    FakeSerialLine* line(int index) const
    {
        return index >= 0 && index < m_lines.size() ? m_lines[index].data() : nullptr;
    }
    FakeSerialLine* lastLine() const { return line(madeCount() - 1); }

private:
    QList<QPointer<FakeSerialLine>> m_lines;
};
