#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace stampwell::psd {

// Keys whose block length is 8 bytes in PSB: the documented list plus those Photoshop was seen
// writing that way. The signature ('8BIM' or '8B64') does not tell the width; the key does.
inline bool hasWideLengthInPsb(const char* key) {
    static const char* const keys[] = {"LMsk", "Lr16", "Lr32", "Layr", "Mt16", "Mt32", "Mtrn",
                                       "Alph", "FMsk", "lnk2", "FEid", "FXid", "PxSD", "cinf",
                                       "lnkE", "pths", "lnk3", "extd", "extn", "artd", "FELS"};
    for (const char* k : keys)
        if (std::memcmp(k, key, 4) == 0) return true;
    return false;
}

inline bool isLayerContainerKey(const char* key) {
    return std::memcmp(key, "Lr16", 4) == 0 || std::memcmp(key, "Lr32", 4) == 0 || std::memcmp(key, "Layr", 4) == 0;
}

inline bool isEffectsKey(const char* key) {
    return std::memcmp(key, "lrFX", 4) == 0 || std::memcmp(key, "lfx2", 4) == 0 || std::memcmp(key, "lmfx", 4) == 0;
}

// Adjustment layers (levels, curves, hue/saturation...) and fill layers (colour, gradient, pattern).
inline bool isAdjustmentOrFillKey(const char* key) {
    static const char* const keys[] = {"levl", "curv", "brit", "blnc", "blwh", "hue ", "hue2", "selc", "mixr", "grdm",
                                       "phfl", "expA", "vibA", "thrs", "post", "nvrt", "clrL", "SoCo", "GdFl", "PtFl"};
    for (const char* k : keys)
        if (std::memcmp(k, key, 4) == 0) return true;
    return false;
}

inline bool isBlockSignature(const uint8_t* p) {
    return std::memcmp(p, "8BIM", 4) == 0 || std::memcmp(p, "8B64", 4) == 0;
}

}  // namespace stampwell::psd
