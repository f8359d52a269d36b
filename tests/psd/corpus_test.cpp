// Every shared corpus document: read, written back unchanged, and given a layer at three places,
// with the results read back by our reader here and by psd-tools (an independent reader) at the end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <set>
#include <spawn.h>
#include <sys/wait.h>

#include "corpus.h"

extern char** environ;

namespace stampwell::psd::testing {
namespace {

#define SKIP_WITHOUT_CORPUS()                                                                   \
    if (corpusFolder().empty()) GTEST_SKIP() << "shared corpus folder not found under " STAMPWELL_CORPUS_DIR

// psd-tools refuses these two originals (MANIFEST.md): their results are checked by our own reader
// and the byte-level rules only.
bool independentReaderRefuses(const std::filesystem::path& p) {
    auto name = p.filename().string();
    return name == "imagemagick_wide_6000x4_rgb8.psd" || name == "psdtools_2layer_8ele_tblocks.psd";
}

TEST(Corpus, EveryDocumentReadsWithAllItsPixels) {
    SKIP_WITHOUT_CORPUS();
    auto documents = corpusDocuments();
    ASSERT_GE(documents.size(), 40u);
    for (const auto& path : documents) {
        SCOPED_TRACE(path.filename().string());
        auto doc = Document::open(path);
        for (size_t i = 0; i < doc->layers().size(); ++i) {
            Planar p = doc->decodeLayerChannels(i);
            ASSERT_EQ(p.channels.size(), doc->layers()[i].channels.size());
        }
        Planar merged = doc->decodeMergedRows(0, doc->height());
        ASSERT_EQ(merged.channels.size(), doc->channelCount());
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
            EXPECT_EQ(doc->layers().back().name, k.topName);
        }
    }
    auto groups = Document::open(corpusFolder() / "psapi_Groups_8bit.psd");
    EXPECT_EQ(groups->layers().front().kind, LayerKind::GroupEnd);
    EXPECT_EQ(groups->layers().back().kind, LayerKind::GroupClosed);
}

TEST(Corpus, SavingWithoutAnEditGivesTheSameBytes) {
    SKIP_WITHOUT_CORPUS();
    auto folder = scratchFolder("roundtrip");
    for (const auto& path : corpusDocuments()) {
        SCOPED_TRACE(path.filename().string());
        auto out = folder / path.filename();
        Document::open(path)->save(out);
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
    auto span = [](int32_t side, int32_t part, int32_t cap) { return std::min(std::max(1, side / part), cap); };
    const int32_t w = span(W, 3, 300), h = span(H, 3, 200);
    const int32_t cw = span(W, 2, 300), ch = span(H, 2, 200);
    return {
        {"top-left", 0, 0, h, w},
        {"bottom-right-outside", H - std::max(1, h / 2), W - std::max(1, w / 2), H - std::max(1, h / 2) + h,
         W - std::max(1, w / 2) + w},
        {"centre", (H - ch) / 2, (W - cw) / 2, (H - ch) / 2 + ch, (W - cw) / 2 + cw},
    };
}

bool sameRecord(const LayerInfo& a, const LayerInfo& b) {
    if (a.channels.size() != b.channels.size()) return false;
    for (size_t i = 0; i < a.channels.size(); ++i)
        if (a.channels[i].id != b.channels[i].id || a.channels[i].length != b.channels[i].length) return false;
    return a.name == b.name && a.bounds == b.bounds && a.blendMode == b.blendMode && a.opacity == b.opacity &&
           a.flags == b.flags && a.kind == b.kind && a.layerId == b.layerId && a.clipped == b.clipped;
}

std::vector<uint8_t> storedMerged(const Document& doc) {
    Planar p = doc.decodeMergedRows(0, doc.height());
    std::vector<uint8_t> out;
    const int bytes = doc.depth() / 8;
    for (const auto& c : p.channels)
        for (size_t i = 0; i < c.samples.size(); i += bytes)
            for (int b = bytes - 1; b >= 0; --b) out.push_back(c.samples[i + size_t(b)]);
    return out;
}

// Our own reader's view of the result: the same checks the independent reader makes, plus ids.
void checkWithOwnReader(const Document& original, const Document& result, const NewLayer& layer, size_t added) {
    const auto& before = original.layers();
    const auto& after = result.layers();
    ASSERT_EQ(after.size(), before.size() + added);
    const size_t index = after.size() - 1;
    EXPECT_EQ(after[index].name, "Watermark");
    EXPECT_EQ(after[index].bounds, (Rect{layer.top, layer.left, layer.bottom, layer.right}));
    Planar decoded = result.decodeLayerChannels(index);
    NewLayer roundTrip = layer;
    for (auto& c : roundTrip.channels) c.samples = decoded.find(c.id)->samples;
    EXPECT_TRUE(storedChannels(roundTrip, result.depth()) == storedChannels(layer, result.depth()));
    for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(sameRecord(before[i], after[i])) << "record " << i;
    std::set<uint32_t> ids;
    for (const auto& l : after)
        if (l.layerId) {
            EXPECT_TRUE(ids.insert(*l.layerId).second) << "duplicate layer id " << *l.layerId;
        }
    ASSERT_TRUE(after[index].layerId.has_value());
    if (result.targetLayerIndex()) {
        EXPECT_EQ(*result.targetLayerIndex(), int(index));
    }
    if (added == 2) {
        EXPECT_EQ(after[0].name, "Background");
        EXPECT_EQ(after[0].bounds, (Rect{0, 0, int32_t(original.height()), int32_t(original.width())}));
    }
    EXPECT_EQ(result.mergedIsPlaceholder(), original.mergedIsPlaceholder());
    if (original.mergedIsPlaceholder())
        EXPECT_TRUE(storedMerged(result) == storedMerged(original));
    else
        EXPECT_TRUE(storedMerged(result) == expectedMerged(original, layer));
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) out += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
    return out + "\"";
}

int runChecker(const std::filesystem::path& jobs, const std::filesystem::path& log) {
    std::string python = "/usr/bin/python3", script = STAMPWELL_PSD_CHECKER, jobsArg = jobs.string();
    char* argv[] = {python.data(), script.data(), jobsArg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Corpus, AddedLayerReadsBackInOursAndAnIndependentReader) {
    SKIP_WITHOUT_CORPUS();
    auto folder = scratchFolder("added");
    std::ofstream jobs(folder / "jobs.jsonl");
    int outputs = 0;
    for (const auto& path : corpusDocuments()) {
        auto original = Document::open(path);
        if (!original->canHoldLayers()) continue;
        for (const Placement& p : placementsFor(*original)) {
            SCOPED_TRACE(path.filename().string() + " " + p.name);
            auto doc = Document::open(path);
            NewLayer layer = patternLayer(*doc, p.top, p.left, p.bottom, p.right);
            const size_t added = doc->hasLayerRecords() ? 1 : 2;
            doc->addLayer(layer, doc->layers().size());
            auto stem = path.stem().string() + "-" + p.name;
            auto out = folder / (stem + path.extension().string());
            doc->save(out);
            auto result = Document::open(out);
            checkWithOwnReader(*original, *result, layer, added);
            if (independentReaderRefuses(path)) {
                std::cout << "[ own reader only ] " << out.filename() << ": psd-tools cannot open the original\n";
                continue;
            }
            writeFile(folder / (stem + ".layer"), storedChannels(layer, doc->depth()));
            const bool placeholder = original->mergedIsPlaceholder();
            if (!placeholder) writeFile(folder / (stem + ".merged"), expectedMerged(*original, layer));
            jobs << "{\"original\": " << jsonString(path.string()) << ", \"output\": " << jsonString(out.string())
                 << ", \"top\": " << p.top << ", \"left\": " << p.left << ", \"bottom\": " << p.bottom
                 << ", \"right\": " << p.right << ", \"index\": " << result->layers().size() - 1
                 << ", \"added\": " << added << ", \"expected_layer\": "
                 << jsonString((folder / (stem + ".layer")).string()) << ", \"expected_merged\": "
                 << (placeholder ? "null" : jsonString((folder / (stem + ".merged")).string())) << "}\n";
            ++outputs;
        }
    }
    jobs.close();
    ASSERT_GT(outputs, 90);
    int status = runChecker(folder / "jobs.jsonl", folder / "psd-tools.log");
    std::string log;
    {
        auto bytes = readFile(folder / "psd-tools.log");
        log.assign(bytes.begin(), bytes.end());
    }
    std::cout << log;
    EXPECT_EQ(status, 0) << "psd-tools found problems (log above)";
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace stampwell::psd::testing
