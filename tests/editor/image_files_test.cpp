#include "editor/image_files.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace stampwell::editor::test {
namespace {

struct FormatCase {
    ImageFileFormat format;
    const char* extension;
    bool keepsAlpha;
    float colourTolerance;  // lossy or palette formats change colours a little
};

const FormatCase kFormats[] = {
    {ImageFileFormat::Png, "png", true, 0.5f / 255},   {ImageFileFormat::Tiff, "tif", true, 0.5f / 255},
    {ImageFileFormat::Bmp, "bmp", true, 0.5f / 255},   {ImageFileFormat::Webp, "webp", true, 0.5f / 255},
    {ImageFileFormat::Gif, "gif", true, 26.0f / 255},  {ImageFileFormat::Jpeg, "jpg", false, 20.0f / 255},
};

class ImageFileFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ImageFileFormats, RoundTripKeepsPixelsAndTransparency) {
    const FormatCase& c = GetParam();
    const RgbaImage artwork = watermarkArtwork();
    const Bytes encoded = encodeImageFile(c.format, artwork);
    ASSERT_EQ(detectImageFileFormat(encoded), c.format);
    ASSERT_EQ(imageFileFormatForExtension(std::string("/a/b.") + c.extension), c.format);
    const RgbaImage decoded = decodeImageFile(c.format, encoded);
    ASSERT_EQ(decoded.width, artwork.width);
    ASSERT_EQ(decoded.height, artwork.height);
    for (int y = 0; y < artwork.height; ++y) {
        for (int x = 0; x < artwork.width; ++x) {
            const float* want = artwork.at(x, y);
            const float* got = decoded.at(x, y);
            if (c.keepsAlpha) {
                // GIF keeps transparency as on/off only.
                const float expectedAlpha = c.format == ImageFileFormat::Gif ? (want[3] < 0.5f ? 0.0f : 1.0f) : want[3];
                ASSERT_NEAR(got[3], expectedAlpha, 0.5f / 255) << x << "," << y;
                if (want[3] < 0.5f) continue;
            }
            for (int ch = 0; ch < 3; ++ch) {
                // Without transparency, what was transparent shows white paper.
                const float expected = c.keepsAlpha ? want[ch] : want[ch] * want[3] + (1 - want[3]);
                ASSERT_NEAR(got[ch], expected, c.colourTolerance) << x << "," << y << " channel " << ch;
            }
        }
    }
}

TEST_P(ImageFileFormats, TruncatedDataFailsCleanly) {
    const FormatCase& c = GetParam();
    Bytes encoded = encodeImageFile(c.format, watermarkArtwork());
    encoded.resize(encoded.size() / 2);
    EXPECT_THROW(decodeImageFile(c.format, encoded), Failure);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageFileFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.extension); });

TEST(ImageFileDetection, UnknownBytesAndExtensionsAreNotFormats) {
    EXPECT_FALSE(detectImageFileFormat(Bytes{'h', 'e', 'l', 'l', 'o'}).has_value());
    EXPECT_FALSE(detectImageFileFormat(Bytes{}).has_value());
    EXPECT_FALSE(imageFileFormatForExtension("/x/doc.psd").has_value());
    EXPECT_FALSE(imageFileFormatForExtension("/x.png/noextension").has_value());
    EXPECT_EQ(imageFileFormatForExtension("/x/PHOTO.JPEG"), ImageFileFormat::Jpeg);
}

}  // namespace
}  // namespace stampwell::editor::test
