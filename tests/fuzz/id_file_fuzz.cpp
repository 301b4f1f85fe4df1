// The ID description reader on any bytes: a file is read whole or leaves the table empty.

#include "locations/id_description_file.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/recording_symbol_tables_view.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    initFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RecordingSymbolTablesView view;
    IdDescriptionFile ids(view);
    ids.ReadIDItems(writeFuzzFile(data, size, QStringLiteral("ids")));
    fuzzCheck(ids.IDItemCount() >= 0 && ids.IDItemCount() <= static_cast<int32_t>(ids.IDItems().size()),
        "the count stays within the table");
    for (int32_t i = 0; i < ids.IDItemCount(); ++i) {
        const IDItem& item = ids.IDItems()[static_cast<size_t>(i)];
        fuzzCheck(item.ID >= 0 && item.ID <= 0xFFFF, "a data ID is 16 bits");
    }
    return 0;
}
