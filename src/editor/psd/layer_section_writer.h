#pragma once

#include <vector>

#include "editor/psd/document_data.h"
#include "editor/psd/output_sink.h"
#include "editor/psd/record_builder.h"

namespace stampwell::psd {

// The layer and mask section with the given records inserted at position `at` of the record
// list, wherever the document keeps its layers; everything else in the section is copied.
std::vector<Piece> layerSectionPieces(const DocumentData& d, const std::vector<BuiltLayer>& added, size_t at);

}  // namespace stampwell::psd
