#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "editor/psd/document.h"

namespace stampwell::psd::testing {

// The shared corpus folder, or empty when it is absent (corpus tests then skip, saying so).
std::filesystem::path corpusFolder();
std::vector<std::filesystem::path> corpusDocuments();
std::vector<uint8_t> readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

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

}  // namespace stampwell::psd::testing
