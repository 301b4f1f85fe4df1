#pragma once

#include "platform/serial_line.h"

#include <memory>

// Makes serial lines for the windows that talk on a port of their own (the tool windows), so
// they never construct a real port themselves. The composition root owns the factory; each
// line belongs to whoever asked for it.
class SerialLineFactory
{
public:
    virtual ~SerialLineFactory() = default;
    // A new line, closed, on COM 1 with default settings.
    virtual std::unique_ptr<SerialLine> makeLine() = 0;
};
