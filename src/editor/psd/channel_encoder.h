#pragma once

#include <cstdint>
#include <vector>

namespace stampwell::psd {

// Encodes one layer channel (native samples) as stored in the file: compression code + payload.
// 8-bit channels become RLE (raw when that is smaller), deeper ones ZIP with prediction, which
// is what Photoshop writes itself.
std::vector<uint8_t> encodeLayerChannel(const std::vector<uint8_t>& samples, uint64_t width,
                                        uint64_t height, int depth, bool psb);

// RLE for any depth, from big-endian stored rows; empty when a row overflows a PSD row count.
std::vector<uint8_t> encodeRleChannel(const uint8_t* storedRows, uint64_t width, uint64_t height,
                                      int depth, bool psb);

}  // namespace stampwell::psd
