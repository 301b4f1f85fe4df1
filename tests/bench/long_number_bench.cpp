// A number item of a long run of digits followed by a letter, as a damaged or hostile screen
// file or a pasted answer may hold: prints how long the screen-file reader and the value
// prompt's decimal reading take to refuse it.
// Usage: long_number_bench [digits] (1000000 by default)

#include "model/location_table.h"
#include "monitor/screen_file.h"
#include "monitor/value_write.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int digits = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1000000;
    const QByteArray run(digits, '7');

    QElapsedTimer timer;
    timer.start();
    const ScreenFileReadResult file = ScreenFile::parse(run + "a\r\n");
    const double fileMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    std::printf(
        "screen file, colour item of %d digits and a letter: error %d after %.2f ms\n", digits, file.error, fileMs);

    timer.restart();
    const WriteText text = valueWriteText(QString::fromLatin1(run + "x"), WriteFormat::Decimal, LocationRecord());
    const double answerMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    std::printf("value prompt, decimal answer of %d digits and a letter: %s after %.2f ms\n", digits,
        text.refused() ? "refused" : "accepted", answerMs);
    return file.error != 0 && text.refused() ? 0 : 1;
}
