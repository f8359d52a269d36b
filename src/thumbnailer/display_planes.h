#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "editor/psd/types.h"
#include "thumbnailer/box_downsampler.h"
#include "thumbnailer/picture.h"

namespace stampwell::psd {
class Document;
}

namespace stampwell::thumbnailer {

// What the picture of a merged image is made from: the colour channels the mode shows (an
// Indexed image's palette looked up into red, green and blue, a Bitmap's bits into grey, the first
// channel of a Multichannel image as grey) and the transparency plane when there is one, as float
// samples that can be averaged. Saved alpha and spot channels are not shown.
class DisplayPlanes {
public:
    struct Format {
        psd::ColorMode mode = psd::ColorMode::Rgb;
        uint16_t depth = 8;
        uint16_t headerChannels = 3;
        bool transparency = false;     // the channel after the colour channels is transparency
        std::vector<uint8_t> palette;  // Indexed: 256 reds, 256 greens, 256 blues
    };
    explicit DisplayPlanes(Format format);
    static Format formatOf(const psd::Document& document);

    uint16_t channelsToRead() const { return uint16_t(colourChannels_ + (alpha_ ? 1 : 0)); }
    int planeCount() const { return colourPlanes_ + (alpha_ ? 1 : 0); }

    // Turns one stored row (native byte order, as the codec hands it over) of header channel
    // `channel` into rows of samples for the planes it feeds.
    using PlaneSink = std::function<void(int plane, const float* samples)>;
    void convertRow(uint16_t channel, const uint8_t* row, uint32_t width, const PlaneSink& sink);

    // The shrunk planes as an 8-bit sRGB picture, RGBA when there is transparency.
    Picture render(const BoxDownsampler& planes) const;

private:
    void toUnits(const uint8_t* row, uint32_t width);
    void removeWhiteMatte(float (&colour)[4], float alpha) const;

    Format format_;
    int colourChannels_ = 1;
    int colourPlanes_ = 1;
    bool alpha_ = false;
    std::vector<float> units_;
    std::vector<float> expanded_;
};

}  // namespace stampwell::thumbnailer
