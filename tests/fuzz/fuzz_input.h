#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the Qt application object the readers expect, and the input
// as a file, since the readers take a path.

// Makes the QCoreApplication once (from LLVMFuzzerInitialize).
void initFuzzApplication(int* argc, char*** argv);

// The input bytes as QByteArray.
QByteArray fuzzBytes(const uint8_t* data, size_t size);

// Writes the input to a file of this process with the extension `extension` (the readers tell
// file kinds by it) and returns its path; the same path for every input of a run.
QString writeFuzzFile(const uint8_t* data, size_t size, const QString& extension);

// Ends the run with a message when a property that must hold does not: libFuzzer keeps the input.
void fuzzCheck(bool holds, const char* what);
