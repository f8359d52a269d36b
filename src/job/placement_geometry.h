#pragma once

// Where the watermark's top-left corner lands in a document, and the outline it is pasted into.
// Plain arithmetic on sizes in pixels; no editor involved.

#include "platform/image_editor.h"

#include <cstdint>

namespace stampwell::job {

struct Offset {
    std::int16_t x = 0;
    std::int16_t y = 0;
    friend bool operator==(const Offset&, const Offset&) = default;
};

// Updates `offset` for the placement index (0 to 8) from the target and watermark sizes. An index
// without a row leaves both values as they are. A coordinate that does not fit 16 bits keeps its
// previous value and, after the other coordinate has been updated, Failure 6 (overflow) is thrown.
void computeOffset(int placementIndex, double targetWidth, double targetHeight, double watermarkWidth,
                   double watermarkHeight, Offset& offset);

// The closed five-point outline of a watermark at (x, y); the sizes stay unrounded.
platform::Region buildRegion(std::int16_t x, std::int16_t y, double watermarkWidth, double watermarkHeight);

}  // namespace stampwell::job
