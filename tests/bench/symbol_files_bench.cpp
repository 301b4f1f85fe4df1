// Times the readers of the firmware symbol files: an AVR linker map of 1001 variables (the
// most a map may hold) and an NEC linker list of 10,000 symbols, each read from a file of
// CR LF lines in a temporary folder. Prints the fastest and the mean of the runs.

#include "locations/symbol_tables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A SymbolTablesView whose overrides only hold the micro type and ignore every choose, lock and
// refresh call, so LoadClass7 can run with no window behind it.
class QuietView : public SymbolTablesView
{
public:
    int16_t MicroType() const override { return m_microType; }
    void setMicroType(int16_t microType) override { m_microType = microType; }
    void chooseMicroSelect(int) override {}
    void setMicroChoiceLocked(bool) override {}
    void setRefreshScreenEnabled(bool) override {}

private:
    // Starts at 0 and changes only through setMicroType.
    int16_t m_microType = 0;
};

// Returns the full path of `name` inside `dir`. A failed open or a short write ends the process
// with status 1, because there would be no input left to time.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    return path;
}

// A CPU-name header, a blank line and ENTRY LIST, then `count` DATA lines. Each address is 0x100 +
// i as eight lowercase hex digits: i = 0 gives 00000100 and i = 1000 gives 000004e8.
QByteArray atmegaMap(int count)
{
    QByteArray bytes("# __cpu_name = ATmega2560\r\n\r\n  ENTRY LIST\r\n");
    // Written in descending address order, so the sort has work to do.
    for (int i = count - 1; i >= 0; --i) {
        bytes += QStringLiteral("  ubVariable%1    DATA  %2 \r\n").arg(i).arg(0x100 + i, 8, 16, QChar(u'0')).toLatin1();
    }
    return bytes;
}

// Writes `bits` lines under BITS, then `bytes` lines under SHRTDAT, and ends with CODE. Each line
// is 11 spaces, the name padded to 24 characters, then the address as four hex digits, a dot and
// the bit number, all upper-cased. For example, flag9 sits at 0xFE20 + 9/8 with bit 9 % 8, giving
// FLAG9 and FE21.1, and byte300 gives BYTE300 and 012C.0.
QByteArray necList(int bits, int bytes)
{
    QByteArray text("#   Target CPU : uPD78F0547\r\nBITS\r\n");
    const auto line = [](const QString& name, int address, int bit) {
        return (QString(11, u' ') + name.leftJustified(24, u' ') +
            QStringLiteral("%1.%2").arg(address, 4, 16, QChar(u'0')).arg(bit) + QStringLiteral("\r\n"))
            .toUpper()
            .toLatin1();
    };
    for (int i = 0; i < bits; ++i) {
        text += line(QStringLiteral("flag%1").arg(i), 0xFE20 + i / 8, i % 8);
    }
    text += "SHRTDAT\r\n";
    for (int i = 0; i < bytes; ++i) {
        text += line(QStringLiteral("byte%1").arg(i), i, 0);
    }
    text += "CODE\r\n";
    return text;
}

// Each run gets a fresh timer, and its nanoseconds are stored as milliseconds. `runs` must be at
// least 1, because the fastest time is read from the collected list and the mean divides by
// `runs`.
void report(const char* what, int runs, const std::function<void()>& read)
{
    std::vector<double> ms;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        read();
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    double sum = 0;
    for (const double m : ms) {
        sum += m;
    }
    std::printf("%-44s fastest %7.2f ms, mean %7.2f ms over %d runs\n", what, *std::min_element(ms.begin(), ms.end()),
        sum / runs, runs);
}

} // namespace

// Both files are built once, and each reader is timed on the same `tables`. The counts printed
// after each report come from the state the last of its runs left behind.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString map = writeFile(dir, QStringLiteral("firmware.map"), atmegaMap(1001));
    const QString list = writeFile(dir, QStringLiteral("firmware.lst"), necList(2000, 8000));
    constexpr int kRuns = 20;

    QuietView view;
    SymbolTables tables(view);
    report("AVR map, 1001 symbols (LoadClass7)", kRuns, [&] { tables.LoadClass7(map); });
    std::printf("  loaded %d symbols\n", tables.FirstFreeAtmelByteAdr());
    report("NEC list, 10000 symbols (LoadClass7)", kRuns, [&] { tables.LoadClass7(list); });
    std::printf("  loaded %d bit and %d byte symbols\n", tables.BitSymCount(), tables.FirstFreeByteAdr());
    return 0;
}
