#pragma once

// Colour modes as PSD headers number them, and what each can hold.

#include "editor/psd/types.h"

namespace stampwell::editor {

// The codec's numbering, as PSD headers store it.
using ColorMode = psd::ColorMode;

// Colour channels of one pixel, transparency not counted.
inline int colourChannelCount(ColorMode mode) {
    switch (mode) {
    case ColorMode::Rgb:
    case ColorMode::Lab: return 3;
    case ColorMode::Cmyk: return 4;
    default: return 1;
    }
}

// Indexed, Bitmap and Multichannel documents have no layers at all.
inline bool canHoldLayers(ColorMode mode) {
    return mode == ColorMode::Rgb || mode == ColorMode::Grayscale || mode == ColorMode::Cmyk ||
           mode == ColorMode::Lab || mode == ColorMode::Duotone;
}

const char* colorModeName(ColorMode mode);

}  // namespace stampwell::editor
