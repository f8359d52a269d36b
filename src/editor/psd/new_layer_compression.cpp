#include "editor/psd/new_layer_compression.h"

#include <algorithm>
#include <array>

#include "editor/psd/big_endian.h"

namespace stampwell::psd {

namespace {

// How many colour and transparency channels of the document's layers use each code. Masks are
// left out, as writers often compress them differently, and so are empty channels (groups and
// empty layers), which carry a bare code with no pixels.
std::array<size_t, 4> codesInUse(const DocumentData& d) {
    std::array<size_t, 4> counts{};
    for (size_t layer = 0; layer < d.layers.size() && layer < d.recordSpans.size(); ++layer) {
        const auto& channels = d.layers[layer].channels;
        const auto& offsets = d.recordSpans[layer].channelOffsets;
        for (size_t i = 0; i < channels.size() && i < offsets.size(); ++i) {
            uint8_t stored[2];
            if (channels[i].id < -1 || channels[i].length <= 2 || !d.file->readAt(offsets[i], stored, 2)) continue;
            const uint16_t code = loadU16(stored);
            if (code < counts.size()) ++counts[code];
        }
    }
    return counts;
}

}  // namespace

Compression newLayerCompression(const DocumentData& d) {
    const std::array<size_t, 4> counts = codesInUse(d);
    const auto most = std::max_element(counts.begin(), counts.end());
    Compression chosen = *most == 0 ? Compression::Rle : Compression(most - counts.begin());
    if (chosen == Compression::ZipPrediction && d.depth == 16) return Compression::Rle;
    return chosen;
}

}  // namespace stampwell::psd
