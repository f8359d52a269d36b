// Every shared corpus document: read, written back unchanged, and given a layer at three places,
// with the results read back by our reader here and by psd-tools (an independent reader) at the end.
#include <gtest/gtest.h>

#include <set>

#include "corpus.h"

namespace stampwell::psd::testing {
namespace {

// Hands REQUIRE_CORPUS whether corpusFolder() came back empty, together with the expected corpus
// path under STAMPWELL_CORPUS_DIR.
#define SKIP_WITHOUT_CORPUS() REQUIRE_CORPUS(corpusFolder().empty(), STAMPWELL_CORPUS_DIR "/psd")

// psd-tools refuses these two originals (MANIFEST.md): their results are checked by our own reader
// and the byte-level rules only.
bool independentReaderRefuses(const std::filesystem::path& p) {
    // Only the file name is compared, so the match holds wherever the corpus folder sits.
    auto name = p.filename().string();
    return name == "imagemagick_wide_6000x4_rgb8.psd" || name == "psdtools_2layer_8ele_tblocks.psd";
}

TEST(Corpus, EveryDocumentReadsWithAllItsPixels) {
    SKIP_WITHOUT_CORPUS();
    auto documents = corpusDocuments();
    // Fails when fewer than 40 documents are found, so a partly populated corpus cannot pass by
    // checking little.
    ASSERT_GE(documents.size(), 40u);
    for (const auto& path : documents) {
        SCOPED_TRACE(path.filename().string());
        auto doc = Document::open(path);
        for (size_t i = 0; i < doc->layers().size(); ++i) {
            // Each layer must decode without throwing and give exactly one plane per channel its
            // record lists.
            Planar p = doc->decodeLayerChannels(i);
            ASSERT_EQ(p.channels.size(), doc->layers()[i].channels.size());
        }
        Planar merged = doc->decodeMergedRows(0, doc->height());
        ASSERT_EQ(merged.channels.size(), doc->channelCount());
        // The one-pass reader gives the same samples, channel after channel.
        std::vector<uint8_t> streamed;
        // Bytes per row of one channel: the first channel's length over the height. For example, a
        // 6000x4 8-bit document gives 24000 / 4 = 6000.
        const size_t rowBytes = merged.channels[0].samples.size() / doc->height();
        // The callback's first two arguments are ignored and each call is appended as one row. The
        // stream therefore has to deliver channel by channel, rows top to bottom, to equal the
        // banded copy.
        doc->streamMergedRows(doc->channelCount(), [&](uint16_t, uint32_t, const uint8_t* samples) {
            streamed.insert(streamed.end(), samples, samples + rowBytes);
        });
        std::vector<uint8_t> banded;
        // Joining the decoded channels in order gives the layout the one-pass stream is compared
        // against.
        for (const auto& c : merged.channels) banded.insert(banded.end(), c.samples.begin(), c.samples.end());
        EXPECT_TRUE(streamed == banded);
    }
}

TEST(Corpus, StructureMatchesWhatTheDocumentsAreKnownToHold) {
    SKIP_WITHOUT_CORPUS();
    struct Known {
        const char* file;
        size_t records;
        bool transparency;
        bool placeholder;
        const char* topName;
    };
    // Per file: record count, merged-transparency flag, placeholder flag and the name of the last
    // record. A null name skips the name check for documents with no records.
    const Known table[] = {
        {"psapi_Groups_16bit.psb", 18, false, false, "EmptyGroupCollapsed"},
        {"psdtools_colormodes_4x4_32bit_rgb.psd", 2, false, false, "Gradient Fill 1"},
        {"krita51_rgb16_2layers.psd", 2, true, false, "Red box"},
        {"psdtools_layer-name-emoji.psd", 1, false, true, "\xF0\x9F\x91\xBD"},
        {"psdtools_transparentbg-gimp.psd", 1, true, false, "\xD0\xA4\xD0\xBE\xD0\xBD"},
        {"psdtools_0layers.psd", 0, false, false, nullptr},
        {"agpsd_read_just-bg.psd", 0, false, false, nullptr},
    };
    for (const auto& k : table) {
        SCOPED_TRACE(k.file);
        auto doc = Document::open(corpusFolder() / k.file);
        EXPECT_EQ(doc->layers().size(), k.records);
        EXPECT_EQ(doc->mergedHasTransparency(), k.transparency);
        EXPECT_EQ(doc->mergedIsPlaceholder(), k.placeholder);
        if (k.topName) {
            // layers().back() is the topmost record, since records run bottom to top.
            EXPECT_EQ(doc->layers().back().name, k.topName);
        }
    }
    auto groups = Document::open(corpusFolder() / "psapi_Groups_8bit.psd");
    // Going bottom to top, a group's end divider comes first and its opening record last.
    EXPECT_EQ(groups->layers().front().kind, LayerKind::GroupEnd);
    EXPECT_EQ(groups->layers().back().kind, LayerKind::GroupClosed);
}

TEST(Corpus, SavingWithoutAnEditGivesTheSameBytes) {
    SKIP_WITHOUT_CORPUS();
    auto folder = scratchFolder("roundtrip");
    for (const auto& path : corpusDocuments()) {
        SCOPED_TRACE(path.filename().string());
        auto out = folder / path.filename();
        saveDocument(*Document::open(path), out);
        // An unedited save must reproduce the original file byte for byte.
        EXPECT_TRUE(readFile(out) == readFile(path));
    }
    std::filesystem::remove_all(folder);
}

struct Placement {
    const char* name;
    int32_t top, left, bottom, right;
};

std::vector<Placement> placementsFor(const Document& doc) {
    const int32_t W = int32_t(doc.width()), H = int32_t(doc.height());
    // side / part, raised to at least 1 and capped. For example, width 6000 with part 3 gives
    // 2000, capped to 300, and width 2 gives 0, raised to 1.
    auto span = [](int32_t side, int32_t part, int32_t cap) { return std::min(std::max(1, side / part), cap); };
    const int32_t w = span(W, 3, 300), h = span(H, 3, 200);
    const int32_t cw = span(W, 2, 300), ch = span(H, 2, 200);
    // Top-left uses a third of each side. Bottom-right starts half its size before the far edges,
    // so about half of it lies outside the canvas. Centre uses half of each side.
    return {
        {"top-left", 0, 0, h, w},
        {"bottom-right-outside", H - std::max(1, h / 2), W - std::max(1, w / 2), H - std::max(1, h / 2) + h,
         W - std::max(1, w / 2) + w},
        {"centre", (H - ch) / 2, (W - cw) / 2, (H - ch) / 2 + ch, (W - cw) / 2 + cw},
    };
}

}  // namespace

namespace {

TEST(Corpus, AddedLayerReadsBackInOursAndAnIndependentReader) {
    SKIP_WITHOUT_CORPUS();
    auto folder = scratchFolder("added");
    IndependentCheck checker(folder);
    int outputs = 0;
    for (const auto& path : corpusDocuments()) {
        auto original = Document::open(path);
        if (!original->canHoldLayers()) continue;
        for (const Placement& p : placementsFor(*original)) {
            SCOPED_TRACE(path.filename().string() + " " + p.name);
            // Reopened for each placement so every added layer starts from the untouched file.
            auto doc = Document::open(path);
            NewLayer layer = patternLayer(*doc, p.top, p.left, p.bottom, p.right);
            // Mirrors checkWithOwnReader's rule: one new record, or two for a document without
            // layer records.
            const size_t added = doc->hasLayerRecords() ? 1 : 2;
            // Inserting at layers().size() puts the layer on top, the position checkWithOwnReader
            // assumes by default.
            doc->addLayer(layer, doc->layers().size());
            auto stem = path.stem().string() + "-" + p.name;
            auto out = folder / (stem + path.extension().string());
            saveDocument(*doc, out);
            auto result = Document::open(out);
            checkWithOwnReader(*original, *result, layer, added);
            if (independentReaderRefuses(path)) {
                std::cout << "[ own reader only ] " << out.filename() << ": psd-tools cannot open the original\n";
                continue;
            }
            // The new layer is the last record, since it was added on top.
            checker.add(*original, out, layer, result->layers().size() - 1, added);
            ++outputs;
        }
    }
    ASSERT_GT(outputs, 90);
    checker.run();
    // The folder is kept after any failure so the outputs stay available to inspect.
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace stampwell::psd::testing
