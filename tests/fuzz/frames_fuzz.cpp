// The frame decoders on any bytes: the Orlex frame and the tools' codec, the Varnic reply value
// and the Modbus CRC. A frame the codec accepts builds back into the same 16 characters.

#include "protocol/modbus_driver.h"
#include "protocol/orlex_frame.h"
#include "protocol/orlex_message.h"
#include "protocol/varnic_driver.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/memory_settings_store.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    initFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);

    // Round trip: any bytes that OrlexFrame accepts must serialize to 16 characters and parse back
    // with the same type byte, data ID, data and slave. Fields other than these four are not
    // compared.
    if (const std::optional<OrlexFrame> frame = OrlexFrame::fromBytes(bytes)) {
        const QByteArray built = frame->toBytes();
        fuzzCheck(built.size() == 16, "a frame is 16 characters");
        const std::optional<OrlexFrame> again = OrlexFrame::fromBytes(built);
        fuzzCheck(again.has_value(), "a built frame reads back");
        fuzzCheck(again->TypeByte == frame->TypeByte && again->dataId == frame->dataId &&
                again->data() == frame->data() && again->slave == frame->slave,
            "with the same fields");
    }
    // The result is discarded. The call only has to survive any input.
    OrlexFrame::crcMatches(bytes);

    MemorySettingsStore settings;
    // One code entry is seeded before the codec is built over the store, so parsing and decoding
    // run with a non-empty code section.
    settings.setValue(Orlex_Message::kCodesSection, QStringLiteral("F1"), QStringLiteral("4321"));
    Orlex_Message codec(settings);
    codec.ParseMessage(bytes);
    codec.DecodeMemoryMessage(bytes);
    // Three bytes are needed because data[0], data[1] and data[2] feed BuildMemoryMessage. For
    // example, input 05 01 02 passes 5 as the first and last argument and 1 * 256 + 2 = 258 as the
    // third. Decoding runs again afterwards on whatever state the build left.
    if (size >= 3) {
        codec.BuildMemoryMessage(data[0], QStringLiteral("1"), data[1] * 256 + data[2], data[0]);
        codec.DecodeMemoryMessage(bytes);
    }

    // Both widths are tried on the same bytes. A byte reply must come out in 0..255, a word reply
    // in -32768..32767, whatever the input.
    for (const bool word : {false, true}) {
        const int32_t value = VarnicFrame::replyValue(bytes, word);
        fuzzCheck(
            word ? (value >= -32768 && value <= 32767) : (value >= 0 && value <= 255), "a Varnic value fits its width");
        VarnicFrame::replyReading(value, word);
    }
    calc_checksum(bytes);

    const QByteArray crc = ModbusDriver::Crc(bytes);
    fuzzCheck(crc.size() == 2, "a Modbus CRC is two bytes");
    // The residue check: the same bytes followed by their own two CRC bytes must give a CRC of two
    // zero bytes.
    fuzzCheck(ModbusDriver::Crc(bytes + crc) == QByteArray(2, '\0'), "a frame with its CRC checks to 0");
    return 0;
}
