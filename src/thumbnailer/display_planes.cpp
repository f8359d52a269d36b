#include "thumbnailer/display_planes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/psd/display_colour.h"
#include "editor/psd/document.h"

namespace stampwell::thumbnailer {

namespace {

int shownColourChannels(psd::ColorMode mode) {
    switch (mode) {
    case psd::ColorMode::Rgb:
    case psd::ColorMode::Lab: return 3;
    case psd::ColorMode::Cmyk: return 4;
    default: return 1;  // Bitmap, Grayscale, Indexed, Duotone and the first Multichannel channel
    }
}

// Photoshop marks a merged transparency plane by the layer count's sign or an Mt16/Mt32 block, and
// names every saved alpha channel in the alpha identifiers (1053). Some other writers add the plane
// without the mark: an extra channel that no identifier claims is shown as transparency, as other
// readers show it.
bool unmarkedTransparency(const psd::Document& document) {
    constexpr uint16_t kAlphaIdentifiers = 1053;
    return document.colorMode() != psd::ColorMode::Multichannel &&
           document.channelCount() > shownColourChannels(document.colorMode()) &&
           !document.resourceData(kAlphaIdentifiers);
}

uint8_t byteOf(float unit) { return uint8_t(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

DisplayPlanes::Format DisplayPlanes::formatOf(const psd::Document& document) {
    Format f;
    f.mode = document.colorMode();
    f.depth = document.depth();
    f.headerChannels = document.channelCount();
    f.transparency = document.mergedHasTransparency() || unmarkedTransparency(document);
    if (f.mode == psd::ColorMode::Indexed) f.palette = document.colorModeData();
    return f;
}

DisplayPlanes::DisplayPlanes(Format format) : format_(std::move(format)) {
    colourChannels_ = std::min<int>(shownColourChannels(format_.mode), format_.headerChannels);
    // The palette lookup makes three planes of one channel; a short palette leaves the rest black.
    colourPlanes_ = format_.mode == psd::ColorMode::Indexed ? 3 : colourChannels_;
    if (format_.mode == psd::ColorMode::Indexed) format_.palette.resize(768, 0);
    alpha_ = format_.transparency && format_.headerChannels > colourChannels_;
}

void DisplayPlanes::toUnits(const uint8_t* row, uint32_t width) {
    units_.resize(width);
    switch (format_.depth) {
    case 1:  // packed, most significant bit first, 1 = black
        for (uint32_t x = 0; x < width; ++x) units_[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? 0.0f : 1.0f;
        break;
    case 8:
        for (uint32_t x = 0; x < width; ++x) units_[x] = row[x] * (1.0f / 255);
        break;
    case 16:
        for (uint32_t x = 0; x < width; ++x) {
            uint16_t v;
            std::memcpy(&v, row + 2 * x, 2);
            units_[x] = v * (1.0f / 65535);
        }
        break;
    default:
        for (uint32_t x = 0; x < width; ++x) {
            float v;
            std::memcpy(&v, row + 4 * x, 4);
            units_[x] = std::isfinite(v) ? v : 0.0f;
        }
    }
}

void DisplayPlanes::convertRow(uint16_t channel, const uint8_t* row, uint32_t width, const PlaneSink& sink) {
    if (channel >= channelsToRead()) return;
    if (channel == colourChannels_) {  // the transparency plane
        toUnits(row, width);
        sink(colourPlanes_, units_.data());
        return;
    }
    if (format_.mode != psd::ColorMode::Indexed) {
        toUnits(row, width);
        sink(channel, units_.data());
        return;
    }
    expanded_.resize(width);
    for (int component = 0; component < 3; ++component) {
        const uint8_t* table = format_.palette.data() + 256 * component;
        for (uint32_t x = 0; x < width; ++x) expanded_[x] = table[row[x]] / 255.0f;
        sink(component, expanded_.data());
    }
}

// A merged image with transparency stores its colours blended onto white. The blend is linear, so
// it can be undone after shrinking: that gives each target pixel the alpha-weighted mean colour of
// the pixels it covers, as a box filter over premultiplied colour does.
void DisplayPlanes::removeWhiteMatte(float (&c)[4], float alpha) const {
    const bool lab = format_.mode == psd::ColorMode::Lab;
    for (int p = 0; p < colourPlanes_; ++p) {
        const float white = lab && p > 0 ? 0.5f : 1.0f;  // Lab's white has neutral a and b
        c[p] = alpha > 0 ? (c[p] - white * (1 - alpha)) / alpha : 0.0f;
    }
}

Picture DisplayPlanes::render(const BoxDownsampler& planes) const {
    Picture picture;
    picture.width = planes.target().width;
    picture.height = planes.target().height;
    picture.channels = alpha_ ? 4 : 3;
    picture.pixels.resize(size_t(picture.width) * picture.height * picture.channels);
    // A palette holds display colours already: render its planes as 8-bit RGB.
    const psd::ColorMode mode = format_.mode == psd::ColorMode::Indexed ? psd::ColorMode::Rgb : format_.mode;
    const int depth = format_.mode == psd::ColorMode::Indexed ? 8 : format_.depth;
    const size_t count = size_t(picture.width) * picture.height;
    for (size_t i = 0; i < count; ++i) {
        float c[4] = {0, 0, 0, 0};
        for (int p = 0; p < colourPlanes_; ++p) c[p] = planes.plane(p)[i];
        uint8_t* out = &picture.pixels[i * picture.channels];
        if (alpha_) {
            const float alpha = std::clamp(planes.plane(colourPlanes_)[i], 0.0f, 1.0f);
            removeWhiteMatte(c, alpha);
            out[3] = byteOf(alpha);
        }
        uint8_t rgb[3];
        psd::displayRgb(c, mode, depth, rgb);
        std::copy(rgb, rgb + 3, out);
    }
    return picture;
}

}  // namespace stampwell::thumbnailer
