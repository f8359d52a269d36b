#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/psd/output_sink.h"
#include "editor/psd/types.h"

namespace stampwell::psd {

// A record the writer creates, with its channel data as pieces (made bytes or input ranges). The
// defaults are those of the layer added to an existing document.
struct BuiltLayer {
    std::string name;
    Rect bounds;
    char blendMode[4] = {'n', 'o', 'r', 'm'};
    uint8_t opacity = 255;
    uint8_t flags = 0x08;
    const char* nameSource = "layr";  // nullptr: no name source block
    std::optional<uint32_t> layerId;
    std::optional<uint32_t> sectionDivider;  // the folder or divider type of a group record
    uint8_t fillOpacity = 255;               // written only when below 255
    std::vector<int16_t> channelIds;
    std::vector<std::vector<Piece>> channelData;  // per channel: compression code + payload
};

std::vector<uint8_t> buildLayerRecord(const BuiltLayer& layer, bool psb);

}  // namespace stampwell::psd
