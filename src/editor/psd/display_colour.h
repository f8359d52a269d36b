#pragma once

#include <cstdint>

#include "editor/psd/types.h"

namespace stampwell::psd {

// A rough sRGB rendering of one pixel of a layer in the document's mode and depth, good enough
// for a preview thumbnail (no ICC transform). alpha is 0..1.
struct DisplayPixel {
    uint8_t rgb[3];
    float alpha;
};
DisplayPixel displayPixel(const NewLayer& layer, ColorMode mode, int depth, uint64_t index);

}  // namespace stampwell::psd
