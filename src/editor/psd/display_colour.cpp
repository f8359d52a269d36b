/*
 * Produces approximate 8-bit sRGB for layer pixels in any colour mode and depth. displayPixel
 * reads channels 0 to 3 and the transparency channel (id -1) of one pixel and scales them to 0..1.
 * It passes the colour values to displayRgb, which converts 32-bit linear values to sRGB and then
 * maps CMYK, Lab or single-channel modes to RGB.
 */
#include "editor/psd/display_colour.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace stampwell::psd {

namespace {

float unit(const ChannelPlane* plane, int depth, uint64_t index) {
    // A missing plane reads as 1, so a layer without a transparency channel comes out fully
    // opaque.
    if (!plane) return 1.0f;
    if (depth == 8) return plane->samples[index] / 255.0f;
    if (depth == 16) {
        uint16_t v;
        std::memcpy(&v, plane->samples.data() + index * 2, 2);
        return v / 65535.0f;
    }
    // 32-bit samples are floats and are returned without scaling.
    float v;
    std::memcpy(&v, plane->samples.data() + index * 4, 4);
    return v;
}

float linearToSrgb(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    // Applies the sRGB transfer curve: 0.002 becomes 0.02584 on the linear segment, and larger
    // values take the power segment.
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
}

// Rounds to the nearest value: 0.5 gives 127.5, which becomes 128.
uint8_t byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void labToSrgb(float l, float a, float b, float rgb[3]) {
    // Stored values from 0 to 1 map to 0..100 for L and to -128..127 for a and b.
    float L = l * 100.0f, A = a * 255.0f - 128.0f, B = b * 255.0f - 128.0f;
    float fy = (L + 16) / 116, fx = fy + A / 500, fz = fy - B / 200;
    auto inv = [](float t) { return t > 6.0f / 29 ? t * t * t : 3 * (6.0f / 29) * (6.0f / 29) * (t - 4.0f / 29); };
    float X = 0.9642f * inv(fx), Y = inv(fy), Z = 0.8249f * inv(fz);
    rgb[0] = linearToSrgb(3.1339f * X - 1.6169f * Y - 0.4906f * Z);
    rgb[1] = linearToSrgb(-0.9788f * X + 1.9161f * Y + 0.0335f * Z);
    rgb[2] = linearToSrgb(0.0719f * X - 0.2290f * Y + 1.4052f * Z);
}

const ChannelPlane* channel(const NewLayer& layer, int16_t id) {
    for (const auto& c : layer.channels)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

void displayRgb(const float (&channels)[4], ColorMode mode, int depth, uint8_t (&rgb)[3]) {
    float c[4];
    std::copy(channels, channels + 4, c);
    if (depth == 32)
        for (float& v : c) v = linearToSrgb(v);
    float out[3];
    switch (mode) {
    case ColorMode::Rgb: std::copy(c, c + 3, out); break;
    case ColorMode::Cmyk:  // stored inverted: 1 means no ink
        // Multiplying the inverted colour by inverted black gives (1-C)(1-K). For example, half
        // cyan with no black gives red 0.5.
        for (int i = 0; i < 3; ++i) out[i] = c[i] * c[3];
        break;
    case ColorMode::Lab: labToSrgb(c[0], c[1], c[2], out); break;
    // Modes with a single colour channel show that channel as grey.
    default: std::fill(out, out + 3, c[0]); break;
    }
    for (int i = 0; i < 3; ++i) rgb[i] = byte(out[i]);
}

DisplayPixel displayPixel(const NewLayer& layer, ColorMode mode, int depth, uint64_t index) {
    float c[4] = {0, 0, 0, 0};
    // Colour channels the layer lacks stay at 0.
    for (int16_t id = 0; id < 4; ++id)
        if (const ChannelPlane* p = channel(layer, id)) c[id] = unit(p, depth, index);
    DisplayPixel out{{0, 0, 0}, std::clamp(unit(channel(layer, -1), depth, index), 0.0f, 1.0f)};
    displayRgb(c, mode, depth, out.rgb);
    return out;
}

}  // namespace stampwell::psd
