#pragma once

#include <cstdint>
#include <vector>

#include "editor/psd/byte_cursor.h"

namespace stampwell::psd {

struct ChannelGeometry {
    uint64_t width = 0;
    uint64_t height = 0;
    int depth = 8;
    bool psb = false;
    uint64_t maxAllocation = 0;
};

// Decodes one layer channel (compression code + payload, as the cursor spans it) into native
// samples. Sizes are checked against the limit and against what the compressed bytes can expand to.
std::vector<uint8_t> decodeLayerChannel(ByteCursor c, const ChannelGeometry& g);

}  // namespace stampwell::psd
