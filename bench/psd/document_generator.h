#pragma once

#include <cstdint>
#include <filesystem>

namespace stampwell::psd::bench {

struct GeneratedDocument {
    bool psb = false;
    int depth = 8;  // 8 or 16
    uint32_t width = 0;
    uint32_t height = 0;
    int layers = 8;
    int noisyThirds = 2;  // of each row's 64-byte stretches, how many in three are noise
};

// Writes an RGB document whose layers are full-canvas noise with transparency: 8-bit layers RLE in
// the layer info, 16-bit ones raw inside an Lr16 block (as Photoshop lays them out); the merged
// image RLE (8-bit) or raw (16-bit).
void generateDocument(const GeneratedDocument& spec, const std::filesystem::path& path);

}  // namespace stampwell::psd::bench
