#pragma once

#include "editor/psd/document_data.h"
#include "editor/psd/output_sink.h"

namespace stampwell::psd {

// Writes the image data section with the new layer composited over it. Rows the layer does not
// cover are copied as stored (compressed bytes and row counts included).
void writeMergedImage(const DocumentData& d, const NewLayer& layer, OutputSink& out);

// The stored end of each channel's RLE rows.
std::vector<uint64_t> rleChannelEnds(const DocumentData& d);

}  // namespace stampwell::psd
