#pragma once

#include <optional>
#include <vector>

#include "editor/psd/document_data.h"
#include "editor/psd/output_sink.h"

namespace stampwell::psd {

// What the new records change in the resources that follow the layer list.
struct ResourceEdit {
    size_t insertAt = 0;  // record index of the first new record
    size_t addedRecords = 0;
    uint32_t newestLayerId = 0;                     // the id of the top new record
    std::optional<std::vector<uint8_t>> thumbnail;  // new thumbnail data, when it could be rebuilt
};

// The image resources section (length field included), changed blocks rebuilt in place.
std::vector<Piece> resourcePieces(const DocumentData& d, const ResourceEdit& edit);

// The largest layer id in use, counting the document's id seed.
uint32_t largestLayerId(const DocumentData& d);

}  // namespace stampwell::psd
