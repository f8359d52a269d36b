/*
 * Runs each supported image format through a parameterised suite over kFormats: the watermark
 * artwork is encoded, recognised from its bytes and from a path's extension, then decoded and
 * compared pixel by pixel within that format's tolerance, cut in half to show decoding fails, and
 * opened by path as a document. Further tests hand-patch real PNG and JPEG headers to name huge
 * pictures, check how ImageLimits reads its setting and refuses declared sizes, and confirm
 * unknown bytes and extensions are not formats. A hand-built two-colour palette BMP, read whole
 * and then damaged one field at a time, ends the file.
 */
#include "editor/application.h"
#include "editor/formats/image_files.h"
#include "editor/formats/image_limits.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace stampwell::editor::test {
namespace {

// One row per format; with keepsAlpha false the decoded colours are compared against the artwork
// laid over white rather than against its own colours.
struct FormatCase {
    ImageFileFormat format;
    const char* extension;
    bool keepsAlpha;
    float colourTolerance;  // lossy or palette formats change colours a little
};

// Lossless formats are held to half a step of 255; GIF to 26 steps and JPEG to 20, since palette
// reduction and lossy coding shift colours.
const FormatCase kFormats[] = {
    {ImageFileFormat::Png, "png", true, 0.5f / 255},  {ImageFileFormat::Tiff, "tif", true, 0.5f / 255},
    {ImageFileFormat::Bmp, "bmp", true, 0.5f / 255},  {ImageFileFormat::Webp, "webp", true, 0.5f / 255},
    {ImageFileFormat::Gif, "gif", true, 26.0f / 255}, {ImageFileFormat::Jpeg, "jpg", false, 20.0f / 255},
};

// Lets googletest print a parameter as its extension instead of raw bytes.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.extension; }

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
                // Colour under less than half coverage is not compared, even in formats that keep
                // full alpha.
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
    // Halving the bytes cuts every format inside its pixel data or earlier; decoding must throw
    // Failure, not return a partial picture.
    encoded.resize(encoded.size() / 2);
    EXPECT_THROW(decodeImageFile(c.format, encoded), Failure);
}

// The program opens by path and tells the format from the file's first bytes alone, so every
// format's signature must fit in what it reads of the head.
TEST_P(ImageFileFormats, OpensByPathAsADocument) {
    const FormatCase& c = GetParam();
    const RgbaImage artwork = watermarkArtwork();
    const Bytes encoded = encodeImageFile(c.format, artwork);
    ScratchFolder scratch;
    const std::string path = scratch.file(std::string("mark.") + c.extension);
    writeFile(path, std::string(encoded.begin(), encoded.end()));
    EmbeddedApplication app;
    const auto document = app.open(path);
    EXPECT_EQ(document->width(), artwork.width);
    EXPECT_EQ(document->height(), artwork.height);
    document->close(platform::CloseMode::DiscardChanges);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageFileFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.extension); });

// Writes most significant byte first, the order PNG chunk fields use.
void putBigEndian32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The reflected CRC-32 that PNG chunks carry: start at all ones, shift right per bit XORing
// 0xEDB88320 when the low bit was set, invert at the end. `0u - (crc & 1u)` is all ones when that
// bit is set and zero otherwise, so the XOR needs no branch.
std::uint32_t chunkCrc(const Bytes& b, std::size_t from, std::size_t to) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < to; ++i) {
        crc ^= b[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A header naming a picture beyond what one document may hold is refused before any pixel data is
// read; the library's decoder state must be freed on the way out (the sanitizer build reports a
// leak otherwise).
TEST(ImageFileLimits, HeadersNamingHugePicturesFailWithoutLeaking) {
    Bytes png = encodePng(watermarkArtwork());
    // The PNG signature fills bytes 0..7, the IHDR length and type 8..15, width 16 and height 20;
    // the CRC covers type plus 13 data bytes (12..28) and sits at 29. Recomputing it keeps the
    // header well formed, so only its 40000 × 40000 = 1.6e9 pixels are refused.
    putBigEndian32(png, 16, 40000);  // IHDR width and height, then the chunk's CRC
    putBigEndian32(png, 20, 40000);
    putBigEndian32(png, 29, chunkCrc(png, 12, 29));
    EXPECT_THROW(decodePng(png), Failure);

    Bytes jpeg = encodeJpeg(watermarkArtwork());
    const Bytes sof{0xFF, 0xC0};
    // Finds the baseline start-of-frame marker; after the marker come a 2-byte length and 1-byte
    // precision, so height starts at at+5 and width at at+7. The assert keeps both 2-byte fields
    // inside the buffer.
    const auto at =
        static_cast<std::size_t>(std::search(jpeg.begin(), jpeg.end(), sof.begin(), sof.end()) - jpeg.begin());
    ASSERT_LT(at + 9, jpeg.size());
    for (std::size_t i : {at + 5, at + 7}) jpeg[i] = 0xFD, jpeg[i + 1] = 0xE8;  // 65000 rows and columns
    EXPECT_THROW(decodeJpeg(jpeg), Failure);
}

// Absent, empty, non-numeric, zero, negative and trailing-junk settings all fall back to 64 << 20
// = 67,108,864 pixels. 4294836225 is 65535 × 65535, the largest value kept; one more also falls
// back.
TEST(ImageFileLimits, TheSettingAndTheChecksAgainstIt) {
    const struct {
        const char* setting;
        std::uint64_t maxPixels;
    } settings[] = {
        {nullptr, 64u << 20}, {"", 64u << 20},    {"abc", 64u << 20},        {"0", 64u << 20},
        {"-5", 64u << 20},    {"12x", 64u << 20}, {"4294836226", 64u << 20}, {"4294836225", 4294836225u},
        {"100", 100},
    };
    for (const auto& c : settings)
        EXPECT_EQ(ImageLimits::fromSetting(c.setting).maxPixels, c.maxPixels) << (c.setting ? c.setting : "(absent)");

    // With a limit of 100 pixels, 10 × 10 = 100 passes and 11 × 10 = 110 fails. 65536 × 1 is over
    // both the pixel limit and the side limit; the message must give the side reason.
    const ImageLimits limits = ImageLimits::fromSetting("100");
    EXPECT_NO_THROW(limits.checkDeclaredSize("PNG", 10, 10));
    const struct {
        std::uint64_t width, height;
        const char* reason;
    } refused[] = {{11, 10, "more than the 100 pixels allowed"},
                   {0, 5, "which is empty"},
                   {65536, 1, "more than the 65535 a side may have"}};
    for (const auto& c : refused) {
        try {
            limits.checkDeclaredSize("PNG", c.width, c.height);
            ADD_FAILURE() << c.width << " x " << c.height << " accepted";
        } catch (const Failure& failure) {
            EXPECT_NE(failure.description().find(c.reason), std::string::npos) << failure.description();
        }
    }
    // A value equal to the last argument passes, one above it throws.
    EXPECT_NO_THROW(checkFileCanHold("PNG", 1032, 1, 1032));
    EXPECT_THROW(checkFileCanHold("PNG", 1033, 1, 1032), Failure);
}

TEST(ImageFileDetection, UnknownBytesAndExtensionsAreNotFormats) {
    // Neither five text bytes nor no bytes are a format; .psd is not one of these image files, a
    // dot in a folder name is no extension, and extensions match regardless of case, including the
    // long JPEG spelling.
    EXPECT_FALSE(detectImageFileFormat(Bytes{'h', 'e', 'l', 'l', 'o'}).has_value());
    EXPECT_FALSE(detectImageFileFormat(Bytes{}).has_value());
    EXPECT_FALSE(imageFileFormatForExtension("/x/doc.psd").has_value());
    EXPECT_FALSE(imageFileFormatForExtension("/x.png/noextension").has_value());
    EXPECT_EQ(imageFileFormatForExtension("/x/PHOTO.JPEG"), ImageFileFormat::Jpeg);
}

}  // namespace
}  // namespace stampwell::editor::test

