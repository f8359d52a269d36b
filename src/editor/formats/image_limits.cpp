/*
 * Implements the limits on declared image sizes. fromSetting turns the environment text into
 * limits, and current() builds them once for the process. checkDeclaredSize rejects empty sizes,
 * oversized sides and too many pixels. checkFileCanHold rejects files too short to decode to the
 * declared amount of data.
 */
#include "editor/formats/image_limits.h"

#include "editor/editor_error.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace stampwell::editor {

ImageLimits ImageLimits::fromSetting(const char* maxPixelsText) {
    ImageLimits limits;
    // A null or empty setting keeps the default of 64 Mi pixels.
    if (!maxPixelsText || !*maxPixelsText) return limits;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(maxPixelsText, &end, 10);
    const std::uint64_t largest = std::uint64_t{limits.maxSide} * limits.maxSide;
    // Only a whole decimal number with no minus sign, from 1 to 65535 squared, is taken; anything
    // else silently keeps the default. strtoull would accept and negate a leading minus, hence the
    // explicit check.
    if (errno == 0 && *end == '\0' && *maxPixelsText != '-' && value > 0 && value <= largest) limits.maxPixels = value;
    return limits;
}

const ImageLimits& ImageLimits::current() {
    // A function-local static, built once on first use; C++ makes that initialisation thread-safe.
    static const ImageLimits limits = fromSetting(std::getenv("STAMPWELL_MAX_IMAGE_PIXELS"));
    return limits;
}

void ImageLimits::checkDeclaredSize(const char* format, std::uint64_t width, std::uint64_t height) const {
    const std::string declared = std::string("the ") + format + " picture is declared as " + std::to_string(width) +
                                 " x " + std::to_string(height) + " pixels";
    if (width == 0 || height == 0) throw editorError(declared + ", which is empty");
    if (width > maxSide || height > maxSide)
        throw editorError(declared + ", more than the " + std::to_string(maxSide) + " a side may have");
    // Both sides are at most maxSide here, so the product cannot overflow.
    if (width * height > maxPixels)
        throw editorError(declared + ", more than the " + std::to_string(maxPixels) +
                          " pixels allowed (STAMPWELL_MAX_IMAGE_PIXELS)");
}

void checkFileCanHold(const char* format, std::uint64_t rawBytes, std::uint64_t fileBytes, std::uint64_t maxExpansion) {
    // The file needs at least ceil(rawBytes / maxExpansion) bytes. For example, 100 raw bytes with
    // an expansion of 64 need 2 bytes of file.
    if (fileBytes >= (rawBytes + maxExpansion - 1) / maxExpansion) return;
    throw editorError(std::string("truncated or damaged ") + format + " data (the file's " + std::to_string(fileBytes) +
                      " bytes cannot hold the picture its header declares)");
}

}  // namespace stampwell::editor
