// Damaged documents made from the shared corpus: each must fail with an Error that names the file
// and an offset, and saving must leave no output behind. Run under ASan/UBSan in the asan preset.
#include <gtest/gtest.h>

#include "corpus.h"
#include "editor/psd/big_endian.h"

namespace stampwell::psd::testing {
namespace {

// Same skip as in the corpus tests: nothing runs without the shared corpus.
#define SKIP_WITHOUT_CORPUS() REQUIRE_CORPUS(corpusFolder().empty(), STAMPWELL_CORPUS_DIR "/psd")

// One of each layout: 8-bit RLE with groups, PSB 16-bit layers in Lr16, 32-bit float, flat,
// CMYK raw, 8-bit PSB, third-party quirks.
const char* const sources[] = {
    "psapi_Groups_8bit.psd",
    "psapi_Groups_16bit.psb",
    "psdtools_colormodes_4x4_32bit_rgb.psd",
    "agpsd_read_just-bg.psd",
    "psdtools_colormodes_4x4_8bit_cmyk.psd",
    "agpsd_read_psb.psb",
    "psdtools_third-party_cactus_top.psd",
    "krita51_rgb16_2layers.psd",
};

// Everything a caller can do with a document; any damage must surface as an Error.
void openDecodeAndSave(const std::filesystem::path& in, const std::filesystem::path& out) {
    auto doc = Document::open(in);
    for (size_t i = 0; i < doc->layers().size(); ++i) doc->decodeLayerChannels(i);
    doc->decodeMergedRows(0, doc->height());
    // A 2x2 layer at the top-left makes the save write an edited document, not just read.
    doc->addLayer(patternLayer(*doc, 0, 0, 2, 2), doc->layers().size());
    saveDocument(*doc, out);
}

// Writes the bytes to damaged.psd and requires the open/decode/add/save sequence to throw Error.
// Any other exception escapes and fails the test. The folder must hold nothing else on entry,
// because the file count below expects damaged.psd alone.
void expectCleanFailure(const std::vector<uint8_t>& bytes, const std::filesystem::path& folder,
                        const std::string& what) {
    SCOPED_TRACE(what);
    auto in = folder / "damaged.psd";
    auto out = folder / "out.psd";
    writeFile(in, bytes);
    try {
        openDecodeAndSave(in, out);
        // Reached only if every step accepted the damaged bytes.
        ADD_FAILURE() << "accepted a damaged document";
    } catch (const Error& e) {
        // A fault of the bytes: the file, the section and an offset inside the file.
        EXPECT_EQ(e.file(), in) << e.what();
        EXPECT_FALSE(e.section().empty()) << e.what();
        EXPECT_FALSE(e.problem().empty()) << e.what();
        ASSERT_TRUE(e.offset().has_value()) << e.what();
        // The offset may equal the size, for damage detected at the very end of a truncated file,
        // but never exceed it.
        EXPECT_LE(*e.offset(), bytes.size()) << e.what();
    }
    // A failed save must not leave its output file, or any other temporary file, in the folder.
    EXPECT_FALSE(std::filesystem::exists(out));
    size_t files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, 1u) << "a temporary file was left behind";
}

// Byte offsets in an intact file. resourcesLength is where the image-resources length field
// starts, layerSection the layer-and-mask length field, layerInfo the layer info length field,
// firstRecord the first layer record, and merged the merged image's compression code.
struct Layout {
    bool psb;
    uint64_t resourcesLength, layerSection, layerInfo, firstRecord, merged;
};

// Reads fields without range checks, so callers run it on the intact bytes before applying damage.
Layout layoutOf(const std::vector<uint8_t>& b) {
    Layout l{};
    // Version 2 at offset 4 marks a PSB; otherwise the file is handled as PSD.
    l.psb = loadU16(&b[4]) == 2;
    // The header is 26 bytes and is followed by the 4-byte colour mode data length.
    uint64_t cml = loadU32(&b[26]);
    // For example, empty colour mode data puts the resources length field at offset 30.
    l.resourcesLength = 30 + cml;
    // Skipping that 4-byte field and the resources it counts reaches the layer-and-mask length
    // field.
    l.layerSection = l.resourcesLength + 4 + loadU32(&b[l.resourcesLength]);
    // PSB stores this length in 8 bytes, PSD in 4, and the same widths apply to the layer info
    // length.
    uint64_t sectionLength = l.psb ? loadU64(&b[l.layerSection]) : loadU32(&b[l.layerSection]);
    l.layerInfo = l.layerSection + (l.psb ? 8 : 4);
    // The layer info length is followed by a 2-byte record count, then the first record.
    l.firstRecord = l.layerInfo + (l.psb ? 8 : 4) + 2;
    // The section length counts from the end of its own field, which is layerInfo, so adding it
    // lands on the merged image data.
    l.merged = l.layerInfo + sectionLength;
    return l;
}

// Where the first record's channel data begins (PSD, layers in the layer info).
uint64_t channelDataStart(const std::vector<uint8_t>& b, const Layout& l) {
    // The record count is signed (its sign marks merged transparency), so only its magnitude
    // counts records.
    int count = std::abs(int16_t(loadU16(&b[l.firstRecord - 2])));
    uint64_t p = l.firstRecord;
    for (int i = 0; i < count; ++i) {
        // Per record: 16 bytes of bounds, the channel count at +16, 6 bytes per channel entry,
        // then 12 bytes of blend signature, key, opacity, clipping, flags and filler. For example,
        // 4 channels give 18 + 24 + 12 = 54 bytes.
        p += 18 + 6u * loadU16(&b[p + 16]) + 12;
        // Then a 4-byte extra-data length and that many bytes; channel data follows the last
        // record.
        p += 4 + loadU32(&b[p]);
    }
    return p;
}

TEST(Malformed, TruncatedDocumentsFailCleanly) {
    SKIP_WITHOUT_CORPUS();
    auto folder = scratchFolder("truncated");
    for (const char* name : sources) {
        auto bytes = readFile(corpusFolder() / name);
        Layout l = layoutOf(bytes);
        // Fixed cuts land inside the header, in the resources and layer-section length fields, in
        // the layer info, in the first record, just past the merged compression code and one byte
        // before the end.
        std::vector<uint64_t> cuts = {0,
                                      3,
                                      10,
                                      25,
                                      26,
                                      29,
                                      l.resourcesLength + 2,
                                      l.layerSection - 1,
                                      l.layerSection + 3,
                                      l.layerInfo + 5,
                                      l.firstRecord + 9,
                                      l.merged + 1,
                                      bytes.size() - 1};
        // Plus 47 evenly spread cuts. For example, a 4800-byte file is cut at 100, 200, …, 4700.
        for (int k = 1; k < 48; ++k) cuts.push_back(bytes.size() * k / 48);
        for (uint64_t cut : cuts) {
            // A cut at or past the size would leave the file whole, which is no damage at all.
            if (cut >= bytes.size()) continue;
            expectCleanFailure(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)), folder,
                               std::string(name) + " cut at " + std::to_string(cut));
            // Removing damaged.psd keeps the folder empty for the next call's file count.
            std::filesystem::remove(folder / "damaged.psd");
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(Malformed, ImpossibleFieldsFailCleanly) {
    SKIP_WITHOUT_CORPUS();
    auto folder = scratchFolder("fields");
    struct Damage {
        const char* what;
        void (*apply)(std::vector<uint8_t>&, const Layout&);
    };
    // Offsets 4, 12, 14, 18, 22, 24 and 26 are the header's version, channel count, height, width,
    // depth, colour mode and colour mode data length. 300001 is past the widest even a PSB allows.
    const Damage damages[] = {
        {"signature", [](auto& b, auto&) { b[0] = 'X'; }},
        {"version 3", [](auto& b, auto&) { storeU16(&b[4], 3); }},
        {"no channels", [](auto& b, auto&) { storeU16(&b[12], 0); }},
        {"57 channels", [](auto& b, auto&) { storeU16(&b[12], 57); }},
        {"height 0", [](auto& b, auto&) { storeU32(&b[14], 0); }},
        {"width beyond the limit", [](auto& b, auto&) { storeU32(&b[18], 300001); }},
        {"depth 7", [](auto& b, auto&) { storeU16(&b[22], 7); }},
        {"colour mode 5", [](auto& b, auto&) { storeU16(&b[24], 5); }},
        {"colour mode data length", [](auto& b, auto&) { storeU32(&b[26], 0xFFFFFFF0); }},
        {"resources length", [](auto& b, auto& l) { storeU32(&b[l.resourcesLength], 0xFFFFFFF0); }},
        {"resources length off by one",
         [](auto& b, auto& l) { storeU32(&b[l.resourcesLength], loadU32(&b[l.resourcesLength]) + 1); }},
        {"layer section length", [](auto& b, auto& l) { storeU32(&b[l.layerSection + (l.psb ? 4 : 0)], 0xFFFFFFF0); }},
        {"merged compression 7", [](auto& b, auto& l) { storeU16(&b[l.merged], 7); }},
    };
    for (const char* name : sources)
        for (const Damage& d : damages) {
            // Reread for every damage, so each case changes one field of an intact file.
            auto bytes = readFile(corpusFolder() / name);
            Layout l = layoutOf(bytes);
            d.apply(bytes, l);
            expectCleanFailure(bytes, folder, std::string(name) + ": " + d.what);
            std::filesystem::remove(folder / "damaged.psd");
        }
    std::filesystem::remove_all(folder);
}

// Damage inside layer records and channel data of documents that keep layers in the layer info.
TEST(Malformed, DamagedLayerRecordsAndChannelsFailCleanly) {
    SKIP_WITHOUT_CORPUS();
    auto folder = scratchFolder("records");
    struct Case {
        const char* file;
        const char* what;
        void (*apply)(std::vector<uint8_t>&, const Layout&);
    };
    // From firstRecord, +8 is the bottom bound (0x80000000 puts it above the top), +20 is the
    // first channel's length after its 2-byte id, and channelDataStart points at the first
    // channel's compression code.
    const Case cases[] = {
        {"psapi_Masks_8bit.psd", "layer count beyond the records",
         [](auto& b, auto& l) { storeU16(&b[l.firstRecord - 2], 0x7000); }},
        {"psapi_Masks_8bit.psd", "inverted bounds",
         [](auto& b, auto& l) { storeU32(&b[l.firstRecord + 8], 0x80000000u); }},
        {"psapi_Masks_8bit.psd", "channel length 1", [](auto& b, auto& l) { storeU32(&b[l.firstRecord + 20], 1); }},
        {"psapi_Masks_8bit.psd", "channel length past the end",
         [](auto& b, auto& l) { storeU32(&b[l.firstRecord + 20], 0x7FFFFFFF); }},
        {"psapi_Masks_8bit.psd", "blend signature",
         [](auto& b, auto& l) {
             // The blend signature follows 18 bytes of bounds and count plus 6 bytes per channel
             // entry.
             uint16_t channels = loadU16(&b[l.firstRecord + 16]);
             b[l.firstRecord + 18 + 6 * channels] = 'X';
         }},
        {"psdtools_colormodes_4x4_8bit_rgb.psd", "layer channel with compression code 9",
         [](auto& b, auto& l) { storeU16(&b[channelDataStart(b, l)], 9); }},
        {"psapi_Masks_8bit.psd", "RLE layer row counts beyond the channel",
         [](auto& b, auto& l) { storeU16(&b[channelDataStart(b, l) + 2], 0xFFFF); }},
        {"psapi_Groups_8bit.psd", "RLE merged row counts larger than the file",
         [](auto& b, auto& l) { storeU16(&b[l.merged + 2], 0xFFFF); }},
        {"agpsd_read_sai.psd", "RLE merged row that does not fill its row",
         [](auto& b, auto& l) {
             // Moves one byte from the first row's RLE count to the second. The total stays the
             // same, so only per-row decoding can notice.
             storeU16(&b[l.merged + 2], uint16_t(loadU16(&b[l.merged + 2]) - 1));
             storeU16(&b[l.merged + 4], uint16_t(loadU16(&b[l.merged + 4]) + 1));
         }},
    };
    for (const Case& c : cases) {
        auto bytes = readFile(corpusFolder() / c.file);
        Layout l = layoutOf(bytes);
        c.apply(bytes, l);
        expectCleanFailure(bytes, folder, std::string(c.file) + ": " + c.what);
        std::filesystem::remove(folder / "damaged.psd");
    }
    std::filesystem::remove_all(folder);
}

// Every 4-byte window of the structure set to a huge value: anything may happen except a crash,
// a hang or an escape other than Error.
TEST(Malformed, LengthSweepNeverEscapesAsAnythingButError) {
    SKIP_WITHOUT_CORPUS();
    auto folder = scratchFolder("sweep");
    for (const char* name : {"psdtools_clipping-mask.psd", "psapi_Groups_16bit.psb", "krita51_rgb8_groups_mask.psd"}) {
        auto original = readFile(corpusFolder() / name);
        Layout l = layoutOf(original);
        // Stops 4 bytes before the end so the store stays inside the buffer, and no more than 1500
        // bytes past the first record.
        const uint64_t end = std::min<uint64_t>(original.size() - 4, l.firstRecord + 1500);
        // With 4-byte writes every 3 bytes, the windows overlap and cover every byte from the
        // layer section on.
        for (uint64_t at = l.layerSection; at < end; at += 3) {
            auto bytes = original;
            // XOR with the position varies the value per window while keeping it huge. For
            // example, at = 300 (0x12C) writes 0xFFFFFE2C.
            storeU32(&bytes[at], 0xFFFFFF00u ^ uint32_t(at));
            writeFile(folder / "damaged.psd", bytes);
            // Only Error is caught, so any other exception fails the test, and a crash or hang
            // stops the run.
            try {
                openDecodeAndSave(folder / "damaged.psd", folder / "out.psd");
            } catch (const Error&) {
            }
        }
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace stampwell::psd::testing
