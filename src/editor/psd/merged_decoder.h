#pragma once

#include <cstdint>
#include <vector>

#include "editor/psd/document_data.h"

namespace stampwell::psd {

// Reads the stored (big-endian, unfiltered) bytes of rows [first, first+count) of one channel of
// the merged image into out (count * rowBytes bytes).
void readMergedRowsStored(const DocumentData& d, uint16_t channel, uint32_t first, uint32_t count, uint8_t* out);

// For RLE: the stored offset and byte count of one row.
struct StoredRow {
    uint64_t offset;
    uint64_t length;
};
StoredRow storedRleRow(const DocumentData& d, uint16_t channel, uint32_t row);

}  // namespace stampwell::psd
