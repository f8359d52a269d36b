#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stampwell::psd {

// Caps applied to untrusted documents before anything is allocated from their fields.
struct Limits {
    uint32_t maxPsdDimension = 30000;
    uint32_t maxPsbDimension = 300000;
    uint16_t maxChannels = 56;
    uint32_t maxLayerRecords = 10000;
    uint32_t maxGroupDepth = 100;
    // Largest single buffer the codec allocates while decoding (one layer's plane, one band).
    uint64_t maxAllocation = static_cast<uint64_t>(2) << 30;
};

enum class ColorMode : uint16_t {
    Bitmap = 0,
    Grayscale = 1,
    Indexed = 2,
    Rgb = 3,
    Cmyk = 4,
    Multichannel = 7,
    Duotone = 8,
    Lab = 9,
};

enum class Compression : uint16_t { Raw = 0, Rle = 1, Zip = 2, ZipPrediction = 3 };

enum class LayerKind {
    Pixel,        // any ordinary record: pixels, text, adjustment, fill, smart object
    GroupOpen,    // folder record of an expanded group
    GroupClosed,  // folder record of a collapsed group
    GroupEnd,     // bounding divider that closes a group from below
};

// Canvas coordinates, bottom/right exclusive; may lie partly or wholly outside the canvas.
struct Rect {
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;

    int64_t width() const { return right > left ? static_cast<int64_t>(right) - left : 0; }
    int64_t height() const { return bottom > top ? static_cast<int64_t>(bottom) - top : 0; }
    bool empty() const { return width() == 0 || height() == 0; }
    bool operator==(const Rect&) const = default;
};

struct ChannelInfo {
    int16_t id = 0;       // 0.. colour, -1 transparency, -2 pixel mask, -3 real mask
    uint64_t length = 0;  // stored bytes, compression code included
};

struct LayerInfo {
    std::string name;  // UTF-8: the Unicode name when present, else the Pascal name as stored
    Rect bounds;
    std::vector<ChannelInfo> channels;
    std::array<char, 4> blendMode{'n', 'o', 'r', 'm'};
    uint8_t opacity = 255;
    uint8_t fillOpacity = 255;
    bool clipped = false;
    bool visible = true;
    uint8_t flags = 0;
    LayerKind kind = LayerKind::Pixel;
    std::optional<uint32_t> layerId;
    bool hasPixelMask = false;
    Rect maskBounds;
    uint8_t maskDefaultColor = 0;
    // What the record's stored pixels do not show by themselves: effects drawn around them (drop
    // shadow, stroke...), and adjustment or fill layers, which act on or paint the layers below.
    bool hasEffects = false;
    bool isAdjustmentOrFill = false;
};

// One decoded channel: width*height samples in native byte order (uint8_t for 8-bit, uint16_t for
// 16-bit, float for 32-bit; for 1-bit documents each row is ceil(width/8) bytes, most significant
// bit first, 1 = black).
struct ChannelPlane {
    int16_t id = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> samples;

    const uint16_t* samples16() const { return reinterpret_cast<const uint16_t*>(samples.data()); }
    const float* samples32() const { return reinterpret_cast<const float*>(samples.data()); }
};

struct Planar {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t depth = 8;
    std::vector<ChannelPlane> channels;

    const ChannelPlane* find(int16_t id) const {
        for (const auto& c : channels)
            if (c.id == id) return &c;
        return nullptr;
    }
};

// A pixel layer to add. Channels are planar in the document's depth and native byte order, sized
// to the bounds: the colour channels of the mode (0..n-1, CMYK stored inverted as in the file)
// plus the transparency -1. The layer is normal mode, full opacity, visible.
struct NewLayer {
    std::string name;  // UTF-8
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    std::vector<ChannelPlane> channels;
};

}  // namespace stampwell::psd
