#include "editor/colour/color_conversion.h"

#include <gtest/gtest.h>

namespace stampwell::editor::test {
namespace {

RgbaImage onePixel(float r, float g, float b, float a) {
    RgbaImage image(1, 1);
    image.pixels = {r, g, b, a};
    return image;
}

struct ModeDepth {
    ColorMode mode;
    int depth;
    float tolerance;
};

void PrintTo(const ModeDepth& c, std::ostream* out) { *out << colorModeName(c.mode) << " " << c.depth << "-bit"; }

class ColourRoundTrip : public ::testing::TestWithParam<ModeDepth> {};

// Into the document's mode and back lands near the original for colours every mode can show.
TEST_P(ColourRoundTrip, ComesBackNearTheOriginal) {
    const auto [mode, depth, tolerance] = GetParam();
    const ColorSpace space{mode, {}};
    for (const auto& rgba : {std::array{0.78f, 0.24f, 0.2f, 1.0f}, std::array{0.5f, 0.5f, 0.5f, 0.5f},
                             std::array{0.16f, 0.27f, 0.63f, 0.0f}}) {
        const RgbaImage source = onePixel(rgba[0], rgba[1], rgba[2], rgba[3]);
        const Raster raster = rgbaToRaster(source, space, depth);
        ASSERT_EQ(raster.planeCount(), colourChannelCount(mode) + 1);
        const RgbaImage back = rasterToRgba(raster, space, true);
        EXPECT_NEAR(back.pixels[3], rgba[3], 1.0f / 255);
        if (mode == ColorMode::Grayscale) continue;  // gray keeps luminance only; checked below
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(back.pixels[static_cast<std::size_t>(c)], rgba[static_cast<std::size_t>(c)], tolerance) << c;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ColourRoundTrip,
    ::testing::Values(ModeDepth{ColorMode::Rgb, 8, 0.51f / 255}, ModeDepth{ColorMode::Rgb, 16, 0.01f / 255},
                      ModeDepth{ColorMode::Rgb, 32, 0.01f / 255}, ModeDepth{ColorMode::Grayscale, 8, 0},
                      ModeDepth{ColorMode::Cmyk, 8, 1.0f / 255}, ModeDepth{ColorMode::Cmyk, 16, 0.1f / 255},
                      ModeDepth{ColorMode::Lab, 8, 3.0f / 255}, ModeDepth{ColorMode::Lab, 16, 0.2f / 255}),
    [](const auto& info) {
        return std::string(colorModeName(info.param.mode)) + std::to_string(info.param.depth) + "bit";
    });

TEST(ColourConversion, GrayIsTheLuminanceOfLinearLight) {
    const ColorSpace gray{ColorMode::Grayscale, {}};
    // Pure green: 0.7152 of linear light, which the sRGB curve encodes as 0.8625 (220 of 255).
    const Raster g8 = rgbaToRaster(onePixel(0, 1, 0, 1), gray, 8);
    EXPECT_EQ(g8.plane(0)[0], 220);
    // 32-bit documents keep linear light itself.
    const Raster g32 = rgbaToRaster(onePixel(0, 1, 0, 1), gray, 32);
    EXPECT_NEAR(g32.sample(0, 0), 0.7152f, 1e-4f);
}

TEST(ColourConversion, StoredSamplesFollowTheFileConventions) {
    // CMYK without a profile: red is full magenta and yellow, stored inverted (255 = no ink).
    const Raster cmyk = rgbaToRaster(onePixel(1, 0, 0, 1), ColorSpace{ColorMode::Cmyk, {}}, 8);
    EXPECT_EQ(cmyk.plane(0)[0], 255);
    EXPECT_EQ(cmyk.plane(1)[0], 0);
    EXPECT_EQ(cmyk.plane(2)[0], 0);
    EXPECT_EQ(cmyk.plane(3)[0], 255);
    // Lab: white is L 100 with a and b at their neutral 128.
    const Raster lab = rgbaToRaster(onePixel(1, 1, 1, 1), ColorSpace{ColorMode::Lab, {}}, 8);
    EXPECT_EQ(lab.plane(0)[0], 255);
    EXPECT_NEAR(lab.plane(1)[0], 128, 1);
    EXPECT_NEAR(lab.plane(2)[0], 128, 1);
    // 32-bit RGB holds linear light: sRGB 0.5 is about 0.214.
    const Raster rgb32 = rgbaToRaster(onePixel(0.5f, 0.5f, 0.5f, 1), ColorSpace{ColorMode::Rgb, {}}, 32);
    EXPECT_NEAR(rgb32.sample(0, 0), 0.214f, 1e-3f);
}

}  // namespace
}  // namespace stampwell::editor::test
