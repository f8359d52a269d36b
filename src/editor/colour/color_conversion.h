#pragma once

// Between a document's own colour and the clipboard's sRGB.
//
// Choices, since a document rarely says everything:
// - RGB: treated as sRGB unless the document embeds an RGB profile, which Little CMS then honours.
// - Grayscale and Duotone: the gray value is the luminance (Rec. 709 weights on linear light),
//   re-encoded with the sRGB curve; a gray profile's dot gain is not modelled.
// - CMYK: through the document's embedded CMYK profile with Little CMS. Debian ships no CMYK profile,
//   so a document without one uses plain under-colour removal (K = 1 - max(R, G, B)). PSD stores CMYK
//   samples inverted (full value is no ink), and so do Rasters here.
// - Lab: Little CMS's built-in D50 Lab; samples hold L/100 and (a + 128)/255, (b + 128)/255.
// - 32-bit RGB and Grayscale samples are linear light, as 32-bit documents keep them.

#include "editor/colour/color_mode.h"
#include "editor/raster.h"

#include <cstdint>
#include <vector>

namespace stampwell::editor {

struct ColorSpace {
    ColorMode mode = ColorMode::Rgb;
    std::vector<std::uint8_t> iccProfile;  // empty: the defaults above
};

// The raster's colour planes (and its last plane as transparency when hasAlpha) as RGBA.
RgbaImage rasterToRgba(const Raster& raster, const ColorSpace& space, bool hasAlpha);

// RGBA as colour planes in the given mode and depth, followed by one transparency plane.
Raster rgbaToRaster(const RgbaImage& image, const ColorSpace& space, int depth);

float srgbToLinear(float v);
float linearToSrgb(float v);

}  // namespace stampwell::editor
