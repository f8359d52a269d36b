#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "corpus_presence.h"
#include "editor/psd/document.h"

namespace stampwell::psd::testing {

// The shared corpus folder, or empty when it is absent (see REQUIRE_CORPUS).
std::filesystem::path corpusFolder();
std::vector<std::filesystem::path> corpusDocuments();
std::vector<uint8_t> readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
// Writes the document (with its added layer) into a new or truncated file at path.
void saveDocument(const Document& doc, const std::filesystem::path& path);

// A fresh folder under the build's temporary area, removed by the caller.
std::filesystem::path scratchFolder(const std::string& name);

// A recognisable layer for a document: colours vary over the area, alpha runs from fully
// transparent on the left column to opaque on the right, so blends at every coverage are tested.
NewLayer patternLayer(const Document& doc, int32_t top, int32_t left, int32_t bottom, int32_t right);

// The layer's channels as stored (big-endian), in the order -1, 0..n-1.
std::vector<uint8_t> storedChannels(const NewLayer& layer, int depth);

// The merged image (all channels, stored big-endian) expected after compositing the layer, worked
// out independently of the codec's own blending code.
std::vector<uint8_t> expectedMerged(const Document& original, const NewLayer& layer);

// Checks a result with our own reader: one (or, for a flat document, two) more records, the new
// one at `at` (default: on top) with its name, bounds and pixels, every other record unchanged,
// unique layer ids, the merged image blended inside the layer only (or kept, for a placeholder).
void checkWithOwnReader(const Document& original, const Document& result, const NewLayer& layer, size_t added,
                        std::optional<size_t> at = std::nullopt);

// Each section's length field leads exactly to the next, and the merged image's rows (raw or RLE)
// end the file.
void checkSectionsMeetTheFileEnd(const Document& result);

// Collects results for psd-tools and runs its check once over all of them (one Python process).
class IndependentCheck {
public:
    explicit IndependentCheck(std::filesystem::path folder);
    void add(const Document& original, const std::filesystem::path& output, const NewLayer& layer, size_t index,
             size_t added);
    // A whole new document, with its expectations as one JSON object (see check_with_psd_tools.py).
    void addNewDocument(const std::filesystem::path& output, const std::string& expectation);
    void run();  // adds a test failure when psd-tools finds a problem; prints its log

private:
    std::filesystem::path folder_;
    std::ofstream jobs_;
};

}  // namespace stampwell::psd::testing
