/*
 * Turns the command line into SimConfig's fields with QCommandLineParser, checking each option's
 * form and range before it is stored. Help, parse errors and stray positional arguments all end
 * with false and a message; help also sets helpRequested, so the caller can tell the help text
 * from an error. Fields are assigned in order, so after a failed check the earlier fields already
 * hold their new values.
 */
#include "sim_config.h"

#include "sim_data.h"

#include <QCommandLineParser>

bool SimConfig::parse(const QStringList& arguments, QString& error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulates a controller on a pseudo-terminal; prints the terminal's path on the first line."));
    // Help is registered under the name checked below; parse, unlike process, neither prints nor
    // exits, so help comes back through the return value.
    parser.addHelpOption();
    const QCommandLineOption protocolOption(QStringLiteral("protocol"),
        QStringLiteral("Protocol to answer: orlex, varnic or modbus (default orlex)."), QStringLiteral("name"),
        QStringLiteral("orlex"));
    const QCommandLineOption addressOption(QStringLiteral("address"),
        QStringLiteral("Bus address to answer as (repeatable; Orlex: one hexadecimal digit, default 0)."),
        QStringLiteral("address"));
    const QCommandLineOption dataOption(
        QStringLiteral("data"), QStringLiteral("Data file with data items and memory bytes."), QStringLiteral("file"));
    const QCommandLineOption pageCodeOption(QStringLiteral("page-code"),
        QStringLiteral("Write code of a memory page, e.g. F2=1234 (repeatable; pages without a code are protected)."),
        QStringLiteral("page=code"));
    const QCommandLineOption resetOption(QStringLiteral("reset-confirmation"),
        QStringLiteral("The confirmation word (4 hexadecimal digits) a Reset Error write must carry."),
        QStringLiteral("word"));
    const QCommandLineOption verboseOption(
        QStringLiteral("verbose"), QStringLiteral("Print every frame received and sent on standard error."));
    const QCommandLineOption watchStdinOption(
        QStringLiteral("watch-stdin"), QStringLiteral("Exit when standard input closes (for test harnesses)."));
    const QCommandLineOption busTrafficOption(QStringLiteral("bus-traffic"),
        QStringLiteral("Play master and controller of an Orlex bus on the pty at this baud rate, for a listener."),
        QStringLiteral("baud"));
    const QCommandLineOption replyDelayOption(QStringLiteral("reply-delay"),
        QStringLiteral("Answer each request this many milliseconds after it came, as a slow controller or line does."),
        QStringLiteral("ms"));
    parser.addOptions({protocolOption, addressOption, dataOption, pageCodeOption, resetOption, verboseOption,
        watchStdinOption, busTrafficOption, replyDelayOption});
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        error = parser.helpText();
        helpRequested = true;
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("unexpected argument: ") + parser.positionalArguments().constFirst();
        return false;
    }
    // Lower-cased here so that the comparison with orlex further down also accepts ORLEX or Orlex.
    protocol = parser.value(protocolOption).toLower();
    // Kept as strings without checking; each repetition of the option becomes one entry, in
    // command-line order.
    addresses = parser.values(addressOption);
    dataFile = parser.value(dataOption);
    verbose = parser.isSet(verboseOption);
    watchStdin = parser.isSet(watchStdinOption);
    if (parser.isSet(resetOption)) {
        // parseHex accepts one to four hexadecimal digits with an optional 0x prefix, so 1F gives
        // the word 001F.
        const auto word = parseHex(parser.value(resetOption), 4);
        if (!word) {
            error = QStringLiteral("--reset-confirmation wants four hexadecimal digits: ") + parser.value(resetOption);
            return false;
        }
        resetConfirmation = static_cast<uint16_t>(*word);
    }
    if (parser.isSet(busTrafficOption)) {
        bool ok = false;
        // The rate is checked before the protocol, so a bad rate is reported even when another
        // protocol was chosen.
        busTrafficBaud = parser.value(busTrafficOption).toInt(&ok);
        if (!ok || busTrafficBaud < 10 || busTrafficBaud > 4000000) {
            error = QStringLiteral("--bus-traffic wants a baud rate, e.g. 9600: ") + parser.value(busTrafficOption);
            return false;
        }
        if (protocol != u"orlex") {
            error = QStringLiteral("--bus-traffic plays an Orlex bus only");
            return false;
        }
    }
    if (parser.isSet(replyDelayOption)) {
        bool ok = false;
        // Zero is accepted, as is any value up to one minute.
        replyDelayMs = parser.value(replyDelayOption).toInt(&ok);
        if (!ok || replyDelayMs < 0 || replyDelayMs > 60000) {
            error =
                QStringLiteral("--reply-delay wants milliseconds from 0 to 60000: ") + parser.value(replyDelayOption);
            return false;
        }
    }
    for (const QString& pageCode : parser.values(pageCodeOption)) {
        // Example: F2=1234 splits into page F2 and code 1234. Both F2 and F2=1234=5 give the wrong
        // number of parts and fail, as does a page with more than two digits.
        const QStringList parts = pageCode.split(u'=');
        const auto page = parts.size() == 2 ? parseHex(parts[0], 2) : std::nullopt;
        const auto code = parts.size() == 2 ? parseHex(parts[1], 4) : std::nullopt;
        if (!page || !code) {
            error = QStringLiteral("--page-code wants PAGE=CODE in hexadecimal, e.g. F2=1234: ") + pageCode;
            return false;
        }
        // A write names its page only by the code, so two pages cannot share one.
        const auto page8 = static_cast<uint8_t>(*page);
        const auto code16 = static_cast<uint16_t>(*code);
        // The scan skips the page itself, so repeating F2=1234 or giving F2 a new code passes, and
        // the insert below then replaces that page's code.
        for (auto it = pageCodes.cbegin(); it != pageCodes.cend(); ++it) {
            if (it.value() == code16 && it.key() != page8) {
                error = QStringLiteral("pages must have different write codes: ") + pageCode;
                return false;
            }
        }
        pageCodes.insert(page8, code16);
    }
    return true;
}
