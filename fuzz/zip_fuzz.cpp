// ZIP layer channels (compression 2) from arbitrary bytes; the first bytes choose the geometry.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "editor/psd/byte_cursor.h"
#include "editor/psd/channel_decoder.h"
#include "editor/psd/error.h"

using namespace stampwell::psd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    static const std::filesystem::path name = "fuzz input";
    const int depth = data[2] % 3 == 0 ? 8 : data[2] % 3 == 1 ? 16 : 32;
    ChannelGeometry g{uint64_t(data[0] % 128), uint64_t(data[1] % 128), depth, false, 1u << 22};
    std::vector<uint8_t> channel{0, FUZZ_COMPRESSION_CODE};
    channel.insert(channel.end(), data + 3, data + size);
    try {
        decodeLayerChannel(ByteCursor(channel.data(), 0, channel.size(), name, "fuzz"), g);
    } catch (const Error&) {
    }
    return 0;
}