namespace stampwell::editor::test {
namespace {

// Least significant byte first, the order BMP fields use.
void put32At(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A 2x1 8-bit palette BMP with two palette entries, as many writers make them.
Bytes paletteBmp(std::uint8_t firstIndex) {
    // 14-byte file header, 40-byte info header, two 4-byte palette entries, and one pixel row of 2
    // index bytes padded to 4, so the pixels begin at 62. Offsets 18/22 hold width 2 and height 1,
    // 26 one plane, 28 eight bits, 46 the two colours used.
    Bytes b(14 + 40 + 8 + 4, 0);
    b[0] = 'B', b[1] = 'M';
    put32At(b, 2, static_cast<std::uint32_t>(b.size()));
    put32At(b, 10, 14 + 40 + 8);
    put32At(b, 14, 40);
    put32At(b, 18, 2);
    put32At(b, 22, 1);
    b[26] = 1, b[28] = 8;
    put32At(b, 46, 2);
    const std::uint8_t palette[8] = {0, 0, 255, 0, 255, 0, 0, 0};  // red, blue (stored BGR0)
    std::copy(palette, palette + 8, b.begin() + 54);
    b[62] = firstIndex, b[63] = 1;
    return b;
}

TEST(BmpFiles, PaletteImagesReadAndDamagedHeadersFail) {
    // Index 0 is red and index 1 blue, each fully opaque, so channels 0 and 2 swap between the two
    // pixels.
    const RgbaImage image = decodeBmp(paletteBmp(0));
    EXPECT_EQ(
        (std::array{image.at(0, 0)[0], image.at(0, 0)[2], image.at(1, 0)[0], image.at(1, 0)[2], image.at(1, 0)[3]}),
        (std::array{1.0f, 0.0f, 0.0f, 1.0f, 1.0f}));

    const auto damaged = [](const std::function<void(Bytes&)>& damage) {
        Bytes b = paletteBmp(0);
        damage(b);
        return b;
    };
    // Each case damages one thing and every one must throw Failure; the index-7 case keeps a valid
    // header but points past the two palette entries.
    const Bytes cases[] = {
        paletteBmp(7),                                           // index beyond the palette
        damaged([](Bytes& b) { put32At(b, 18, 0x7FFFFFFF); }),   // absurd width
        damaged([](Bytes& b) { put32At(b, 22, 0); }),            // no rows
        damaged([](Bytes& b) { put32At(b, 10, 0xFFFFFFF0u); }),  // pixels beyond the file
        damaged([](Bytes& b) { put32At(b, 46, 1000); }),         // palette larger than its room
        damaged([](Bytes& b) { b[30] = 1; }),                    // run-length compressed
        damaged([](Bytes& b) { b.resize(40); }),                 // cut inside the header
    };
    // The case number in the message tells which damage was not caught.
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_THROW(decodeBmp(cases[i]), Failure) << "case " << i;
}

}  // namespace
}  // namespace stampwell::editor::test
