#pragma once

#include <cstdint>

#include "editor/psd/types.h"

namespace stampwell::psd {

// Normal-mode compositing of one stored (big-endian) merged row span under the new layer.
// row points at the merged row's first covered sample; layerColour/layerAlpha at the layer's
// matching native samples. A missing layerColour marks the merged transparency plane, which
// accumulates coverage instead of colour.
void blendStoredRow(uint8_t* row, const uint8_t* layerColour, const uint8_t* layerAlpha, size_t count, int depth);

}  // namespace stampwell::psd
