#pragma once

#include <QByteArray>

// One protocol's controller side: takes the bytes the program sent and gives back the bytes a
// controller would answer. It keeps incomplete input until the rest arrives, so the caller
// hands over whatever the line delivered. One responder per simulator run, made by main.cpp
// from the --protocol option.
class Responder
{
public:
    virtual ~Responder() = default;
    virtual QByteArray receive(const QByteArray& bytes) = 0;
};
