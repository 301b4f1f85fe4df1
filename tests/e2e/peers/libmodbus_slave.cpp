// A Modbus RTU slave built on libmodbus, the peer written by others that the end-to-end tests
// and the benchmarks poll. Usage: libmodbus-slave DEVICE BAUD [SLAVE [changing]]. It holds 100
// holding registers (address i holds i x 11) and 100 input registers (address i holds 40000 +
// i) from address 0; any other address is answered with exception 2. With "changing" every
// holding register counts up by one after each request, so every reading differs from the
// last. It prints "ready" once the device is open and serves until it is killed or the device
// goes away.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <modbus.h>

namespace {

constexpr int kRegisters = 100;

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DEVICE BAUD [SLAVE]\n", argv[0]);
        return 2;
    }
    const int baud = std::atoi(argv[2]);
    const int slave = argc > 3 ? std::atoi(argv[3]) : 1;
    const bool changing = argc > 4 && std::strcmp(argv[4], "changing") == 0;
    modbus_t* ctx = modbus_new_rtu(argv[1], baud, 'N', 8, 1);
    if (ctx == nullptr) {
        std::fprintf(stderr, "modbus_new_rtu: %s\n", modbus_strerror(errno));
        return 1;
    }
    modbus_set_slave(ctx, slave);
    if (std::getenv("LIBMODBUS_SLAVE_DEBUG") != nullptr) {
        modbus_set_debug(ctx, TRUE);
    }
    if (modbus_connect(ctx) == -1) {
        std::fprintf(stderr, "modbus_connect %s: %s\n", argv[1], modbus_strerror(errno));
        modbus_free(ctx);
        return 1;
    }
    modbus_mapping_t* map = modbus_mapping_new(0, 0, kRegisters, kRegisters);
    if (map == nullptr) {
        std::fprintf(stderr, "modbus_mapping_new: %s\n", modbus_strerror(errno));
        modbus_close(ctx);
        modbus_free(ctx);
        return 1;
    }
    for (int i = 0; i < kRegisters; ++i) {
        map->tab_registers[i] = static_cast<uint16_t>(i * 11);
        map->tab_input_registers[i] = static_cast<uint16_t>(40000 + i);
    }
    std::printf("ready\n");
    std::fflush(stdout);

    uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    int status = 0;
    for (;;) {
        const int rc = modbus_receive(ctx, query);
        if (rc > 0) {
            modbus_reply(ctx, query, rc, map);
            for (int i = 0; changing && i < kRegisters; ++i) {
                ++map->tab_registers[i];
            }
        } else if (rc == -1 && errno != EMBBADCRC && errno != ETIMEDOUT && errno != EMBBADDATA && errno != EMBXILFUN &&
            errno != EINTR) {
            std::fprintf(stderr, "modbus_receive: %s\n", modbus_strerror(errno));
            status = 1;
            break;
        }
    }
    modbus_mapping_free(map);
    modbus_close(ctx);
    modbus_free(ctx);
    return status;
}
