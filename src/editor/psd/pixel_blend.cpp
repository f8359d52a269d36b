/*
 * Blends a layer's native samples into a stored big-endian merged row in place, choosing the 8, 16
 * or 32 bit routine by depth; each computes dst + alpha × (colour − dst).
 */
#include "editor/psd/pixel_blend.h"

#include <algorithm>
#include <cstring>

#include "editor/psd/big_endian.h"

namespace stampwell::psd {

namespace {

// memcpy reads a possibly unaligned sample in native byte order.
template <typename T>
T nativeAt(const uint8_t* p, size_t i) {
    T v;
    std::memcpy(&v, p + i * sizeof(T), sizeof(T));
    return v;
}

void blend8(uint8_t* row, const uint8_t* colour, const uint8_t* alpha, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        // With no colour the target is full coverage: row 128 under alpha 128 becomes (128·127 +
        // 255·128 + 127) / 255 = 192.
        uint32_t a = alpha[i], w = colour ? colour[i] : 255;
        row[i] = static_cast<uint8_t>((row[i] * (255 - a) + w * a + 127) / 255);
    }
}

void blend16(uint8_t* row, const uint8_t* colour, const uint8_t* alpha, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        uint64_t a = nativeAt<uint16_t>(alpha, i);
        uint64_t w = colour ? nativeAt<uint16_t>(colour, i) : 65535;
        // The merged row is stored big-endian while the layer's samples are native.
        uint64_t dst = loadU16(row + 2 * i);
        storeU16(row + 2 * i, static_cast<uint16_t>((dst * (65535 - a) + w * a + 32767) / 65535));
    }
}

void blend32(uint8_t* row, const uint8_t* colour, const uint8_t* alpha, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        // Alpha is clamped to 0..1; the colour and stored values are not.
        float a = std::clamp(nativeAt<float>(alpha, i), 0.0f, 1.0f);
        float w = colour ? nativeAt<float>(colour, i) : 1.0f;
        uint32_t bits = loadU32(row + 4 * i);
        float dst;
        std::memcpy(&dst, &bits, 4);
        float out = dst + a * (w - dst);
        std::memcpy(&bits, &out, 4);
        storeU32(row + 4 * i, bits);
    }
}

}  // namespace

// Any other depth, including 1, leaves the row unchanged.
void blendStoredRow(uint8_t* row, const uint8_t* layerColour, const uint8_t* layerAlpha, size_t count, int depth) {
    if (depth == 8) blend8(row, layerColour, layerAlpha, count);
    if (depth == 16) blend16(row, layerColour, layerAlpha, count);
    if (depth == 32) blend32(row, layerColour, layerAlpha, count);
}

}  // namespace stampwell::psd
