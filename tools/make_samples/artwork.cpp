/*
 * Draws sample artwork into RgbaImage pictures using one blending routine, paint, that every shape
 * goes through. Each fill works out a coverage for each pixel and passes it with a colour to
 * paint. paint scales the colour's alpha by that coverage, blends it over the pixel in
 * unpremultiplied form and drops pixels outside the picture, so shapes may overhang the edges.
 * Lettering is built from square fillRect blocks read from a fixed 5x7 bitmap table, and textWidth
 * gives the matching width in pixels.
 */
#include "artwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace stampwell::samples {

namespace {

// Rows of each glyph, top first, bit 4 the leftmost column.
const std::map<char, std::array<int, 7>>& glyphs() {
    // The function-local static is built once, on the first call. drawText skips any character
    // that is missing from this table.
    static const std::map<char, std::array<int, 7>> table = {
        {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
        {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
        {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
        {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
        {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
        {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
        {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
        {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
        {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
        {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
        {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
        {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
        {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
        {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
        {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
        {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
        {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
        {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
        {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
        {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
        {' ', {0, 0, 0, 0, 0, 0, 0}},
    };
    return table;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Interpolates each channel, alpha included, with no clamping of t: t=0 gives from, t=1 gives to,
// and t=0.5 gives the midpoint.
Colour mix(const Colour& from, const Colour& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

void paint(RgbaImage& image, int x, int y, const Colour& colour, float coverage) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    // Coverage scales the colour's own alpha, so a colour with alpha 0.5 at coverage 0.5 paints at
    // 0.25.
    const float a = clamp01(colour.a * coverage);
    // Returning here also keeps out from being zero over an empty pixel, which would divide by
    // zero below.
    if (a <= 0.0f) return;
    float* p = image.at(x, y);
    // Source-over alpha: painting a=0.5 over a pixel with alpha 0.6 gives 0.5 + 0.6*0.5 = 0.8.
    const float out = a + p[3] * (1.0f - a);
    const float src[3] = {colour.r, colour.g, colour.b};
    // Each colour is weighted by its alpha and divided by the new alpha, so stored colour stays
    // unpremultiplied. Over an empty pixel (alpha 0) the result is exactly the source colour.
    for (int c = 0; c < 3; ++c) p[c] = (src[c] * a + p[c] * p[3] * (1.0f - a)) / out;
    p[3] = out;
}

void fillRows(RgbaImage& image, const Colour& top, const Colour& bottom) {
    for (int y = 0; y < image.height; ++y) {
        // Steps of whole 8-bit levels keep each row one colour, which the row compression loves.
        const Colour c = mix(top, bottom, static_cast<float>(y) / static_cast<float>(std::max(1, image.height - 1)));
        // Alpha is left unquantised.
        const Colour q{std::round(c.r * 255) / 255, std::round(c.g * 255) / 255, std::round(c.b * 255) / 255, c.a};
        for (int x = 0; x < image.width; ++x) paint(image, x, y, q);
    }
}

void fillRect(RgbaImage& image, int left, int top, int width, int height, const Colour& colour) {
    // The rectangle is half-open, and a width or height of zero or less paints nothing.
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) paint(image, x, y, colour);
}

void fillDisc(RgbaImage& image, float cx, float cy, float radius, const Colour& colour, float softness) {
    // The box is widened by softness, plus one pixel to cover truncation, so the whole fading rim
    // is visited. paint discards anything outside the picture.
    const int x0 = static_cast<int>(cx - radius - softness), x1 = static_cast<int>(cx + radius + softness) + 1;
    const int y0 = static_cast<int>(cy - radius - softness), y1 = static_cast<int>(cy + radius + softness) + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Coverage is 0.5 exactly at the radius and ramps linearly. With softness 2 it is full
            // at radius-1 and zero at radius+1.
            paint(image, x, y, colour, clamp01((radius - d) / softness + 0.5f));
        }
}

void fillRoundedRect(RgbaImage& image, int left, int top, int width, int height, float radius, const Colour& colour) {
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // qx and qy measure how far the pixel centre lies beyond the inner rectangle inset by
            // radius. Both are zero in the middle and along the straight edges, and together they
            // give the corner distance.
            const float qx = std::max({left + radius - px, px - (left + width - radius), 0.0f});
            const float qy = std::max({top + radius - py, py - (top + height - radius), 0.0f});
            // This gives about a one-pixel anti-aliased rim at distance radius from the inset
            // rectangle.
            paint(image, x, y, colour, clamp01(radius - std::hypot(qx, qy) + 0.5f));
        }
}

void fillHills(RgbaImage& image, float baseline, float amplitude, float period, float phase, const Colour& colour) {
    for (int x = 0; x < image.width; ++x) {
        // y grows downward, so subtracting raises the hills where the sine is positive. period is
        // in pixels per full wave, and phase is in radians.
        const float horizon = baseline - amplitude * std::sin(6.2831853f * (static_cast<float>(x) / period) + phase);
        // Starting one row above the truncated horizon catches the partly covered row. For horizon
        // 330.3, row 329 gets coverage 0, row 330 gets 0.7 and row 331 is clamped to 1.
        for (int y = std::max(0, static_cast<int>(horizon) - 1); y < image.height; ++y)
            paint(image, x, y, colour, clamp01(static_cast<float>(y) + 1.0f - horizon));
    }
}

// Each character takes 5 columns plus a 1-column gap, and the trailing gap is dropped. Nine
// characters at scale 5 give 9*6*5 - 5 = 265.
int textWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 6 * scale - scale; }

void drawText(RgbaImage& image, const std::string& text, int left, int top, int scale, const Colour& colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto found = glyphs().find(text[i]);
        if (found == glyphs().end()) continue;
        // The position comes from the index i, so a character missing from the table still leaves
        // its gap.
        const int x0 = left + static_cast<int>(i) * 6 * scale;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (found->second[static_cast<std::size_t>(row)] & (0x10 >> col))
                    fillRect(image, x0 + col * scale, top + row * scale, scale, scale, colour);
    }
}

}  // namespace stampwell::samples
