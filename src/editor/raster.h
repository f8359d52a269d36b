#pragma once

// Pixels as the editor keeps them. A Raster holds a document's native samples plane by plane (colour
// channels first, then transparency when present); an RgbaImage is the mode-independent form the
// clipboard and the plain image files use.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace stampwell::editor {

// Planar samples of 8, 16 (unsigned, native endian) or 32 bits (float, native endian).
class Raster {
public:
    Raster() = default;
    Raster(int width, int height, int depth, int planeCount);

    int width() const { return width_; }
    int height() const { return height_; }
    int depth() const { return depth_; }
    int planeCount() const { return static_cast<int>(planes_.size()); }
    std::size_t pixelCount() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); }
    std::size_t bytesPerSample() const { return static_cast<std::size_t>(depth_ / 8); }
    bool empty() const { return width_ <= 0 || height_ <= 0; }

    std::vector<std::uint8_t>& plane(int index) { return planes_.at(static_cast<std::size_t>(index)); }
    const std::vector<std::uint8_t>& plane(int index) const { return planes_.at(static_cast<std::size_t>(index)); }
    void addPlane(std::vector<std::uint8_t> bytes);
    void removePlane(int index);

    // Samples scaled to 0..1 for integer depths; 32-bit samples are returned as stored. Defined
    // here so that the loops over every pixel of a watermark inline them.
    float sample(int plane, std::size_t pixel) const;
    void setSample(int plane, std::size_t pixel, float value);

private:
    int width_ = 0;
    int height_ = 0;
    int depth_ = 8;
    std::vector<std::vector<std::uint8_t>> planes_;
};

inline float Raster::sample(int plane, std::size_t pixel) const {
    const std::uint8_t* p = planes_[static_cast<std::size_t>(plane)].data();
    switch (depth_) {
    case 8: return p[pixel] / 255.0f;
    case 16: {
        std::uint16_t v;
        std::memcpy(&v, p + pixel * 2, 2);
        return v / 65535.0f;
    }
    default: {
        float v;
        std::memcpy(&v, p + pixel * 4, 4);
        return v;
    }
    }
}

inline void Raster::setSample(int plane, std::size_t pixel, float value) {
    std::uint8_t* p = planes_[static_cast<std::size_t>(plane)].data();
    switch (depth_) {
    case 8: p[pixel] = static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); break;
    case 16: {
        const auto v = static_cast<std::uint16_t>(std::clamp(value, 0.0f, 1.0f) * 65535.0f + 0.5f);
        std::memcpy(p + pixel * 2, &v, 2);
        break;
    }
    default: std::memcpy(p + pixel * 4, &value, 4); break;
    }
}

// Interleaved R, G, B, A floats: colour sRGB-encoded in 0..1, straight (not premultiplied) alpha.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<float> pixels;
    // Resolution in pixels per inch, when the source named one.
    double resolution = 72.0;

    RgbaImage() = default;
    RgbaImage(int w, int h);
    float* at(int x, int y) {
        return &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                       4];
    }
    const float* at(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                       4];
    }
};

// Bytes for width * height * bytesPerSample, refusing sizes that overflow or exceed what one
// document may sensibly allocate.
std::size_t checkedPlaneBytes(long long width, long long height, std::size_t bytesPerSample);

}  // namespace stampwell::editor
