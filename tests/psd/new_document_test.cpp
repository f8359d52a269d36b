// Whole new documents written from pixels in memory: read back by our reader and by psd-tools, with
// the record count's sign, the records, their pixels, the merged image, the selected record and
// the section lengths checked, for each depth, a CMYK and a gray document, and a PSB.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <sstream>

#include "corpus.h"
#include "editor/psd/new_document.h"

namespace stampwell::psd::testing {
namespace {

struct Case {
    const char* name;
    ColorMode mode;
    uint16_t depth;
    bool psb;
};

// Canvas for every case; the layer spanning left 20 to right 45 reaches past this 37-pixel width.
constexpr uint32_t kWidth = 37, kHeight = 23;

// RGB has 3 colour channels, CMYK 4, and every other mode 1.
int colourCount(ColorMode mode) { return mode == ColorMode::Rgb ? 3 : mode == ColorMode::Cmyk ? 4 : 1; }

// Native samples of a plane of w*h, varied by plane and position (floats stay in 0..1).
std::vector<uint8_t> plane(uint32_t w, uint32_t h, int depth, int seed) {
    // depth / 8 bytes per sample: 1, 2 or 4.
    std::vector<uint8_t> out(size_t(w) * h * size_t(depth / 8));
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        // For example, i = 2 with seed 1 gives (14 + 53) % 256 = 67, so v = 67/255. At 16 bits
        // this is scaled by 65535 and copied in machine byte order.
        const double v = double((i * 7 + size_t(seed) * 53) % 256) / 255.0;
        if (depth == 8) out[i] = uint8_t(v * 255);
        if (depth == 16) {
            const uint16_t s = uint16_t(v * 65535);
            std::memcpy(&out[i * 2], &s, 2);
        }
        if (depth == 32) {
            const float f = float(v);
            std::memcpy(&out[i * 4], &f, 4);
        }
    }
    return out;
}

// The pixels a document is written from: kept here, since the writer only refers to them.
struct Pixels {
    // push_back on a deque leaves earlier elements in place, so the stored pointers stay valid.
    std::deque<std::vector<uint8_t>> planes;  // grows without moving what the writer points at
    std::vector<PlaneRef> add(uint32_t w, uint32_t h, int depth, int colours, int seed) {
        std::vector<PlaneRef> refs;
        // Ids run from -1 (transparency) to colours - 1, with seed + id giving each channel
        // different samples.
        for (int id = -1; id < colours; ++id) {
            planes.push_back(plane(w, h, depth, seed + id));
            // The ref points into the deque, so Pixels must outlive every use of the document
            // built from it.
            refs.push_back({int16_t(id), &planes.back()});
        }
        return refs;
    }
};

// Bottom to top: a full-canvas layer, then a group holding a half-transparent, partly outside layer
// with a non-ASCII name and a hidden one.
NewDocument documentFor(const Case& c, Pixels& pixels) {
    NewDocument doc;
    doc.width = kWidth;
    doc.height = kHeight;
    doc.depth = c.depth;
    doc.mode = c.mode;
    doc.psb = c.psb;
    doc.resolutionPpi = 150;
    doc.iccProfile = {1, 2, 3, 4, 5};
    const int colours = colourCount(c.mode);
    auto record = [&](LayerKind kind, std::string name, Rect bounds, int seed) {
        NewRecord r;
        r.kind = kind;
        r.name = std::move(name);
        r.bounds = bounds;
        // Group records get no planes, only one ref per channel with its id set below.
        r.channels = kind == LayerKind::Pixel
                         ? pixels.add(uint32_t(bounds.width()), uint32_t(bounds.height()), c.depth, colours, seed)
                         : std::vector<PlaneRef>(size_t(colours) + 1);
        for (int id = -1; kind != LayerKind::Pixel && id < colours; ++id) r.channels[size_t(id + 1)].id = int16_t(id);
        return r;
    };
    doc.records.push_back(record(LayerKind::Pixel, "Paper", {0, 0, int32_t(kHeight), int32_t(kWidth)}, 1));
    // The divider closing the group comes before its members, since records go bottom to top.
    doc.records.push_back(record(LayerKind::GroupEnd, "", {}, 0));
    // Bounds top -3 and right 45 place this layer partly above and to the right of the canvas.
    NewRecord inside = record(LayerKind::Pixel, "Wasserzeichen \xC3\xBC", {-3, 20, 12, 45}, 7);
    inside.opacity = 128;
    inside.fillOpacity = 200;
    doc.records.push_back(std::move(inside));
    NewRecord hidden = record(LayerKind::Pixel, "Hidden", {5, 5, 9, 9}, 11);
    hidden.visible = false;
    doc.records.push_back(std::move(hidden));
    // The group's opening record comes after its members, on top.
    doc.records.push_back(record(LayerKind::GroupOpen, "Group", {}, 0));
    // Record 2 is the half-transparent layer; both readers expect it as the selected one.
    doc.selectedRecord = 2;
    std::vector<PlaneRef> merged = pixels.add(kWidth, kHeight, c.depth, colours, 20);
    // add() returns transparency first, so the colour planes are taken from index 1 on and
    // transparency is appended last.
    doc.merged.assign(merged.begin() + 1, merged.end());  // colour channels first, then transparency
    doc.merged.push_back(merged.front());
    return doc;
}

void checkWithOurReader(const NewDocument& written, const Document& doc) {
    // The message notes that transparency in the merged image is carried by the sign of the record
    // count.
    EXPECT_TRUE(doc.mergedHasTransparency()) << "sign of the record count";
    EXPECT_EQ(doc.targetLayerIndex(), std::optional<int>(2));
    EXPECT_EQ(doc.resolutionPpi(), 150.0);
    EXPECT_EQ(doc.iccProfile(), written.iccProfile);
    ASSERT_EQ(doc.layers().size(), written.records.size());
    for (size_t i = 0; i < written.records.size(); ++i) {
        const NewRecord& w = written.records[i];
        const LayerInfo& r = doc.layers()[i];
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_EQ(r.kind, w.kind);
        // Dividers have only their kind checked.
        if (w.kind == LayerKind::GroupEnd) continue;
        EXPECT_EQ(r.name, w.name);
        EXPECT_EQ(r.opacity, w.opacity);
        EXPECT_EQ(r.fillOpacity, w.fillOpacity);
        EXPECT_EQ(r.visible, w.visible);
        if (w.kind != LayerKind::Pixel) continue;
        EXPECT_EQ(r.bounds, w.bounds);
        Planar decoded = doc.decodeLayerChannels(i);
        for (const PlaneRef& p : w.channels)
            EXPECT_TRUE(decoded.find(p.id)->samples == *p.samples) << "channel " << p.id;
    }
    Planar merged = doc.decodeMergedRows(0, doc.height());
    ASSERT_EQ(merged.channels.size(), written.merged.size());
    for (size_t k = 0; k < merged.channels.size(); ++k)
        EXPECT_TRUE(merged.channels[k].samples == *written.merged[k].samples) << "merged channel " << k;
    checkSectionsMeetTheFileEnd(doc);
}

// Writes one JSON object for the psd-tools script. Each record gets its name, bounds, opacity,
// visibility and divider flag, plus the path of a file holding its expected stored channels (null
// for group records). The merged image's expected bytes are written to a file as well.
std::string expectationFor(const NewDocument& written, const std::filesystem::path& folder, const std::string& stem) {
    std::ostringstream json;
    json << "{\"kind\": \"new\", \"selected\": 2, \"records\": [";
    for (size_t i = 0; i < written.records.size(); ++i) {
        const NewRecord& r = written.records[i];
        std::string expected = "null";
        if (r.kind == LayerKind::Pixel) {
            NewLayer layer;
            for (const PlaneRef& p : r.channels) layer.channels.push_back({p.id, 0, 0, *p.samples});
            const auto path = folder / (stem + "-" + std::to_string(i) + ".layer");
            writeFile(path, storedChannels(layer, written.depth));
            expected = "\"" + path.string() + "\"";
        }
        json << (i ? ", " : "") << "{\"name\": \"" << r.name << "\", \"bounds\": [" << r.bounds.top << ", "
             << r.bounds.left << ", " << r.bounds.bottom << ", " << r.bounds.right
             << "], \"opacity\": " << int(r.opacity) << ", \"visible\": " << (r.visible ? "true" : "false")
             << ", \"divider\": " << (r.kind == LayerKind::GroupEnd ? "true" : "false")
             << ", \"expected\": " << expected << "}";
    }
    NewLayer merged;
    for (size_t k = 0; k < written.merged.size(); ++k)
        merged.channels.push_back({int16_t(k), 0, 0, *written.merged[k].samples});
    std::vector<uint8_t> stored;
    // Each merged channel is passed alone through storedChannels to get its big-endian bytes, and
    // the results are joined in channel order.
    for (const auto& c : merged.channels) {
        NewLayer one;
        one.channels.push_back({-1, 0, 0, c.samples});
        std::vector<uint8_t> bytes = storedChannels(one, written.depth);
        stored.insert(stored.end(), bytes.begin(), bytes.end());
    }
    const auto mergedPath = folder / (stem + ".merged");
    writeFile(mergedPath, stored);
    json << "], \"expected_merged\": \"" << mergedPath.string() << "\"}";
    return json.str();
}

TEST(NewDocument, WrittenDocumentsReadBackInOursAndAnIndependentReader) {
    // One case per depth, with grayscale and CMYK covered, and one written as PSB.
    const Case cases[] = {
        {"rgb8", ColorMode::Rgb, 8, false},
        {"gray16", ColorMode::Grayscale, 16, false},
        {"rgb32", ColorMode::Rgb, 32, false},
        {"cmyk8-psb", ColorMode::Cmyk, 8, true},
    };
    auto folder = scratchFolder("new-documents");
    IndependentCheck checker(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Pixels per case; it must live until the checks below have read its planes
        // through the refs.
        Pixels pixels;
        const NewDocument written = documentFor(c, pixels);
        std::ostringstream bytes;
        // Written to memory first, then to a file, so both readers open the same bytes.
        writeNewDocument(bytes, written);
        const std::string s = bytes.str();
        const auto path = folder / (std::string(c.name) + (c.psb ? ".psb" : ".psd"));
        writeFile(path, std::vector<uint8_t>(s.begin(), s.end()));
        checkWithOurReader(written, *Document::open(path));
        checker.addNewDocument(path, expectationFor(written, folder, c.name));
    }
    checker.run();
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
}

TEST(NewDocument, SizesBeyondTheFormatAreRefused) {
    Pixels pixels;
    NewDocument doc = documentFor({"rgb8", ColorMode::Rgb, 8, false}, pixels);
    doc.width = 30001;  // beyond PSD; the merged planes no longer match either
    std::ostringstream out;
    EXPECT_THROW(writeNewDocument(out, doc), Error);
    doc.width = kWidth;
    const std::vector<uint8_t> small(16);
    // The last merged plane is transparency; 16 bytes cannot match a 37x23 canvas.
    doc.merged.back() = {-1, &small};  // a plane of another size
    EXPECT_THROW(writeNewDocument(out, doc), Error);
}

}  // namespace
}  // namespace stampwell::psd::testing
