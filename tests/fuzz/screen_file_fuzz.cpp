// The screen-file reader on any bytes: it refuses or reads, never crashes or hangs, and what
// it reads is written so that it reads back to the same file.

#include "monitor/screen_file.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    initFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ScreenFileReadResult read = ScreenFile::parse(fuzzBytes(data, size));
    if (!read.ok()) {
        return 0;
    }
    const QByteArray saved = ScreenFile::serialize(read.content);
    const ScreenFileReadResult again = ScreenFile::parse(saved);
    fuzzCheck(again.ok(), "a saved screen reads back");
    fuzzCheck(again.content.locations.size() == read.content.locations.size(), "as many locations");
    fuzzCheck(again.content.labels.size() == read.content.labels.size(), "as many labels");
    fuzzCheck(ScreenFile::serialize(again.content) == saved, "saved again, the same bytes");
    return 0;
}
