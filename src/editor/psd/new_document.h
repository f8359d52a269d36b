#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "editor/psd/types.h"

namespace stampwell::psd {

// Samples of one channel held by the caller: native byte order, width*height of the record (or of
// the canvas, for the merged image).
struct PlaneRef {
    int16_t id = 0;  // 0.. colour, -1 transparency
    const std::vector<uint8_t>* samples = nullptr;
};

// One record of a whole new document, in the stored order (bottom to top). A group is an opening
// folder record above its content and a GroupEnd divider below it.
struct NewRecord {
    LayerKind kind = LayerKind::Pixel;
    std::string name;  // UTF-8
    Rect bounds;       // pixel records; folder and divider records have none
    std::vector<PlaneRef> channels;
    uint8_t opacity = 255;
    uint8_t fillOpacity = 255;
    bool visible = true;
};

// A whole new document built from pixels in memory, rather than edited from a file.
struct NewDocument {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t depth = 8;  // 8, 16 or 32
    ColorMode mode = ColorMode::Rgb;
    bool psb = false;
    double resolutionPpi = 72.0;
    std::vector<uint8_t> iccProfile;
    std::vector<NewRecord> records;
    std::vector<PlaneRef> merged;            // the colour channels, then the transparency
    std::optional<uint16_t> selectedRecord;  // counted from the bottom
};

// Writes the document with the codec's own encoders and record writer. Throws Error when it
// cannot be represented (sizes beyond the format) or the stream fails.
void writeNewDocument(std::ostream& out, const NewDocument& document);

}  // namespace stampwell::psd
