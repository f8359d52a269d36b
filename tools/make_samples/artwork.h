#pragma once

// Small deterministic drawing on RGBA pictures: fills, soft discs, bands and block lettering. Enough
// for recognisable sample artwork without any font or image file.

#include "editor/raster.h"

#include <string>

namespace stampwell::samples {

using editor::RgbaImage;

struct Colour {
    float r, g, b, a = 1.0f;
};

Colour mix(const Colour& from, const Colour& to, float t);

// Paints `colour` over the picture where `coverage` (0..1) says, blending normally.
void paint(RgbaImage& image, int x, int y, const Colour& colour, float coverage = 1.0f);

void fillRows(RgbaImage& image, const Colour& top, const Colour& bottom);  // vertical gradient
void fillRect(RgbaImage& image, int left, int top, int width, int height, const Colour& colour);
void fillDisc(RgbaImage& image, float cx, float cy, float radius, const Colour& colour, float softness = 1.5f);
void fillRoundedRect(RgbaImage& image, int left, int top, int width, int height, float radius, const Colour& colour);
// Rolling hills: below a sine-shaped horizon at `baseline` with the given amplitude and period.
void fillHills(RgbaImage& image, float baseline, float amplitude, float period, float phase, const Colour& colour);
// Capital letters (and space) in a 5x7 block face, each block `scale` pixels.
void drawText(RgbaImage& image, const std::string& text, int left, int top, int scale, const Colour& colour);
int textWidth(const std::string& text, int scale);

}  // namespace stampwell::samples
