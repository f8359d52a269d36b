// The codec's building blocks and the edits it refuses.
#include <gtest/gtest.h>

#include <cstring>

#include "corpus.h"
#include "editor/psd/byte_cursor.h"
#include "editor/psd/channel_decoder.h"
#include "editor/psd/channel_encoder.h"
#include "editor/psd/packbits.h"
#include "editor/psd/zip_codec.h"

namespace stampwell::psd::testing {
namespace {

// Lets the tables write bytes as int literals such as 0xFE; each value is cut to its low eight
// bits.
std::vector<uint8_t> bytesOf(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(uint8_t(v));
    return out;
}

// The rows are: empty, one byte, a pair, a 300-byte run that must be split across the 128-byte
// packet limit, a mixed row, and 1000 bytes of noise. Each must fit packBitsWorstCase and decode
// back exactly.
TEST(PackBits, RowsSurviveEncodingAndStayWithinTheWorstCase) {
    std::vector<std::vector<uint8_t>> rows = {
        {}, {7}, {1, 1}, std::vector<uint8_t>(300, 9), bytesOf({1, 2, 3, 4, 4, 4, 5, 5, 6}),
    };
    std::vector<uint8_t> noise(1000);
    // The noise comes from a fixed formula, so a failing row is the same on every run.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 151 + i / 7);
    rows.push_back(noise);
    for (const auto& row : rows) {
        std::vector<uint8_t> encoded;
        packBitsRow(row.data(), row.size(), encoded);
        EXPECT_LE(encoded.size(), packBitsWorstCase(row.size()));
        std::vector<uint8_t> decoded(row.size());
        ASSERT_TRUE(unpackBitsRow(encoded.data(), encoded.size(), decoded.data(), decoded.size())) << row.size();
        EXPECT_EQ(decoded, row);
    }
}

// Stamped documents keep their untouched rows' bytes, so the packets chosen for a row must not change.
TEST(PackBits, EncoderChoosesTheSamePackets) {
    // 129 distinct bytes. The first 128 go into one literal with header 0x7F (count minus one,
    // 127). The 129th byte, value 128, follows on its own under header 0x00.
    std::vector<uint8_t> distinct(129);
    for (size_t i = 0; i < distinct.size(); ++i) distinct[i] = uint8_t(i);
    std::vector<uint8_t> longLiteral = bytesOf({0x7F});
    longLiteral.insert(longLiteral.end(), distinct.begin(), distinct.begin() + 128);
    longLiteral.insert(longLiteral.end(), {0x00, 128});
    struct Case {
        const char* what;
        std::vector<uint8_t> row, packets;
    };
    // Headers 0..127 start a literal of header+1 bytes. As signed bytes, headers -1..-127 repeat
    // the next byte 1-header times. So 0xFE (-2) gives three copies, 0xFF gives two, and 0x81
    // (-127) gives 128. The 130-byte run is therefore 128 copies plus a final pair.
    const Case cases[] = {
        {"repeat then a single byte", bytesOf({5, 5, 5, 6}), bytesOf({0xFE, 5, 0x00, 6})},
        {"a pair inside a literal", bytesOf({1, 2, 2, 3}), bytesOf({0x03, 1, 2, 2, 3})},
        {"a pair at the row's end", bytesOf({4, 4, 4, 9, 9}), bytesOf({0xFE, 4, 0xFF, 9})},
        {"a literal stops before three equal bytes", bytesOf({1, 2, 7, 7, 7}), bytesOf({0x01, 1, 2, 0xFE, 7})},
        {"repeats are cut at 128", std::vector<uint8_t>(130, 3), bytesOf({0x81, 3, 0xFF, 3})},
        {"literals are cut at 128", distinct, longLiteral},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> encoded{0xAA};  // appended after what the vector already holds
        packBitsRow(c.row.data(), c.row.size(), encoded);
        std::vector<uint8_t> expected{0xAA};
        expected.insert(expected.end(), c.packets.begin(), c.packets.end());
        EXPECT_EQ(encoded, expected) << c.what;
    }
}

// The plain byte-by-byte form of the encoder, for rows the table above does not reach: the encoder
// tests eight positions at a time, and must still cut every literal where this one does.
std::vector<uint8_t> packBitsByteByByte(const std::vector<uint8_t>& row) {
    // Length of the run of equal bytes starting at i, capped at 128 so that one repeat packet can
    // hold it.
    auto repeat = [&](size_t i) {
        size_t n = 1;
        while (i + n < row.size() && n < 128 && row[i + n] == row[i]) ++n;
        return n;
    };
    std::vector<uint8_t> out;
    for (size_t i = 0; i < row.size();) {
        const size_t run = repeat(i);
        // A repeat packet is used for a run of three or more, or for a pair that ends the row. A
        // pair met inside a literal stays in the literal, as in {1, 2, 2, 3}.
        if (run >= 3 || (run == 2 && i + 2 == row.size())) {
            // The header is 1-run: a run of 3 gives -2, stored as 0xFE, and a run of 128 gives
            // 0x81.
            out.insert(out.end(), {uint8_t(1 - int(run)), row[i]});
            i += run;
            continue;
        }
        const size_t first = i;
        while (i < row.size() && i - first < 128 && repeat(i) < 3) ++i;
        // Header is count minus one, so a full 128-byte literal is 0x7F.
        out.push_back(uint8_t(i - first - 1));
        out.insert(out.end(), row.begin() + std::ptrdiff_t(first), row.begin() + std::ptrdiff_t(i));
    }
    return out;
}

TEST(PackBits, EncoderCutsLiteralsWhereTheByteByByteFormDoes) {
    uint32_t state = 12345;
    // A fixed-seed linear congruential generator, so all 2000 rows are the same on every run. Only
    // the upper 16 bits of the state are returned.
    auto next = [&] { return state = state * 1103515245u + 12345u, state >> 16; };
    for (int trial = 0; trial < 2000; ++trial) {
        // Row lengths run from 0 to 299, so empty rows are tested too.
        std::vector<uint8_t> row(next() % 300);
        // Runs of one to four equal bytes among noise, so that triples fall at every position of a
        // word, and now and then a long run that crosses the 128-byte limit.
        for (size_t i = 0; i < row.size();) {
            // One run in sixteen is 1..150 bytes long; the rest are 1..4.
            const size_t run = next() % 16 == 0 ? 1 + next() % 150 : 1 + next() % 4;
            // A third of the runs take value 7, so neighbouring runs often share a value and join
            // into longer runs.
            const uint8_t value = uint8_t(next() % 3 == 0 ? 7 : next());
            for (size_t k = 0; k < run && i < row.size(); ++k) row[i++] = value;
        }
        std::vector<uint8_t> encoded;
        packBitsRow(row.data(), row.size(), encoded);
        ASSERT_EQ(encoded, packBitsByteByByte(row)) << "trial " << trial;
    }
}

// A row decodes only if its packets fill the row exactly and use up all the input. A short,
// overrunning or truncated packet, or bytes left over, is a refusal.
TEST(PackBits, DecoderAcceptsOnlyRowsThatFillExactly) {
    struct Case {
        const char* what;
        std::vector<uint8_t> in;
        size_t rowLength;
        bool valid;
    };
    const Case cases[] = {
        {"literal and repeat", bytesOf({1, 10, 11, 0xFE, 12}), 5, true},
        {"no-op header is skipped", bytesOf({0x80, 0, 10}), 1, true},
        {"row too short", bytesOf({0, 10}), 2, false},
        {"repeat overruns the row", bytesOf({0xFD, 10}), 2, false},
        {"literal overruns the row", bytesOf({2, 1, 2, 3}), 2, false},
        {"literal cut off by the input", bytesOf({3, 1, 2}), 4, false},
        {"repeat without its byte", bytesOf({0xFF}), 2, false},
        {"input left over after the row", bytesOf({0, 1, 0, 2}), 1, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(c.rowLength);
        EXPECT_EQ(unpackBitsRow(c.in.data(), c.in.size(), out.data(), out.size()), c.valid) << c.what;
    }
}

// The cursor spans the whole stored vector. The file name "test.psd" is one every error message
// must contain (checked below). The default limit is 1 << 26, which is 67,108,864.
std::vector<uint8_t> decode(const std::vector<uint8_t>& stored, uint64_t w, uint64_t h, int depth,
                            uint64_t limit = 1u << 26) {
    static const std::filesystem::path name = "test.psd";
    return decodeLayerChannel(ByteCursor(stored.data(), 0, stored.size(), name, "channel"),
                              ChannelGeometry{w, h, depth, false, limit});
}

TEST(ChannelCoding, EveryDepthRoundTripsThroughEveryCompression) {
    for (int depth : {8, 16, 32}) {
        SCOPED_TRACE(depth);
        // Samples are written through memcpy, so they sit in native byte order, and the decoder
        // must give them back that way.
        const uint64_t w = 19, h = 7, bytes = depth / 8;
        std::vector<uint8_t> samples(w * h * bytes);
        for (size_t i = 0; i < samples.size(); i += bytes) {
            // i / 10 * 30 gives runs of ten equal bytes, wrapping modulo 256, so RLE has something
            // to compress.
            if (depth == 8) samples[i] = uint8_t(i / 10 * 30);
            if (depth == 16) {
                uint16_t v = uint16_t(i * 977);
                std::memcpy(&samples[i], &v, 2);
            }
            if (depth == 32) {
                float v = float(i) / 37.0f - 0.5f;
                std::memcpy(&samples[i], &v, 4);
            }
        }
        for (Compression asked : {Compression::Raw, Compression::Rle, Compression::Zip, Compression::ZipPrediction}) {
            SCOPED_TRACE(int(asked));
            std::vector<uint8_t> stored = encodeLayerChannel(samples, w, h, depth, false, asked);
            // stored begins with a two-byte compression code, high byte first, so stored[1] is the
            // code. For RLE the test also accepts code 0 (raw).
            const bool rleFellBackToRaw = asked == Compression::Rle && stored[1] == 0;
            EXPECT_TRUE(stored[1] == uint8_t(asked) || rleFellBackToRaw) << "code " << int(stored[1]);
            EXPECT_EQ(decode(stored, w, h, depth), samples);
        }
    }
}

TEST(ChannelCoding, ThirtyTwoBitPredictionSplitsBytePlanes) {
    // Two floats 1.0 (3F 80 00 00) and 2.0 (40 00 00 00): planes 3F 40 | 80 00 | 00 00 | 00 00,
    // then byte deltas across the row: 3F 01 40 80 00 00 00 00.
    std::vector<uint8_t> row = bytesOf({0x3F, 0x80, 0, 0, 0x40, 0, 0, 0});
    applyPrediction(row.data(), 2, 1, 32);
    EXPECT_EQ(row, bytesOf({0x3F, 0x01, 0x40, 0x80, 0, 0, 0, 0}));
    undoPrediction(row.data(), 2, 1, 32);
    EXPECT_EQ(row, bytesOf({0x3F, 0x80, 0, 0, 0x40, 0, 0, 0}));
}

TEST(ChannelCoding, DamagedOrOversizedDataIsRefusedBeforeAllocating) {
    std::vector<uint8_t> zeros(4096, 0);
    // 4096 zero bytes deflate to a stream that inflates to exactly 4096 bytes. That is too many
    // for a 32×32 channel (1024) and too few for a 128×64 one (8192).
    std::vector<uint8_t> zip = deflateBytes(zeros.data(), zeros.size());
    auto withCode = [](int code, const std::vector<uint8_t>& payload) {
        // Prepends the compression code as two big-endian bytes: high byte 0, then the code.
        std::vector<uint8_t> out{0, uint8_t(code)};
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> stored;
        uint64_t w, h;
        const char* message;
    };
    // The RLE case has one row count of 2 and a packet FF 0 that yields two bytes, far short of a
    // 30000-byte row. 40000 × 30000 = 1,200,000,000 bytes exceeds the limit 1 << 30 =
    // 1,073,741,824. Code 4 lies past the four codes used above.
    const Case cases[] = {
        {"ZIP holding more than the channel", withCode(2, zip), 32, 32, "does not inflate"},
        {"ZIP holding less than the channel", withCode(2, zip), 128, 64, "does not inflate"},
        {"ZIP claiming an image it cannot expand to", withCode(2, zip), 30000, 30000, "cannot expand"},
        {"RLE claiming an image it cannot expand to", withCode(1, bytesOf({0, 2, 0xFF, 0})), 30000, 1, "cannot expand"},
        {"ZIP stream damaged", withCode(2, bytesOf({0x78, 0x9C, 0xFF, 0xFF, 0xFF})), 4, 4, "damaged"},
        {"raw too short", withCode(0, std::vector<uint8_t>(15)), 4, 4, "fewer bytes"},
        {"unknown code", withCode(4, std::vector<uint8_t>(16)), 4, 4, "unknown compression"},
        {"over the allocation limit", withCode(0, std::vector<uint8_t>(16)), 40000, 30000, "allocation limit"},
    };
    for (const Case& c : cases) {
        try {
            decode(c.stored, c.w, c.h, 8, uint64_t(1) << 30);
            // Reached only if decode returned without throwing.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("test.psd"), std::string::npos);
        }
    }
}

TEST(AddLayer, ModesWithoutLayersAndMismatchedLayersAreRefused) {
    REQUIRE_CORPUS(corpusFolder().empty(), STAMPWELL_CORPUS_DIR "/psd");
    // Indexed, bitmap and multichannel documents must report that they cannot hold layers, and
    // addLayer must refuse them.
    for (const char* name : {"psdtools_colormodes_4x4_8bit_index_color.psd", "psdtools_colormodes_4x4_1bit_bitmap.psd",
                             "psdtools_colormodes_4x4_16bit_multichannel.psd"}) {
        auto doc = Document::open(corpusFolder() / name);
        EXPECT_FALSE(doc->canHoldLayers());
        NewLayer layer;
        layer.name = "Watermark";
        try {
            doc->addLayer(layer, 0);
            ADD_FAILURE() << name << ": accepted";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("cannot hold layers"), std::string::npos) << e.what();
        }
    }
    auto path = corpusFolder() / "psdtools_colormodes_4x4_8bit_rgb.psd";
    auto doc = Document::open(path);
    struct Case {
        const char* what;
        void (*spoil)(NewLayer&);
        size_t index;
    };
    // patternLayer puts the transparency channel (id -1) first, so erasing begin() removes it, and
    // channels[1] is the first colour plane. Swapping top and bottom of (0, 0, 2, 3) gives top 2
    // and bottom 0. Index 3 is out of range, while index 2 is accepted below.
    const Case cases[] = {
        {"no transparency channel", [](NewLayer& l) { l.channels.erase(l.channels.begin()); }, 0},
        {"plane of the wrong size", [](NewLayer& l) { l.channels[1].samples.pop_back(); }, 0},
        {"inverted bounds", [](NewLayer& l) { std::swap(l.top, l.bottom); }, 0},
        {"position above the top", [](NewLayer&) {}, 3},
    };
    for (const Case& c : cases) {
        NewLayer layer = patternLayer(*doc, 0, 0, 2, 3);
        c.spoil(layer);
        EXPECT_THROW(doc->addLayer(layer, c.index), Error) << c.what;
        // A refused layer must leave nothing pending, so the valid add below still succeeds.
        EXPECT_FALSE(doc->hasPendingLayer()) << c.what;
    }
    doc->addLayer(patternLayer(*doc, 0, 0, 2, 3), 2);
    // Only one pending layer is allowed: a second add, even if valid, throws.
    EXPECT_THROW(doc->addLayer(patternLayer(*doc, 0, 0, 2, 3), 2), Error) << "a second layer";
}

TEST(AddLayer, UnicodeNameIsKeptExactlyAndEmptyLayersAreWritable) {
    REQUIRE_CORPUS(corpusFolder().empty(), STAMPWELL_CORPUS_DIR "/psd");
    auto folder = scratchFolder("names");
    // A name with non-ASCII UTF-8 bytes, and longer than 31 bytes, must come back byte for byte
    // after save and reopen.
    const std::string name = "Wasserzeichen \xC3\xBC\xC3\x9F \xF0\x9F\x8C\x8A with a name longer than thirty-one bytes";
    auto doc = Document::open(corpusFolder() / "psdtools_colormodes_4x4_8bit_rgb.psd");
    NewLayer layer = patternLayer(*doc, 1, 1, 3, 3);
    layer.name = name;
    doc->addLayer(layer, 2);
    saveDocument(*doc, folder / "named.psd");
    EXPECT_EQ(Document::open(folder / "named.psd")->layers().back().name, name);

    // A layer wholly outside the canvas: its record is written, the merged image is untouched.
    auto outside = Document::open(corpusFolder() / "agpsd_read_sai.psd");
    // Bounds are top, left, bottom, right, so (-50, -60, -10, -5) lies wholly above and to the
    // left of the canvas.
    outside->addLayer(patternLayer(*outside, -50, -60, -10, -5), 1);
    saveDocument(*outside, folder / "outside.psd");
    auto result = Document::open(folder / "outside.psd");
    EXPECT_EQ(result->layers().back().bounds, (Rect{-50, -60, -10, -5}));
    auto original = Document::open(corpusFolder() / "agpsd_read_sai.psd");
    // Only the first channel of rows 0..199 is compared; a layer outside the canvas must leave
    // those samples unchanged.
    EXPECT_EQ(result->decodeMergedRows(0, 200).channels[0].samples,
              original->decodeMergedRows(0, 200).channels[0].samples);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace stampwell::psd::testing
