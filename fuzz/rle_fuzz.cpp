// PackBits rows and RLE layer channels from arbitrary bytes; the first bytes choose the geometry.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "editor/psd/byte_cursor.h"
#include "editor/psd/channel_decoder.h"
#include "editor/psd/error.h"
#include "editor/psd/packbits.h"

using namespace stampwell::psd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const size_t rowLength = data[0] | (data[1] & 0x0F) << 8;
    std::vector<uint8_t> row(rowLength);
    if (unpackBitsRow(data + 4, size - 4, row.data(), row.size())) {
        // Whatever decodes must survive our own encoding and decode to the same bytes.
        std::vector<uint8_t> encoded;
        packBitsRow(row.data(), row.size(), encoded);
        std::vector<uint8_t> again(rowLength);
        if (!unpackBitsRow(encoded.data(), encoded.size(), again.data(), again.size()) || again != row)
            __builtin_trap();
    }
    static const std::filesystem::path name = "fuzz input";
    ChannelGeometry g{uint64_t(data[2] % 64), uint64_t(data[3] % 64),
                      (data[1] & 0x30) == 0x10   ? 16
                      : (data[1] & 0x30) == 0x20 ? 32
                                                 : 8,
                      (data[1] & 0x40) != 0, 1u << 20};
    std::vector<uint8_t> channel{0, 1};
    channel.insert(channel.end(), data + 4, data + size);
    try {
        decodeLayerChannel(ByteCursor(channel.data(), 0, channel.size(), name, "fuzz"), g);
    } catch (const Error&) {
    }
    return 0;
}
