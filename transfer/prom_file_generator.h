#pragma once

#include <QString>

#include <optional>

class Prompts;

// The work behind the PROM File Generator window: turns an EEPROM definition file into its
// listing ("vrn") and image ("bin") beside it, and computes the file's checksum, with the
// window's messages. It uses no port. Owned by the window; every call reads the source anew.
class PromFileGenerator
{
public:
    explicit PromFileGenerator(Prompts& prompts);

    // Which outputs to make.
    struct Outputs
    {
        bool listing = true;
        bool image = true;
    };

    // Reads the source, converts it and puts the chosen outputs in place together, then says
    // "Varnic File is generated". A value error, an unreadable source, a malformed block or a
    // failed write is reported and leaves every earlier output file as it was; a source that an
    // output would replace is refused before anything is read. True when the outputs were made.
    bool makeOutputFiles(const QString& source, Outputs outputs);

    // The checksum text of the source ("&H83"); nothing, after a beep, when it cannot be read.
    std::optional<QString> fileChecksum(const QString& source);

private:
    Prompts& m_prompts;
};
