#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stampwell::psd {

// Inflates a zlib stream into exactly outLength bytes; false when the stream is damaged, ends
// early or holds more than that.
bool inflateExact(const uint8_t* in, size_t inLength, uint8_t* out, size_t outLength);
std::vector<uint8_t> deflateBytes(const uint8_t* in, size_t length);

// The delta filter of "ZIP with prediction", on big-endian rows as stored.
void undoPrediction(uint8_t* data, size_t width, size_t height, int depth);
void applyPrediction(uint8_t* data, size_t width, size_t height, int depth);

// What a deflate stream of this size can possibly expand to, so a small stream claiming a huge
// image is refused before the image is allocated.
inline uint64_t deflateExpansionBound(uint64_t compressed) { return compressed * 1032 + 1024; }

}  // namespace stampwell::psd
