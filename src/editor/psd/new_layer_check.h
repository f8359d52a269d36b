#pragma once

#include "editor/psd/document_data.h"

namespace stampwell::psd {

// Refuses a layer the document cannot take: a mode without layers, channels that do not match the
// mode, the depth or the bounds, a position outside the record list.
void checkNewLayer(const DocumentData& d, const NewLayer& layer, size_t insertIndex);

}  // namespace stampwell::psd
