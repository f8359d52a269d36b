#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/psd/output_sink.h"
#include "editor/psd/types.h"

namespace stampwell::psd {

// A record the writer creates, with its channel data as pieces (made bytes or input ranges).
struct BuiltLayer {
    std::string name;
    Rect bounds;
    uint8_t flags = 0x08;
    const char* nameSource = "layr";
    uint32_t layerId = 0;
    std::vector<int16_t> channelIds;
    std::vector<std::vector<Piece>> channelData;  // per channel: compression code + payload
};

std::vector<uint8_t> buildLayerRecord(const BuiltLayer& layer, bool psb);

}  // namespace stampwell::psd
