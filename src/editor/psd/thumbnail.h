#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "editor/psd/types.h"

namespace stampwell::psd {

// An 8-bit RGB picture, rows top to bottom, three bytes a pixel.
struct RgbPicture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// The picture a thumbnail resource holds (the old kind keeps its pixels in BGR order).
// Nothing when it cannot be read.
std::optional<RgbPicture> readThumbnailResource(const uint8_t* resource, size_t size, bool bgrOrder);

// The thumbnail resource with the new layer painted into its JPEG at the thumbnail's scale, size
// kept. Works the same whether the merged image is real or only a placeholder. Nothing when the
// old thumbnail cannot be read; the caller then keeps it.
std::optional<std::vector<uint8_t>> stampThumbnail(const uint8_t* resource, size_t size, uint32_t docWidth,
                                                   uint32_t docHeight, ColorMode mode, int depth,
                                                   const NewLayer& layer);

}  // namespace stampwell::psd
