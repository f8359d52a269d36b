#pragma once

#include <cstdint>
#include <vector>

#include "editor/psd/types.h"

namespace stampwell::psd {

// encodeLayerChannel, remembering its last results for the whole process: a run adds the same
// watermark to document after document of one depth and compression, from several threads, and
// each would otherwise encode it again. A result is reused only for samples equal byte for byte;
// only channels of modest size are kept, so the memory it holds stays small.
std::vector<uint8_t> encodeLayerChannelOnce(const std::vector<uint8_t>& samples, uint64_t width, uint64_t height,
                                            int depth, bool psb, Compression compression);

}  // namespace stampwell::psd
