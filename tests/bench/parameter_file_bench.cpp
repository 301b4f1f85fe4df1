// The Write Parameters window loading a long parameter file: a file of 300,000 comment lines
// (4.8 MB; or the number of lines given as the first argument), then one of as many data lines.
// For each, prints how long the reader alone takes, how long the window takes from its opening
// with the file handed over until it is shown and painted with the file in its monitor (and how
// much of that is the loading), and the peak resident memory that adds; then how long the monitor
// takes to be set to the text it shows (the median of 7 times, and their range). Then the time of
// one paint of the monitor's view holding lines of 64 KiB, the longest the reader takes, scrolled
// to their start and to their middle. The window is on the platform that QT_QPA_PLATFORM names
// (offscreen when unset). Usage: parameter_file_bench [lines]

#include "platform/line_text_view.h"
#include "platform/text_file.h"
#include "tests/bench/process_stats.h"
#include "tests/support/tool_services_fakes.h"
#include "transfer/frm_write_parameters.h"
#include "transfer/par_file.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using bench::resetPeak;
using bench::seconds;

// A file of `lines` comment lines of 16 bytes with their CR LF ("* line 000001."), or of as many
// data lines of 17 ("5 &H0123 &H0001", the value the line's number).
QString writeFile(const QString& path, int lines, bool comments)
{
    QByteArray text;
    text.reserve(static_cast<qsizetype>(lines) * 17);
    for (int i = 0; i < lines; ++i) {
        text += comments ? QByteArray("* line ") + QByteArray::number(i % 1000000).rightJustified(6, '0') + '.'
                         : QByteArray("5 &H0123 &H") + QByteArray::number(i & 0xFFFF, 16).rightJustified(4, '0');
        text += "\r\n";
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    return path;
}

void measure(const char* what, const QString& path)
{
    const qint64 bytes = QFileInfo(path).size();
    QElapsedTimer timer;
    timer.start();
    const TextReadResult read = readTextFile(path);
    const ParameterFileContent content = parseParameterLines(read.lines);
    const double readSeconds = seconds(timer);

    ToolServicesFakes fakes;
    ToolServices services = fakes.services();
    const long before = bench::statusKilobytes("VmRSS");
    resetPeak();
    timer.restart();
    auto window = std::make_unique<frmWriteParameters>(services, path);
    const double loadSeconds = seconds(timer);
    window->show();
    QApplication::processEvents();
    window->repaint();
    const double windowSeconds = seconds(timer);
    const long peak = bench::statusKilobytes("VmHWM");
    const int shownLines = window->txtScrollStatus->lineCount();
    const QString shown = window->txtScrollStatus->toPlainText();
    std::vector<double> setTimes;
    for (int i = 0; i < 7; ++i) {
        timer.restart();
        window->txtScrollStatus->setText(shown);
        setTimes.push_back(seconds(timer));
    }
    std::sort(setTimes.begin(), setTimes.end());
    window.reset();

    std::printf("%s: %lld bytes, %lld lines (%lld comments, %zu records); reader %.3f s; window %.3f s (%.3f s of it "
                "loading), "
                "%d monitor lines, peak memory %+ld MB\n",
        what, static_cast<long long>(bytes), static_cast<long long>(read.lines.size()),
        static_cast<long long>(content.comments.size()), content.records.size(), readSeconds, windowSeconds,
        loadSeconds, shownLines, (peak - before) / 1024);
    std::printf("%s: the monitor set to its %d lines: median %.1f ms (%.1f to %.1f ms of 7)\n", what, shownLines,
        setTimes[setTimes.size() / 2] * 1000, setTimes.front() * 1000, setTimes.back() * 1000);
}

// The median of a few paints of the whole view, each painted at once.
double paintSeconds(LineTextView& view)
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < 7; ++i) {
        timer.start();
        view.viewport()->repaint();
        times.push_back(seconds(timer));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void measurePaint()
{
    constexpr int kLineLength = 65536;
    constexpr int kLines = 60;
    QString line;
    while (line.size() < kLineLength) {
        line += QStringLiteral("5 &H0123 &H0001 ");
    }
    line.truncate(kLineLength);
    QString text;
    for (int i = 0; i < kLines; ++i) {
        text += line + QStringLiteral("\r\n");
    }
    LineTextView view;
    view.resize(640, 400);
    view.setText(text);
    view.show();
    QApplication::processEvents();
    const double atStart = paintSeconds(view);
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum() / 2);
    const double inMiddle = paintSeconds(view);
    std::printf("paint of %d lines of 64 KiB in a 640x400 view: %.2f ms at their start, %.2f ms in their middle\n",
        std::min(kLines, view.viewport()->height() / view.fontMetrics().height() + 1), atStart * 1000, inMiddle * 1000);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 300000;
    QTemporaryDir folder;
    if (!folder.isValid() || lines <= 0) {
        std::fprintf(stderr, "usage: parameter_file_bench [lines]\n");
        return 1;
    }
    measure("comments", writeFile(folder.filePath(QStringLiteral("comments.par")), lines, true));
    measure("data lines", writeFile(folder.filePath(QStringLiteral("data.par")), lines, false));
    measurePaint();
    return 0;
}
