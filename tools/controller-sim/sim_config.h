#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The simulator's command line: the protocol to speak, the bus or slave addresses to answer
// as, the data file and the controller memory page write codes. Read once by main.cpp and
// handed to the responder it makes.
struct SimConfig
{
    QString protocol = QStringLiteral("orlex");
    QStringList addresses; // as given; each responder reads them in its own form
    QString dataFile;
    QMap<uint8_t, uint16_t> pageCodes; // page (address high byte) -> write code
    std::optional<uint16_t> resetConfirmation; // the word a Reset Error write must carry
    bool verbose = false;
    bool watchStdin = false;
    int busTrafficBaud = 0; // --bus-traffic: play a whole bus at this baud rate instead of answering
    int replyDelayMs = 0; // --reply-delay: every answer goes out this long after its request came
    bool helpRequested = false; // parse() then gives the help text as its message

    // Parses the arguments (argv[0] first); false with a message for the user.
    bool parse(const QStringList& arguments, QString& error);
};
