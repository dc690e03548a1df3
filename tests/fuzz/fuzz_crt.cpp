// libFuzzer target: the .crt reader, and a cartridge it accepts driven
// through its I/O registers and ROM areas by the rest of the input; the
// file an accepted image writes back must read again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cart/cart.h"
#include "files/crt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    auto image = ReadCrt(bytes, "fuzz.crt", error);
    if (!image) {
        if (error.rfind("Not a cartridge image: ", 0) != 0) __builtin_trap();
        return 0;
    }
    int64_t clock = 0;
    image->clock = &clock;
    CartState cart{};
    CartInsert(cart, *image);
    // The input's last bytes again, as accesses: address, value pairs.
    const std::size_t from = size > 512 ? size - 512 : 0;
    for (std::size_t i = from; i + 2 < size; i += 3) {
        const uint16_t address = static_cast<uint16_t>(0xDE00 | ((data[i] & 1) << 8) | data[i + 1]);
        const uint16_t rom = static_cast<uint16_t>((data[i] << 8) | data[i + 1]);
        clock += data[i + 2];
        switch (data[i] % 6) {
        case 0: CartWriteIo(cart, *image, address, data[i + 2]); break;
        case 1: (void)CartReadIo(cart, *image, address); break;
        case 2: (void)CartReadRoml(cart, *image, static_cast<uint16_t>(0x8000 | (rom & 0x1FFF))); break;
        case 3: (void)CartReadRomh(cart, *image, static_cast<uint16_t>(0xA000 | (rom & 0x1FFF))); break;
        case 4: CartWriteRom(cart, *image, static_cast<uint16_t>(0x8000 | (rom & 0x1FFF)), data[i + 2]); break;
        default: CartWriteRom(cart, *image, static_cast<uint16_t>(0xE000 | (rom & 0x1FFF)), data[i + 2]); break;
        }
    }
    if (image->hardwareType == 32 && !ReadCrt(CrtFileBytes(*image), "again.crt", error)) __builtin_trap();
    return 0;
}
