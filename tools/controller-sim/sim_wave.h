#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// A data item whose value changes with time, for the real-time graph: a ramp (a sawtooth from
// one value to another, then back to the first) or a sine around a centre value. Read from the
// data file's `ramp` and `sine` lines; the value is taken at the seconds since the simulator
// started.
struct SimWave
{
    enum class Shape
    {
        Ramp,
        Sine,
    };
    Shape shape = Shape::Ramp;
    // Ramp: the first and the last value. Sine: the centre and the amplitude.
    uint16_t first = 0;
    uint16_t second = 0;
    double periodSeconds = 1.0;

    // The value after `seconds`, rounded and kept within 0 to FFFF.
    uint16_t valueAt(double seconds) const;
};

// A data-file line of a wave, without its keyword: "data ID, class, first, second, period".
struct SimWaveLine
{
    uint16_t dataId = 0;
    int dataClass = 0;
    SimWave wave;
};

// Parses the fields after `ramp` or `sine`; false with a message on a bad field.
bool parseWaveLine(SimWave::Shape shape, const QStringList& fields, SimWaveLine& line, QString& error);
