/*
 * Implements the Raster constructor and its plane edits, the colour mode names, and the
 * overflow-checked byte count that Raster and RgbaImage both use to size their storage.
 */
#include "editor/raster.h"

#include "editor/colour/color_mode.h"
#include "editor/editor_error.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace stampwell::editor {

namespace {
// One plane may not exceed 4 GiB: larger documents are beyond what a run stamps in memory.
constexpr std::size_t kMaxPlaneBytes = std::size_t{1} << 32;
}  // namespace

const char* colorModeName(ColorMode mode) {
    switch (mode) {
    case ColorMode::Bitmap: return "Bitmap";
    case ColorMode::Grayscale: return "Grayscale";
    case ColorMode::Indexed: return "Indexed";
    case ColorMode::Rgb: return "RGB";
    case ColorMode::Cmyk: return "CMYK";
    case ColorMode::Multichannel: return "Multichannel";
    case ColorMode::Duotone: return "Duotone";
    case ColorMode::Lab: return "Lab";
    }
    return "unknown";
}

std::size_t checkedPlaneBytes(long long width, long long height, std::size_t bytesPerSample) {
    if (width < 0 || height < 0) throw editorError("negative image size");
    const auto w = static_cast<unsigned long long>(width);
    const auto h = static_cast<unsigned long long>(height);
    // Dividing before multiplying keeps w × h from wrapping; a zero width skips the division.
    if (w != 0 && h > std::numeric_limits<std::size_t>::max() / w) throw editorError("image too large");
    const std::size_t pixels = static_cast<std::size_t>(w * h);
    // At 32 bits the 4 GiB cap allows 2^30 pixels: 32768 × 32768 passes, but 32768 × 32769 throws.
    if (bytesPerSample != 0 && pixels > kMaxPlaneBytes / bytesPerSample) throw editorError("image too large");
    return pixels * bytesPerSample;
}

Raster::Raster(int width, int height, int depth, int planeCount) : width_(width), height_(height), depth_(depth) {
    if (depth != 8 && depth != 16 && depth != 32) throw editorError("unsupported bit depth " + std::to_string(depth));
    const std::size_t bytes = checkedPlaneBytes(width, height, bytesPerSample());
    // Every plane starts zero-filled; a count of 0 gives an empty Raster for addPlane to fill.
    planes_.assign(static_cast<std::size_t>(planeCount), std::vector<std::uint8_t>(bytes, 0));
}

void Raster::addPlane(std::vector<std::uint8_t> bytes) {
    // Keeping every plane the same size lets sample and setSample index any plane by pixel.
    if (bytes.size() != pixelCount() * bytesPerSample()) throw editorError("plane size does not match the image");
    planes_.push_back(std::move(bytes));
}

void Raster::removePlane(int index) { planes_.erase(planes_.begin() + index); }

RgbaImage::RgbaImage(int w, int h)
    : width(w), height(h), pixels(checkedPlaneBytes(w, h, 4 * sizeof(float)) / sizeof(float), 0.0f) {}

}  // namespace stampwell::editor
