/*
 * Provides the PSD tests' shared helpers. They find the corpus, read and write whole files, and
 * save a Document through a file descriptor. They build a deterministic pattern layer and compute
 * the bytes a correct result must store: the layer's channels and the merged image with the layer
 * composited over it. checkWithOwnReader reopens a result and compares its records, resources,
 * untouched merged rows and section ends with those expectations. IndependentCheck queues the same
 * expectations as JSON lines; run() must come last, because it closes the job file and hands it to
 * an external Python checker.
 */
#include "corpus.h"

#include "editor/psd/big_endian.h"
#include "editor/psd/resource_ids.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

#include <gtest/gtest.h>

// Passed to posix_spawn, so the checker inherits the test process's environment.
extern char** environ;

namespace stampwell::psd::testing {

// An empty path means the corpus is absent; callers use that to skip corpus tests.
std::filesystem::path corpusFolder() {
    std::filesystem::path folder = std::filesystem::path(STAMPWELL_CORPUS_DIR) / "psd";
    return std::filesystem::is_directory(folder) ? folder : std::filesystem::path();
}

std::vector<std::filesystem::path> corpusDocuments() {
    std::vector<std::filesystem::path> out;
    if (corpusFolder().empty()) return out;
    for (const auto& e : std::filesystem::directory_iterator(corpusFolder())) {
        auto ext = e.path().extension();
        if (ext == ".psd" || ext == ".psb") out.push_back(e.path());
    }
    // Directory iteration order is unspecified, so sorting keeps the test order stable.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file. If the file cannot be opened, the iterator starts at end and the
    // result is empty.
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// O_TRUNC replaces any earlier output. The descriptor is closed both when writeTo returns and when
// it throws; the original exception is rethrown after closing.
void saveDocument(const Document& doc, const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The error carries errno and the path, so a failed open names the file.
    if (fd < 0) throw std::system_error(errno, std::generic_category(), path.string());
    try {
        doc.writeTo(fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

// Removes and recreates the folder, so each caller starts with it empty.
std::filesystem::path scratchFolder(const std::string& name) {
    auto folder = std::filesystem::path(STAMPWELL_SCRATCH_DIR) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

namespace {

// RGB and Lab have three colour channels, CMYK four, and every other mode one.
int colourCount(ColorMode mode) {
    return mode == ColorMode::Rgb || mode == ColorMode::Lab ? 3 : mode == ColorMode::Cmyk ? 4 : 1;
}

// Pattern value in 0..1 for a channel at a pixel.
double patternValue(int channel, uint32_t x, uint32_t y, uint32_t w) {
    // Transparency (channel -1) is a left-to-right ramp from 0 to 1; a one-pixel-wide layer is
    // fully opaque.
    if (channel < 0) return w > 1 ? double(x) / (w - 1) : 1.0;
    // For channel 0 at x=1, y=2 this gives (37 + 22) % 256 = 59, so 59/255.
    return double((x * 37 + y * 11 + uint32_t(channel) * 80) % 256) / 255.0;
}

// Writes in native byte order, as decoded planes hold them. Values 0..1 are scaled to 0..255 or
// 0..65535 and rounded; 32-bit stores the float itself.
void putSample(std::vector<uint8_t>& plane, size_t index, int depth, double v) {
    if (depth == 8) plane[index] = uint8_t(std::lround(v * 255));
    if (depth == 16) {
        uint16_t s = uint16_t(std::lround(v * 65535));
        std::memcpy(&plane[index * 2], &s, 2);
    }
    if (depth == 32) {
        float f = float(v);
        std::memcpy(&plane[index * 4], &f, 4);
    }
}

// Reads one big-endian sample. Any depth other than 8 or 16 is read as a 32-bit float.
double getStored(const uint8_t* p, int depth) {
    if (depth == 8) return p[0];
    if (depth == 16) return p[0] << 8 | p[1];
    uint32_t bits = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

double getNative(const std::vector<uint8_t>& plane, size_t index, int depth) {
    if (depth == 8) return plane[index];
    if (depth == 16) {
        uint16_t s;
        std::memcpy(&s, &plane[index * 2], 2);
        return s;
    }
    float f;
    std::memcpy(&f, &plane[index * 4], 4);
    return f;
}

// Writes one sample big-endian, as the file stores it. Integer depths take the integral part of v,
// which expectedMerged has already rounded.
void putStored(uint8_t* p, int depth, double v) {
    if (depth == 8) p[0] = uint8_t(v);
    if (depth == 16) {
        p[0] = uint8_t(uint32_t(v) >> 8);
        p[1] = uint8_t(uint32_t(v));
    }
    if (depth == 32) {
        float f = float(v);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        for (int i = 0; i < 4; ++i) p[i] = uint8_t(bits >> (24 - 8 * i));
    }
}

}  // namespace

// Builds one plane per channel: id -1 first, then colour ids 0..colourCount-1, each w×h samples at
// the document's depth. Bounds must not be inverted, since a negative width or height would wrap
// to a huge uint32 size.
NewLayer patternLayer(const Document& doc, int32_t top, int32_t left, int32_t bottom, int32_t right) {
    NewLayer layer;
    layer.name = "Watermark";
    layer.top = top;
    layer.left = left;
    layer.bottom = bottom;
    layer.right = right;
    const uint32_t w = uint32_t(right - left), h = uint32_t(bottom - top);
    const int bytes = doc.depth() / 8;
    // ch starts at -1 so the transparency plane is built, and comes first in channels.
    for (int ch = -1; ch < colourCount(doc.colorMode()); ++ch) {
        ChannelPlane plane{int16_t(ch), w, h, std::vector<uint8_t>(size_t(w) * h * bytes)};
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                putSample(plane.samples, size_t(y) * w + x, doc.depth(), patternValue(ch, x, y, w));
        layer.channels.push_back(std::move(plane));
    }
    return layer;
}

// Concatenates the planes in id order -1, 0, 1, …, up to id channels.size()-2. Each sample's bytes
// are reversed, turning a little-endian host's native order into the file's big-endian order. A
// 16-bit 0x1234 held as 34 12 comes out as 12 34.
std::vector<uint8_t> storedChannels(const NewLayer& layer, int depth) {
    std::vector<uint8_t> out;
    const int bytes = depth / 8;
    for (int id = -1; id < int(layer.channels.size()) - 1; ++id)
        for (const auto& c : layer.channels)
            if (c.id == id)
                for (size_t i = 0; i < c.samples.size(); i += bytes)
                    for (int b = bytes - 1; b >= 0; --b) out.push_back(c.samples[i + size_t(b)]);
    return out;
}

// Composites the layer over the decoded merged image as d + a·(target − d), where a is the layer's
// transparency sample scaled to 0..1. Colour channels blend toward the layer's sample and the
// merged transparency channel blends toward full. Other channels, and pixels outside the bounds,
// keep their value. For 8-bit d=100, target=200 and a=51/255=0.2: floor(100 + 20 + 0.5) = 120.
std::vector<uint8_t> expectedMerged(const Document& original, const NewLayer& layer) {
    const int depth = original.depth(), bytes = depth / 8;
    const uint32_t W = original.width(), H = original.height();
    // Full scale per depth: integers use their top value, and float samples use 1.0.
    const double max = depth == 8 ? 255 : depth == 16 ? 65535 : 1.0;
    Planar merged = original.decodeMergedRows(0, H);
    std::vector<uint8_t> out;
    const int colours = colourCount(original.colorMode());
    const uint32_t lw = uint32_t(layer.right - layer.left);
    const ChannelPlane* alpha = nullptr;
    for (const auto& c : layer.channels)
        if (c.id == -1) alpha = &c;
    for (size_t k = 0; k < merged.channels.size(); ++k) {
        const ChannelPlane& plane = merged.channels[k];
        std::vector<uint8_t> stored(size_t(W) * H * bytes);
        const ChannelPlane* colour = nullptr;
        for (const auto& c : layer.channels)
            if (c.id == int(k) && int(k) < colours) colour = &c;
        const bool isAlpha = plane.id == -1;
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < W; ++x) {
                size_t i = size_t(y) * W + x;
                double d = getNative(plane.samples, i, depth);
                bool inside = int64_t(y) >= layer.top && int64_t(y) < layer.bottom && int64_t(x) >= layer.left &&
                              int64_t(x) < layer.right;
                if (inside && (colour || isAlpha)) {
                    size_t li = size_t(y - layer.top) * lw + size_t(x - layer.left);
                    // Requires the layer to have a transparency plane, as patternLayer always
                    // provides.
                    double a = getNative(alpha->samples, li, depth) / max;
                    double target = colour ? getNative(colour->samples, li, depth) : max;
                    if (depth == 32)  // the document's own sample precision
                        d = float(d) + float(a) * (float(target) - float(d));
                    else
                        d = std::floor(d + a * (target - d) + 0.5);
                }
                putStored(&stored[i * bytes], depth, d);
            }
        // Channels are appended one after another in merged order, each already big-endian,
        // matching storedMerged.
        out.insert(out.end(), stored.begin(), stored.end());
    }
    (void)getStored;
    return out;
}

namespace {

// Channel lengths are compared too, so records the add did not touch must keep their stored
// channel sizes as well as their fields.
bool sameRecord(const LayerInfo& a, const LayerInfo& b) {
    if (a.channels.size() != b.channels.size()) return false;
    for (size_t i = 0; i < a.channels.size(); ++i)
        if (a.channels[i].id != b.channels[i].id || a.channels[i].length != b.channels[i].length) return false;
    return a.name == b.name && a.bounds == b.bounds && a.blendMode == b.blendMode && a.opacity == b.opacity &&
           a.flags == b.flags && a.kind == b.kind && a.layerId == b.layerId && a.clipped == b.clipped;
}

// Applies storedChannels' byte reversal to the whole merged image, so the result can be compared
// with expectedMerged.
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
std::map<uint16_t, std::vector<uint8_t>> resourcesOf(const std::filesystem::path& path) {
    std::vector<uint8_t> b = readFile(path);
    std::map<uint16_t, std::vector<uint8_t>> out;
    // The header is 26 bytes, then a 4-byte colour-mode data length at 26, so the resource
    // section's length sits at 30 plus that length.
    uint64_t p = 30 + loadU32(&b[26]);
    const uint64_t end = p + 4 + loadU32(&b[p]);
    p += 4;
    // Twelve bytes is the smallest entry: signature, id, a two-byte empty name, and size. A
    // repeated id keeps its last entry.
    while (p + 12 <= end) {
        uint16_t id = loadU16(&b[p + 4]);
        uint64_t name = b[p + 6];
        // Skips signature and id, then the Pascal name padded to even length. An empty name takes
        // 6+0+1+1 = 8 bytes before the size; a 3-byte name takes 6+3+1+0 = 10.
        p += 6 + name + 1 + ((name + 1) & 1);
        uint32_t size = loadU32(&b[p]);
        out[id].assign(b.begin() + std::ptrdiff_t(p + 4), b.begin() + std::ptrdiff_t(p + 4 + size));
        // Resource data is padded to even length as well.
        p += 4 + size + (size & 1);
    }
    return out;
}

// The resources that follow the record list: one entry per record where they matched before,
// the id seed covering every id, the selection on the new layer, and a thumbnail that still
// decodes at its old size.
void checkLayerResources(const Document& original, const Document& result, size_t index, size_t added) {
    auto before = resourcesOf(original.path());
    auto after = resourcesOf(result.path());
    const size_t records = result.layers().size();
    // Checked only when the old resource held one two-byte group entry per record. Then it must
    // still do so, with a zero entry for the new layer.
    if (before.count(resource_id::LayerGroups) &&
        before[resource_id::LayerGroups].size() == original.layers().size() * 2) {
        EXPECT_EQ(after[resource_id::LayerGroups].size(), records * 2);
        EXPECT_EQ(after[resource_id::LayerGroups][index * 2] | after[resource_id::LayerGroups][index * 2 + 1], 0);
    }
    if (before.count(resource_id::LayerGroupsEnabled) &&
        before[resource_id::LayerGroupsEnabled].size() == original.layers().size()) {
        EXPECT_EQ(after[resource_id::LayerGroupsEnabled].size(), records);
        EXPECT_EQ(after[resource_id::LayerGroupsEnabled][index], 1);
    }
    // The seed must be at least every layer id and equal the new layer's id.
    if (before.count(resource_id::LayerIdSeed)) {
        uint32_t seed = loadU32(after[resource_id::LayerIdSeed].data());
        for (const auto& l : result.layers())
            if (l.layerId) {
                EXPECT_LE(*l.layerId, seed);
            }
        EXPECT_EQ(seed, *result.layers()[index].layerId);
    }
    if (before.count(resource_id::Thumbnail)) {
        // The thumbnail keeps a 28-byte header with the old width at 4 and height at 8. The 4-byte
        // value at 20 must equal the bytes that follow the header, and those bytes must begin with
        // a JPEG start-of-image marker (FF D8).
        ASSERT_GE(after[resource_id::Thumbnail].size(), 28u);
        EXPECT_EQ(loadU32(&after[resource_id::Thumbnail][4]),
                  loadU32(&before[resource_id::Thumbnail][4]));  // width kept
        EXPECT_EQ(loadU32(&after[resource_id::Thumbnail][8]),
                  loadU32(&before[resource_id::Thumbnail][8]));  // height kept
        EXPECT_EQ(loadU32(&after[resource_id::Thumbnail][20]), after[resource_id::Thumbnail].size() - 28);
        EXPECT_EQ(after[resource_id::Thumbnail][28], 0xFF);
        EXPECT_EQ(after[resource_id::Thumbnail][29], 0xD8);
    }
    (void)added;
}

// The stored rows of the merged image: where each one's bytes are, per channel, top to bottom.
struct StoredRows {
    // Stays -1 until read. rows is filled only for raw (0) and RLE (1).
    int compression = -1;
    std::vector<uint8_t> file;
    std::vector<std::pair<uint64_t, uint64_t>> rows;  // offset, length
};

StoredRows storedRows(const Document& doc) {
    StoredRows out;
    out.file = readFile(doc.path());
    const auto& b = out.file;
    uint64_t p = 26;
    p += 4 + loadU32(&b[p]);
    p += 4 + loadU32(&b[p]);
    // Skips colour-mode data, the resources, and the layer and mask section, whose length field is
    // 8 bytes in PSB and 4 in PSD. The merged image's two-byte compression code follows.
    p += doc.isPsb() ? 8 + loadU64(&b[p]) : 4 + loadU32(&b[p]);
    out.compression = loadU16(&b[p]);
    const uint64_t rows = uint64_t(doc.channelCount()) * doc.height();
    const uint64_t rowBytes = uint64_t(doc.width()) * (doc.depth() / 8);
    if (out.compression == 0)
        for (uint64_t r = 0; r < rows; ++r) out.rows.push_back({p + 2 + r * rowBytes, rowBytes});
    if (out.compression == 1) {
        const uint64_t width = doc.isPsb() ? 4 : 2;
        // RLE rows start after a table with one byte count per row (2 bytes each, 4 in PSB). Three
        // channels of four rows in a PSD give 12 × 2 = 24 bytes, so the first row begins at p + 2
        // + 24.
        uint64_t at = p + 2 + rows * width;
        for (uint64_t r = 0; r < rows; ++r) {
            uint64_t n = width == 4 ? loadU32(&b[p + 2 + r * 4]) : loadU16(&b[p + 2 + r * 2]);
            out.rows.push_back({at, n});
            at += n;
        }
    }
    return out;
}

// Rows the layer does not cover keep their stored bytes (compressed ones too), in every channel.
void checkUncoveredRowsKeepTheirBytes(const Document& original, const Document& result, const NewLayer& layer) {
    StoredRows before = storedRows(original), after = storedRows(result);
    ASSERT_EQ(before.compression, after.compression);
    ASSERT_EQ(before.rows.size(), after.rows.size());
    for (size_t r = 0; r < before.rows.size(); ++r) {
        // Rows are stored channel by channel, so the row index modulo the height is y.
        const int64_t y = int64_t(r % original.height());
        if (y >= layer.top && y < layer.bottom) continue;
        auto [from, n] = before.rows[r];
        auto [to, m] = after.rows[r];
        ASSERT_EQ(n, m) << "row " << r;
        ASSERT_TRUE(std::equal(before.file.begin() + std::ptrdiff_t(from),
                               before.file.begin() + std::ptrdiff_t(from + n), after.file.begin() + std::ptrdiff_t(to)))
            << "row " << r;
    }
}

}  // namespace

void checkSectionsMeetTheFileEnd(const Document& result) {
    StoredRows stored = storedRows(result);
    // Returns with no check for deflate compressions, since only raw and RLE rows were located.
    if (stored.compression != 0 && stored.compression != 1) return;  // a deflate stream's end is its own
    ASSERT_FALSE(stored.rows.empty());
    const auto [offset, length] = stored.rows.back();
    // The merged image is the last section, so its last row must end exactly at the file's end.
    EXPECT_EQ(offset + length, stored.file.size()) << "section lengths do not add up to the file";
}

// added is the number of records the save added (2 means a Background record at 0 as well). at is
// where the layer was inserted, defaulting to the last record.
void checkWithOwnReader(const Document& original, const Document& result, const NewLayer& layer, size_t added,
                        std::optional<size_t> at) {
    const auto& before = original.layers();
    const auto& after = result.layers();
    ASSERT_EQ(after.size(), before.size() + added);
    const size_t index = at ? *at : after.size() - 1;
    EXPECT_EQ(after[index].name, "Watermark");
    EXPECT_EQ(after[index].bounds, (Rect{layer.top, layer.left, layer.bottom, layer.right}));
    Planar decoded = result.decodeLayerChannels(index);
    NewLayer roundTrip = layer;
    // Replaces each plane with what the reader decoded. Comparing stored bytes then checks the
    // decoded layer equals the one given.
    for (auto& c : roundTrip.channels) c.samples = decoded.find(c.id)->samples;
    EXPECT_TRUE(storedChannels(roundTrip, result.depth()) == storedChannels(layer, result.depth()));
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(sameRecord(before[i], after[i < index ? i : i + 1])) << "record " << i;
    std::set<uint32_t> ids;
    for (const auto& l : after)
        if (l.layerId) {
            // Every present layer id must be unique.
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
    // The sign of the record count says whether the merged image's first extra channel is its
    // transparency; adding records must not change what the merged image holds.
    EXPECT_EQ(result.mergedHasTransparency(), original.mergedHasTransparency()) << "sign of the record count";
    checkSectionsMeetTheFileEnd(result);
    checkLayerResources(original, result, index, added);
    // Only raw and RLE store separate rows, so only they can keep untouched rows byte for byte.
    if (original.mergedCompression() == Compression::Raw || original.mergedCompression() == Compression::Rle)
        checkUncoveredRowsKeepTheirBytes(original, result, layer);
    EXPECT_EQ(result.mergedIsPlaceholder(), original.mergedIsPlaceholder());
    // A placeholder merged image must stay byte-identical, not be recomposited.
    if (original.mergedIsPlaceholder())
        EXPECT_TRUE(storedMerged(result) == storedMerged(original));
    else
        EXPECT_TRUE(storedMerged(result) == expectedMerged(original, layer));
}

namespace {

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    // Escapes only quotes and backslashes, each with a backslash; every other character passes
    // through unchanged.
    for (char c : s) out += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
    return out + "\"";
}

int runChecker(const std::filesystem::path& jobs, const std::filesystem::path& log) {
    std::string python = "/usr/bin/python3", script = STAMPWELL_PSD_CHECKER, jobsArg = jobs.string();
    char* argv[] = {python.data(), script.data(), jobsArg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opens the log as stdout first, then makes stderr a copy of it, so both streams end up in the
    // log.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // Returns the child's exit code, or -1 when it could not start or did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

IndependentCheck::IndependentCheck(std::filesystem::path folder)
    : folder_(std::move(folder)), jobs_(folder_ / "jobs.jsonl") {}

// Writes the expected layer bytes to <stem>.layer and, unless the merged image is a placeholder,
// the expected merged bytes to <stem>.merged. It then appends one JSON job line. Two outputs with
// the same stem would overwrite each other's expectations.
void IndependentCheck::add(const Document& original, const std::filesystem::path& output, const NewLayer& layer,
                           size_t index, size_t added) {
    const std::string stem = output.stem().string();
    writeFile(folder_ / (stem + ".layer"), storedChannels(layer, original.depth()));
    const bool placeholder = original.mergedIsPlaceholder();
    if (!placeholder) writeFile(folder_ / (stem + ".merged"), expectedMerged(original, layer));
    jobs_ << "{\"original\": " << jsonString(original.path().string())
          << ", \"output\": " << jsonString(output.string()) << ", \"top\": " << layer.top
          << ", \"left\": " << layer.left << ", \"bottom\": " << layer.bottom << ", \"right\": " << layer.right
          << ", \"index\": " << index << ", \"added\": " << added
          << ", \"expected_layer\": " << jsonString((folder_ / (stem + ".layer")).string())
          << ", \"expected_merged\": " << (placeholder ? "null" : jsonString((folder_ / (stem + ".merged")).string()))
          << "}\n";
}

void IndependentCheck::addNewDocument(const std::filesystem::path& output, const std::string& expectation) {
    // expectation must be a JSON object ending in '}': that brace is dropped and the output field
    // is added. {"mode": 3} becomes {"mode": 3, "output": "…"}.
    jobs_ << expectation.substr(0, expectation.size() - 1) << ", \"output\": " << jsonString(output.string()) << "}\n";
}

void IndependentCheck::run() {
    // Closing flushes every buffered job line before the checker reads the file.
    jobs_.close();
    int status = runChecker(folder_ / "jobs.jsonl", folder_ / "psd-tools.log");
    auto bytes = readFile(folder_ / "psd-tools.log");
    std::cout << std::string(bytes.begin(), bytes.end());
    // A non-zero exit or a failed start (-1) fails the test.
    EXPECT_EQ(status, 0) << "psd-tools found problems (log above)";
}

}  // namespace stampwell::psd::testing
