/*
 * Shared helpers for the fuzz targets. A QCoreApplication is created once at initialization and
 * never freed. Each input is handed over either as a QByteArray or as a file that is rewritten at
 * one path inside a single temporary directory per process. fuzzCheck turns a broken property into
 * an abort, so libFuzzer records the input.
 */
#include "tests/fuzz/fuzz_input.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir& fuzzDir()
{
    // A function-local static, created on the first call and shared by every later input of the
    // run. The XXXXXX part makes the directory unique per process.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/varnic-fuzz-XXXXXX"));
    return dir;
}

} // namespace

void initFuzzApplication(int* argc, char*** argv)
{
    // Never destroyed: libFuzzer ends the run with exit(), after Qt's own statics are gone.
    static QCoreApplication* app = new QCoreApplication(*argc, *argv);
    Q_UNUSED(app);
}

QByteArray fuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QString writeFuzzFile(const uint8_t* data, size_t size, const QString& extension)
{
    const QString path = fuzzDir().filePath(QStringLiteral("input.") + extension);
    QFile file(path);
    // Truncate matters because the path is reused for every input. Without it, a short input would
    // keep the tail of a longer earlier one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

void fuzzCheck(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "property failed: %s\n", what);
        // abort instead of a return value, so the fuzzer treats a failed property like a crash and
        // keeps the input.
        std::abort();
    }
}
