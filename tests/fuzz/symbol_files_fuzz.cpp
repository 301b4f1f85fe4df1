// The memory-map readers on any bytes: the first byte chooses an AVR map (ATMega or XMega
// window) or an NEC list, the rest is the file. A file is read or leaves the tables empty; the
// look-ups then answer for any name.

#include "locations/symbol_tables.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/recording_symbol_tables_view.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    initFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const int kind = data[0] % 3;
    RecordingSymbolTablesView view;
    view.setMicroType(static_cast<int16_t>(kind));
    SymbolTables symbols(view);
    const QString path = writeFuzzFile(data + 1, size - 1, kind == 2 ? QStringLiteral("lst") : QStringLiteral("map"));
    if (kind == 2) {
        symbols.ReadNECLstFile(path);
    } else {
        symbols.ReadAtmelMapFile(path);
    }
    fuzzCheck(symbols.FirstFreeAtmelByteAdr() <= static_cast<int32_t>(symbols.AtmelSymbols().size()),
        "the AVR count stays within its table");
    fuzzCheck(symbols.FirstFreeByteAdr() <= static_cast<int32_t>(symbols.ByteSyms().size()),
        "the NEC byte count stays within its table");
    fuzzCheck(symbols.BitSymCount() <= static_cast<int32_t>(symbols.BitSyms().size()),
        "the NEC bit count stays within its table");
    // Look up the names the file gave, and a name with an element count.
    for (int32_t i = 0; i < std::min<int32_t>(symbols.FirstFreeAtmelByteAdr(), 8); ++i) {
        const QString name = symbols.AtmelSymbols()[static_cast<size_t>(i)].Name;
        symbols.GetOmbryLstByteAddress(name, 3);
        symbols.GetOmbryLstByteAddress(name + QStringLiteral("+7"), 1);
    }
    for (int32_t i = 0; i < std::min<int32_t>(symbols.FirstFreeByteAdr(), 8); ++i) {
        symbols.GetNECLstByteAddress(symbols.ByteSyms()[static_cast<size_t>(i)].Name);
    }
    for (int32_t i = 0; i < std::min<int32_t>(symbols.BitSymCount(), 8); ++i) {
        symbols.GetNECLstBitAddress(symbols.BitSyms()[static_cast<size_t>(i)].Name);
    }
    SymbolTables::CheckMapFileType(path);
    return 0;
}
