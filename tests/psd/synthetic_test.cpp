// Small documents built here for the layouts the corpus lacks: flat 16- and 32-bit documents (the
// layers must go into a new Lr16/Lr32 block), CMYK, Lab and gray with blending, ZIP merged images,
// a flat PSB, saved alpha channels; plus insertion inside a group of a corpus document.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "corpus.h"
#include "editor/psd/big_endian.h"
#include "editor/psd/packbits.h"
#include "editor/psd/resource_ids.h"
#include "editor/psd/zip_codec.h"

namespace stampwell::psd::testing {
namespace {

// One synthetic flat document. `depth` is bits per sample, and only 8, 16 and 32 are used.
// `channels` is the header's channel count, which can exceed the mode's colour count when saved
// alpha channels are present. `merged` is the merged image's compression. `psb` selects the large
// format, which has wider length fields.
struct FlatSpec {
    const char* name;
    ColorMode mode;
    int depth;
    uint16_t channels;
    Compression merged;
    bool psb;
};

// Colour channels per mode: RGB and Lab have 3, CMYK has 4, and every other mode (grayscale,
// duotone and so on) has 1. Header channels beyond this count are extra channels, and the
// background comparison skips them.
int colourCount(ColorMode mode) {
    return mode == ColorMode::Rgb || mode == ColorMode::Lab ? 3 : mode == ColorMode::Cmyk ? 4 : 1;
}

// A varied picture, stored big-endian, one plane after another.
std::vector<uint8_t> picture(const FlatSpec& s, uint32_t w, uint32_t h) {
    // Bytes per sample: depth 8 gives 1, 16 gives 2 and 32 gives 4.
    const int bytes = s.depth / 8;
    std::vector<uint8_t> planes;
    for (int c = 0; c < s.channels; ++c)
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                // Mixes position and channel so that neighbouring samples and channels differ. For
                // x=1, y=2, c=1 the sum is 13+58+70=141, so v=141/255. That is stored as 141 at 8
                // bits and as 141×257=36237 at 16 bits.
                double v = ((x * 13 + y * 29 + uint32_t(c) * 70) % 256) / 255.0;
                uint8_t sample[4];
                if (bytes == 1) sample[0] = uint8_t(std::lround(v * 255));
                if (bytes == 2) storeU16(sample, uint16_t(std::lround(v * 65535)));
                // 32-bit samples are floats in [0,1]. Their bit pattern is copied with memcpy and
                // then stored big-endian like the integer depths.
                if (bytes == 4) {
                    float f = float(v);
                    uint32_t bits;
                    std::memcpy(&bits, &f, 4);
                    storeU32(sample, bits);
                }
                // Appends only the sample's own width from the 4-byte buffer.
                planes.insert(planes.end(), sample, sample + bytes);
            }
    return planes;
}

// Builds the image data section, which is a 2-byte compression code followed by the data. Raw
// stores the planes as they are. RLE writes a length table for every row of every channel, then
// the packed rows in the same order. ZIP writes one deflate stream over all planes, and with
// prediction each plane is delta-coded first.
std::vector<uint8_t> mergedSection(const FlatSpec& s, uint32_t w, uint32_t h) {
    std::vector<uint8_t> planes = picture(s, w, h);
    std::vector<uint8_t> out;
    ByteWriter o(out);
    o.u16(uint16_t(s.merged));
    // Bytes in one row of one channel; for example, 37 samples at 16 bits give 74.
    const uint64_t rowBytes = uint64_t(w) * (s.depth / 8);
    if (s.merged == Compression::Raw) o.bytes(planes);
    if (s.merged == Compression::Rle) {
        std::vector<std::vector<uint8_t>> rows;
        // Planes lie one after another, so the h×channels rows are walked as one sequence, and row
        // r starts at r×rowBytes.
        for (uint64_t r = 0; r < uint64_t(h) * s.channels; ++r) {
            rows.emplace_back();
            packBitsRow(planes.data() + r * rowBytes, rowBytes, rows.back());
            // The whole length table must come before the packed data, so packed rows are held
            // until every length is written. Lengths are 32-bit in PSB and 16-bit in PSD.
            s.psb ? o.u32(uint32_t(rows.back().size())) : o.u16(uint16_t(rows.back().size()));
        }
        for (auto& r : rows) o.bytes(r);
    }
    if (s.merged == Compression::ZipPrediction)
        for (int c = 0; c < s.channels; ++c) applyPrediction(planes.data() + c * rowBytes * h, w, h, s.depth);
    if (s.merged == Compression::Zip || s.merged == Compression::ZipPrediction)
        o.bytes(deflateBytes(planes.data(), planes.size()));
    return out;
}

// Writes a complete document with no layers. It has a header (height is written before width),
// empty colour mode data, a resource section with a single resource, an empty layer and mask
// section, and the merged image.
std::vector<uint8_t> flatDocument(const FlatSpec& s, uint32_t w, uint32_t h) {
    std::vector<uint8_t> out;
    ByteWriter o(out);
    o.tag("8BPS");
    // Version 2 marks a PSB and version 1 a PSD.
    o.u16(s.psb ? 2 : 1);
    // Reserved header bytes, which are all zero.
    o.zeros(6);
    o.u16(s.channels);
    o.u32(h);
    o.u32(w);
    o.u16(uint16_t(s.depth));
    o.u16(uint16_t(s.mode));
    o.u32(0);  // colour mode data
    // Resources: the layer-id seed, so the new ids must continue from it.
    o.u32(12 + 4);
    o.tag("8BIM");
    o.u16(resource_id::LayerIdSeed);
    o.u16(0);
    o.u32(4);
    // The seed is 41, so the test expects the background to get id 42 and the added layer id 43.
    o.u32(41);
    // The layer and mask section length is 8 bytes wide in PSB and 4 in PSD, and its value of 0
    // means the section is empty.
    o.length(0, s.psb ? 8 : 4);  // no layer and mask information
    o.bytes(mergedSection(s, w, h));
    return out;
}

// Each layout is opened twice: one copy stays untouched as the reference and the other gains the
// layer. After saving, the reopened result must hold exactly two layers, with the background
// first.
TEST(Synthetic, FlatDocumentsOfEveryLayoutGainABackgroundAndTheLayer) {
    const FlatSpec specs[] = {
        {"rgb16-raw", ColorMode::Rgb, 16, 3, Compression::Raw, false},
        {"rgb32-raw", ColorMode::Rgb, 32, 3, Compression::Raw, false},
        {"gray16-rle", ColorMode::Grayscale, 16, 1, Compression::Rle, false},
        {"cmyk8-rle", ColorMode::Cmyk, 8, 4, Compression::Rle, false},
        {"cmyk16-raw", ColorMode::Cmyk, 16, 4, Compression::Raw, false},
        {"lab16-raw", ColorMode::Lab, 16, 3, Compression::Raw, false},
        {"lab8-rle", ColorMode::Lab, 8, 3, Compression::Rle, false},
        {"rgb8-zip", ColorMode::Rgb, 8, 3, Compression::Zip, false},
        {"rgb16-zip-prediction", ColorMode::Rgb, 16, 3, Compression::ZipPrediction, false},
        {"rgb32-zip-prediction", ColorMode::Rgb, 32, 3, Compression::ZipPrediction, false},
        {"rgb8-rle-psb", ColorMode::Rgb, 8, 3, Compression::Rle, true},
        {"rgb16-raw-psb", ColorMode::Rgb, 16, 3, Compression::Raw, true},
        {"gray8-alpha-channel", ColorMode::Grayscale, 8, 2, Compression::Rle, false},
        {"gray8-zip-alpha-channel", ColorMode::Grayscale, 8, 2, Compression::Zip, false},
        {"duotone8-raw", ColorMode::Duotone, 8, 1, Compression::Raw, false},
    };
    auto folder = scratchFolder("synthetic");
    IndependentCheck checker(folder);
    for (const FlatSpec& s : specs) {
        SCOPED_TRACE(s.name);
        auto in = folder / (std::string(s.name) + "-in" + (s.psb ? ".psb" : ".psd"));
        auto out = folder / (std::string(s.name) + (s.psb ? ".psb" : ".psd"));
        writeFile(in, flatDocument(s, 37, 23));
        // Kept unedited so that the merged image can be read back for comparison after the other
        // copy is changed.
        auto original = Document::open(in);
        auto doc = Document::open(in);
        NewLayer layer = patternLayer(*doc, 15, 20, 30, 45);  // reaches past the bottom and right
        doc->addLayer(layer, 0);
        saveDocument(*doc, out);
        auto result = Document::open(out);
        checkWithOwnReader(*original, *result, layer, 2);
        ASSERT_EQ(result->layers().size(), 2u);
        EXPECT_EQ(result->layers()[0].layerId, 42u);
        EXPECT_EQ(result->layers()[1].layerId, 43u);
        // The background layer made from the merged image must equal that image sample for sample
        // in every colour channel.
        Planar background = result->decodeLayerChannels(0);
        Planar picture = original->decodeMergedRows(0, original->height());
        // Only colour channels are compared. For gray8-alpha-channel the second header channel is
        // a saved alpha channel and is skipped.
        for (int c = 0; c < colourCount(s.mode); ++c)
            EXPECT_TRUE(background.find(int16_t(c))->samples == picture.channels[size_t(c)].samples) << "channel " << c;
        // Outputs are only added here; `checker.run()` is called once after the loop, after all of
        // them.
        checker.add(*original, out, layer, 1, 2);
    }
    checker.run();
    // The folder is removed only when nothing has failed, so the files stay on disk for inspection
    // after a failure.
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
}

// Rows of 16400 32-bit samples do not compress: their RLE would outgrow a PSD's 16-bit row
// counts, so the Background made from the ZIP picture is stored raw.
TEST(Synthetic, AWideFlatZipDocumentGainsARawBackground) {
    // A row of 16400 samples at 4 bytes is 65600 bytes, which is already more than a 16-bit length
    // can hold.
    const FlatSpec s{"rgb32-zip-wide", ColorMode::Rgb, 32, 3, Compression::ZipPrediction, false};
    auto folder = scratchFolder("synthetic-wide");
    IndependentCheck checker(folder);
    auto in = folder / "wide-in.psd";
    auto out = folder / "wide.psd";
    writeFile(in, flatDocument(s, 16400, 3));
    auto original = Document::open(in);
    auto doc = Document::open(in);
    // The new layer extends past the document's right edge at column 16400.
    NewLayer layer = patternLayer(*doc, 1, 16390, 5, 16420);
    doc->addLayer(layer, 0);
    saveDocument(*doc, out);
    auto result = Document::open(out);
    checkWithOwnReader(*original, *result, layer, 2);
    Planar background = result->decodeLayerChannels(0);
    Planar picture = original->decodeMergedRows(0, original->height());
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(background.find(int16_t(c))->samples == picture.channels[size_t(c)].samples) << "channel " << c;
    // Raw: the compression code 0 and every sample, nothing to spare.
    EXPECT_EQ(result->layers()[0].channels[0].length, 2 + 16400u * 4 * 3);
    checker.add(*original, out, layer, 1, 2);
    checker.run();
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
}

// Documents stamped one after another with layers of one size and kind, as a run does: each holds
// the pixels it was given, though the encoder reuses what it encoded for equal channels.
TEST(Synthetic, EachDocumentHoldsTheLayerItWasGiven) {
    const FlatSpec spec{"rgb8-rle", ColorMode::Rgb, 8, 3, Compression::Rle, false};
    auto folder = scratchFolder("same-size-layers");
    const auto in = folder / "in.psd";
    writeFile(in, flatDocument(spec, 37, 23));
    // Variants 0, 1, 0: the first and third saves carry equal pixels and the second differs. A
    // stale encoding carried over from an earlier save would therefore show up as a mismatch.
    for (int variant : {0, 1, 0}) {
        auto doc = Document::open(in);
        NewLayer layer = patternLayer(*doc, 2, 3, 12, 20);
        for (auto& plane : layer.channels)
            for (auto& sample : plane.samples) sample = uint8_t(sample + variant * 37);
        doc->addLayer(layer, 0);
        // Each pass overwrites the same output file.
        const auto out = folder / "out.psd";
        saveDocument(*doc, out);
        // Index 0 is the background made from the flat image, and index 1 is the added layer.
        const Planar added = Document::open(out)->decodeLayerChannels(1);
        for (const auto& plane : layer.channels)
            EXPECT_TRUE(added.find(plane.id)->samples == plane.samples)
                << "variant " << variant << ", channel " << plane.id;
    }
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
}

TEST(Synthetic, LayerInsertedInsideAGroupKeepsEveryOtherRecordInPlace) {
    // Skipped when the corpus folder is not available.
    REQUIRE_CORPUS(corpusFolder().empty(), STAMPWELL_CORPUS_DIR "/psd");
    auto folder = scratchFolder("inside-group");
    IndependentCheck checker(folder);
    for (const char* name : {"psapi_Groups_8bit.psd", "psapi_Groups_16bit.psb"}) {
        SCOPED_TRACE(name);
        auto path = corpusFolder() / name;
        auto original = Document::open(path);
        auto doc = Document::open(path);
        NewLayer layer = patternLayer(*doc, 10, 12, 30, 40);
        // Index 1 falls inside the group in both corpus files, so every record around it must keep
        // its place.
        doc->addLayer(layer, 1);  // between the group's divider and its child
        auto out = folder / name;
        saveDocument(*doc, out);
        auto result = Document::open(out);
        checkWithOwnReader(*original, *result, layer, 1, 1);
        checker.add(*original, out, layer, 1, 1);
    }
    checker.run();
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace stampwell::psd::testing

namespace stampwell::psd::testing {
namespace {

// Streams the first `channels` merged channels and checks that the rows come channel by channel,
// top to bottom, with the samples the band decoder gives.
void expectStreamMatchesBands(const Document& doc, uint16_t channels) {
    // The reference is decoded in one call over the full height.
    Planar bands = doc.decodeMergedRows(0, doc.height());
    std::vector<std::vector<uint8_t>> streamed(channels);
    uint64_t next = 0;
    // Bytes in one row of one channel, taken from the reference; for example, 37×23 samples at 16
    // bits give 1702/23 = 74.
    const size_t rowBytes = bands.channels[0].samples.size() / doc.height();
    doc.streamMergedRows(channels, [&](uint16_t channel, uint32_t row, const uint8_t* samples) {
        // Calls must arrive channel-major. With height 23, channel 1 row 0 must be the call with
        // index 23, which is the 24th call.
        ASSERT_EQ(uint64_t(channel) * doc.height() + row, next++) << "rows out of order";
        streamed[channel].insert(streamed[channel].end(), samples, samples + rowBytes);
    });
    // The count must be exactly channels × height, so no row is missing or repeated. When only one
    // channel is asked for, streaming must stop after that channel.
    EXPECT_EQ(next, uint64_t(channels) * doc.height());
    for (uint16_t c = 0; c < channels; ++c) EXPECT_TRUE(streamed[c] == bands.channels[c].samples) << "channel " << c;
}

TEST(Synthetic, StreamedMergedRowsMatchTheBandDecoderForEveryCompression) {
    const FlatSpec specs[] = {
        {"rgb16-raw", ColorMode::Rgb, 16, 3, Compression::Raw, false},
        {"cmyk8-rle", ColorMode::Cmyk, 8, 4, Compression::Rle, false},
        {"rgb8-rle-psb", ColorMode::Rgb, 8, 3, Compression::Rle, true},
        {"rgb8-zip", ColorMode::Rgb, 8, 3, Compression::Zip, false},
        {"rgb16-zip-prediction", ColorMode::Rgb, 16, 3, Compression::ZipPrediction, false},
        {"rgb32-zip-prediction", ColorMode::Rgb, 32, 3, Compression::ZipPrediction, false},
    };
    auto folder = scratchFolder("streamed");
    for (const FlatSpec& s : specs) {
        SCOPED_TRACE(s.name);
        auto path = folder / (std::string(s.name) + (s.psb ? ".psb" : ".psd"));
        writeFile(path, flatDocument(s, 37, 23));
        auto doc = Document::open(path);
        expectStreamMatchesBands(*doc, s.channels);
        // Asking for fewer channels than the file holds must still give the first channel in full.
        expectStreamMatchesBands(*doc, 1);  // stops after the channels asked for
    }
    std::filesystem::remove_all(folder);
}

TEST(Synthetic, StreamedMergedRowsReportADamagedZipImage) {
    const FlatSpec spec{"rgb8-zip", ColorMode::Rgb, 8, 3, Compression::Zip, false};
    auto folder = scratchFolder("streamed-damaged");
    std::vector<uint8_t> bytes = flatDocument(spec, 37, 23);
    // Cutting the last 40 bytes truncates the deflate stream and its trailing check value. Opening
    // must still succeed, and only streaming must throw.
    bytes.resize(bytes.size() - 40);  // the deflate stream ends early
    writeFile(folder / "cut.psd", bytes);
    auto doc = Document::open(folder / "cut.psd");
    EXPECT_THROW(doc->streamMergedRows(3, [](uint16_t, uint32_t, const uint8_t*) {}), Error);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace stampwell::psd::testing
