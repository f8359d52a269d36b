#pragma once

#include <cstdint>
#include <vector>

#include "editor/psd/types.h"

namespace stampwell::psd {

// Encodes one layer channel (native samples) as stored in the file: compression code + payload,
// compressed as asked, except that RLE falls back to raw where raw is smaller or a row would
// overflow a PSD row count.
std::vector<uint8_t> encodeLayerChannel(const std::vector<uint8_t>& samples, uint64_t width, uint64_t height, int depth,
                                        bool psb, Compression compression);

// RLE for any depth, from big-endian stored rows; empty when a row overflows a PSD row count.
std::vector<uint8_t> encodeRleChannel(const uint8_t* storedRows, uint64_t width, uint64_t height, int depth, bool psb);

}  // namespace stampwell::psd
