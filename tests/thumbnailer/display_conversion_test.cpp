// Every mode and depth of a merged image becomes the 8-bit sRGB picture a file manager shows.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "thumbnailer/box_downsampler.h"
#include "thumbnailer/display_planes.h"

namespace stampwell::thumbnailer {
namespace {

using psd::ColorMode;
using Row = std::vector<uint8_t>;

// Two bytes in native order, matching what `convertRow` is given here.
Row row16(uint16_t v) {
    Row r(2);
    std::memcpy(r.data(), &v, 2);
    return r;
}
// The float's four bytes in native order.
Row row32(float v) {
    Row r(4);
    std::memcpy(r.data(), &v, 4);
    return r;
}

// One pixel, one row per header channel in native byte order, through the thumbnailer's path.
Picture onePixel(DisplayPlanes::Format format, const std::vector<Row>& channels) {
    // A 1×1 to 1×1 downsampler takes the mean of a single pixel, so each converted value reaches
    // `render` unchanged.
    DisplayPlanes planes(std::move(format));
    BoxDownsampler shrink({1, 1}, {1, 1}, planes.planeCount());
    // Header channels go in one by one. The callback forwards each output plane as row 0, and the
    // plane count comes from DisplayPlanes, not from the header.
    for (uint16_t c = 0; c < channels.size(); ++c)
        planes.convertRow(c, channels[c].data(), 1,
                          [&](int plane, const float* values) { shrink.addRow(plane, 0, values); });
    return planes.render(shrink);
}

// Builds a format with no palette; transparency is off unless it is asked for.
DisplayPlanes::Format format(ColorMode mode, uint16_t depth, uint16_t channels, bool transparency = false) {
    DisplayPlanes::Format f;
    f.mode = mode;
    f.depth = depth;
    f.headerChannels = channels;
    f.transparency = transparency;
    return f;
}

TEST(DisplayConversion, EveryModeAndDepthGivesItsDisplayColour) {
    DisplayPlanes::Format indexed = format(ColorMode::Indexed, 8, 1);
    // Three consecutive 256-entry tables of reds, greens and blues, so index 2 reads entries 2,
    // 258 and 514 and gives 200, 100, 50.
    indexed.palette.assign(768, 0);
    indexed.palette[2] = 200, indexed.palette[256 + 2] = 100, indexed.palette[512 + 2] = 50;
    struct Case {
        const char* name;
        DisplayPlanes::Format format;
        std::vector<Row> channels;
        std::vector<uint8_t> expected;
    };
    // Worked cases: 32896/65535 is about 0.502, which gives 128. Linear 0.5 encodes to about 188
    // in sRGB. With transparency, alpha 204 is 0.8; stored green 51 equals 0.8×g plus 0.2×255, so
    // g=0, and red 255 gives r=255.
    const Case cases[] = {
        {"RGB 8", format(ColorMode::Rgb, 8, 3), {{10}, {20}, {30}}, {10, 20, 30}},
        {"RGB 16", format(ColorMode::Rgb, 16, 3), {row16(65535), row16(0), row16(32896)}, {255, 0, 128}},
        {"RGB 32 is linear light",
         format(ColorMode::Rgb, 32, 3),
         {row32(0.5f), row32(1.0f), row32(0.0f)},
         {188, 255, 0}},
        {"grey 16", format(ColorMode::Grayscale, 16, 1), {row16(32896)}, {128, 128, 128}},
        {"CMYK stored inverted: full magenta, half black",
         format(ColorMode::Cmyk, 8, 4),
         {{255}, {0}, {255}, {128}},
         {128, 0, 128}},
        {"Lab white", format(ColorMode::Lab, 8, 3), {{255}, {128}, {128}}, {255, 255, 255}},
        {"Lab mid grey", format(ColorMode::Lab, 16, 3), {row16(34952), row16(32768), row16(32768)}, {127, 127, 127}},
        {"indexed looks up its palette", indexed, {{2}}, {200, 100, 50}},
        {"bitmap set bit is black", format(ColorMode::Bitmap, 1, 1), {{0x80}}, {0, 0, 0}},
        {"bitmap clear bit is white", format(ColorMode::Bitmap, 1, 1), {{0x7f}}, {255, 255, 255}},
        {"duotone shows its grey", format(ColorMode::Duotone, 8, 1), {{77}}, {77, 77, 77}},
        {"multichannel shows its first channel",
         format(ColorMode::Multichannel, 16, 3),
         {row16(0), row16(65535), row16(65535)},
         {0, 0, 0}},
        {"saved alpha channel is not shown", format(ColorMode::Rgb, 8, 4), {{1}, {2}, {3}, {0}}, {1, 2, 3}},
        {"transparency plane: white matte taken off",
         format(ColorMode::Rgb, 8, 4, true),
         {{255}, {51}, {51}, {204}},
         {255, 0, 0, 204}},
        {"grey with transparency", format(ColorMode::Grayscale, 16, 2, true), {row16(65535), row16(0)}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p = onePixel(c.format, c.channels);
        ASSERT_EQ(p.channels, int(c.expected.size()));
        // A tolerance of one level allows for rounding in the colour conversions.
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(p.pixels[i], c.expected[i], 1) << "component " << i;
    }
}

TEST(DisplayConversion, TransparentAreasAverageOnlyWhatCanBeSeen) {
    // An opaque red pixel beside a fully transparent one (stored white): the shrunk pixel is red at
    // half coverage, not pink.
    DisplayPlanes planes(format(ColorMode::Rgb, 8, 4, true));
    // Two source pixels shrink to one target pixel.
    BoxDownsampler shrink({2, 1}, {1, 1}, planes.planeCount());
    const std::vector<Row> channels{{255, 255}, {0, 255}, {0, 255}, {255, 0}};
    for (uint16_t c = 0; c < 4; ++c)
        planes.convertRow(c, channels[c].data(), 2, [&](int plane, const float* v) { shrink.addRow(plane, 0, v); });
    Picture p = planes.render(shrink);
    // Colour is averaged only over coverage, so the hidden white pixel adds nothing to the colour
    // while alpha averages 255 and 0 to 128.
    EXPECT_EQ(p.pixels, (std::vector<uint8_t>{255, 0, 0, 128}));
}

}  // namespace
}  // namespace stampwell::thumbnailer
