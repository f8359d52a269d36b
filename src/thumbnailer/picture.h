#pragma once

#include <cstdint>
#include <vector>

namespace stampwell::thumbnailer {

// An 8-bit picture ready to encode: rows top to bottom, 3 (RGB) or 4 (RGBA) bytes a pixel.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    int channels = 3;
    std::vector<uint8_t> pixels;
};

struct Size {
    uint32_t width = 0;
    uint32_t height = 0;
    bool operator==(const Size&) const = default;
};

// The size a thumbnail of a width x height picture gets when its longer side may be at most
// longest: the aspect ratio kept, never enlarged, never below one pixel.
Size fitInside(uint32_t width, uint32_t height, uint32_t longest);

}  // namespace stampwell::thumbnailer
