#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace stampwell::psd {

// Stored samples are big-endian; decoded planes are native. Swapping is its own inverse.
inline void swapSamples(uint8_t* data, size_t bytes, int bytesPerSample) {
    if constexpr (std::endian::native == std::endian::big) return;
    if (bytesPerSample == 2)
        for (size_t i = 0; i + 1 < bytes; i += 2) std::swap(data[i], data[i + 1]);
    if (bytesPerSample == 4)
        for (size_t i = 0; i + 3 < bytes; i += 4) {
            std::swap(data[i], data[i + 3]);
            std::swap(data[i + 1], data[i + 2]);
        }
}

}  // namespace stampwell::psd
