#pragma once

// Colour modes as PSD headers number them, and what each can hold.

namespace stampwell::editor {

enum class ColorMode : int {
    Bitmap = 0,
    Grayscale = 1,
    Indexed = 2,
    RGB = 3,
    CMYK = 4,
    Multichannel = 7,
    Duotone = 8,
    Lab = 9,
};

// Colour channels of one pixel, transparency not counted.
inline int colourChannelCount(ColorMode mode) {
    switch (mode) {
    case ColorMode::RGB:
    case ColorMode::Lab: return 3;
    case ColorMode::CMYK: return 4;
    default: return 1;
    }
}

// Indexed, Bitmap and Multichannel documents have no layers at all.
inline bool canHoldLayers(ColorMode mode) {
    return mode == ColorMode::RGB || mode == ColorMode::Grayscale || mode == ColorMode::CMYK ||
           mode == ColorMode::Lab || mode == ColorMode::Duotone;
}

const char* colorModeName(ColorMode mode);

}  // namespace stampwell::editor
