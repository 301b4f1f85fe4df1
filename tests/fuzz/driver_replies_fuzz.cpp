// The polling engine with one of the three drivers on a scripted line: the input chooses the
// protocol and then a sequence of events: bytes arriving (in pieces of any size), poll ticks,
// the reply watchdog, the Modbus reply gap and writes from the screen. Whatever comes, polling
// stays within the screen and nothing crashes.

#include "model/location_table.h"
#include "model/options.h"
#include "monitor/value_write.h"
#include "protocol/modbus_driver.h"
#include "protocol/orlex_driver.h"
#include "protocol/poll_engine.h"
#include "protocol/protocol_drivers.h"
#include "protocol/varnic_driver.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/fake_comm_log.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/fake_serial_line.h"
#include "tests/support/fake_timer.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/recording_monitor_view.h"

namespace {

// A screen with a location of every kind the drivers tell apart.
void buildScreen(LocationTable& table, RecordingMonitorView& view)
{
    struct Kind
    {
        int32_t locationKind;
        int32_t storageType;
        const char* address;
        uint8_t selectByte;
        uint8_t scanControl;
        const char* function;
        int16_t numReg;
    };
    const Kind kinds[] = {
        {1, 3, "0010", 2, 0, "&H03", 3}, // a class word heading a Modbus group of three
        {1, 1, "0011", 0, 0, "&H03", 1}, {1, 2, "0012", 1, 0, "&H03", 1},
        {0, 1, "F1A0", 2, 0, "&H04", 1}, // a memory byte
        {0, 4, "F1FF", 2, 0, "&H04", 1}, // a memory word across two pages
        {1, 0, "0020", 1, 2, "&H06", 1}, // a continuous-write bit
        {1, 3, "0030", 2, 2, "&H10", 2}, // a continuous-write group
        {1, 3, "0031", 2, 0, "&H10", 1}, {0, 3, "E000", 2, 3, "&H06", 1}, // a continuous write to a protected page
        {1, 3, "0040", 2, 1, "&H03", 1}, // left out of polling
    };
    int index = 1;
    for (const Kind& k : kinds) {
        LocationRecord& r = table[index];
        r.Specification = k.locationKind;
        r.StorageType = k.storageType;
        r.Address = QString::fromLatin1(k.address);
        r.SelectByte = k.selectByte;
        r.ScanControl = k.scanControl;
        r.ModbusFunction = QString::fromLatin1(k.function);
        r.NumReg = k.numReg;
        r.Slave = QStringLiteral("1");
        r.Class = 1;
        r.Representation = index % 4;
        r.BitAddress = static_cast<uint8_t>(index % 8);
        r.Value = index * 0x1111;
        r.writtenFromScreen = index % 2 == 0;
        view.showLocation(index, QStringLiteral("Loc%1").arg(index));
        ++index;
    }
    table[2].CoveredByPrevious = true;
    table[3].CoveredByPrevious = true;
    table[8].CoveredByPrevious = true;
    table.MaxId = static_cast<int16_t>(index - 1);
    table.LocationCount = table.MaxId;
}

// Reads the input as a script, one event after another.
class Script
{
public:
    Script(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {}
    bool atEnd() const { return m_pos >= m_size; }
    uint8_t next() { return atEnd() ? 0 : m_data[m_pos++]; }
    QByteArray take(size_t count)
    {
        const size_t n = std::min(count, m_size - m_pos);
        const QByteArray bytes(reinterpret_cast<const char*>(m_data + m_pos), static_cast<qsizetype>(n));
        m_pos += n;
        return bytes;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    initFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Script script(data, size);
    FakeSerialLine comm;
    FakeTimer tick;
    FakeTimer watchdog;
    FakeTimer msgTimeout;
    FakeTimer gap;
    LocationTable table;
    Options options;
    RecordingMonitorView view;
    FakePrompts prompts;
    FakeCommLog log;
    MemorySettingsStore settings;
    settings.setValue(QStringLiteral("PageWriteCodes"), QStringLiteral("F1"), QStringLiteral("4321"));
    PollEngine engine({comm, tick, watchdog, msgTimeout, table, options, view, prompts, log});
    ProtocolDrivers drivers(engine, settings, gap);
    engine.setDriver(kProtocolVarnic, &drivers.varnic);
    engine.setDriver(kProtocolOrlex, &drivers.orlex);
    engine.setDriver(kProtocolModbus, &drivers.modbus);
    options.opt_Protocol = script.next() % 3;
    options.opt_Baudrate = 5;
    buildScreen(table, view);

    engine.Start();
    fuzzCheck(engine.CommActive, "polling starts");
    int events = 0;
    while (!script.atEnd() && ++events < 2000) {
        const uint8_t op = script.next();
        switch (op % 8) {
        case 0:
        case 1:
        case 2:
        case 3:
            comm.feed(script.take(script.next() % 48 + 1));
            break;
        case 4:
            tick.fire();
            break;
        case 5:
            watchdog.fire();
            break;
        case 6:
            gap.fire();
            break;
        default: {
            // A write from the screen, between exchanges as the value write makes it.
            const int index = script.next() % (table.MaxId + 1);
            const QString text = QString::number(script.next() * 256 + script.next(), 16).toUpper();
            if (engine.CommActive && index > 0) {
                if (script.next() % 4 == 0) {
                    ValueWrite(engine).writeRegisters(static_cast<int16_t>(index), {2, 1, {text, text}});
                } else {
                    ValueWrite(engine).writeValue(static_cast<int16_t>(index), text.right(writeWidth(table[index])));
                }
            }
            break;
        }
        }
        fuzzCheck(engine.MsgPointer >= 0 && engine.MsgPointer <= table.MaxId, "polling stays within the screen");
        if (!engine.CommActive) {
            engine.Start();
        }
    }
    engine.Stop();
    return 0;
}
