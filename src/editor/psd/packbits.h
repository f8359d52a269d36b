#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stampwell::psd {

// Decodes one PackBits row; true only when the input fills the row exactly and is used up.
bool unpackBitsRow(const uint8_t* in, size_t inLength, uint8_t* out, size_t outLength);
// Appends the PackBits encoding of one row.
void packBitsRow(const uint8_t* row, size_t length, std::vector<uint8_t>& out);
// The longest encoding packBitsRow can produce for a row of this length.
inline size_t packBitsWorstCase(size_t length) { return length + (length + 127) / 128; }

}  // namespace stampwell::psd
