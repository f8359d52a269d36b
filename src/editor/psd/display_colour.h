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

// The same rendering from channel values already scaled to 0..1 (linear light for 32-bit), the
// mode's colour channels in file order (CMYK inverted as stored); unused entries are ignored.
void displayRgb(const float (&channels)[4], ColorMode mode, int depth, uint8_t (&rgb)[3]);

}  // namespace stampwell::psd
