// The error-description reader on any bytes: texts are read until a line that ends the reading,
// which is reported by its box.

#include "model/options.h"
#include "protocol/shared_helpers.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/fake_prompts.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    initFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = writeFuzzFile(data, size, QStringLiteral("erc"));
    Options options;
    FakePrompts prompts;
    ErrorTextTable table(options, prompts, [&path] { return path; });
    table.LoadErrorTexts();
    fuzzCheck(prompts.messages().size() <= 1, "at most one box");
    return 0;
}
