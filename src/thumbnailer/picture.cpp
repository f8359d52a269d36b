/*
 * Works out the size a picture is shrunk to so that its longer side fits a limit.
 */
#include "thumbnailer/picture.h"

#include <algorithm>
#include <cmath>

namespace stampwell::thumbnailer {

Size fitInside(uint32_t width, uint32_t height, uint32_t longest) {
    const uint32_t longer = std::max(width, height);
    // A picture that already fits, or one with a zero side, keeps its size; the zero check also
    // keeps the division below from dividing by zero.
    if (longer <= longest || longer == 0) return {width, height};
    auto scaled = [&](uint32_t side) {
        // For example, 3000 x 2000 with longest 256 gives 256 x llround(170.67) = 171. A 10000 x 1
        // strip at 100 would round its height to 0, so it is raised to 1.
        return uint32_t(std::max<uint64_t>(1, std::llround(double(side) * longest / longer)));
    };
    return {scaled(width), scaled(height)};
}

}  // namespace stampwell::thumbnailer
