#pragma once

// How large a picture the plain image readers (PNG, JPEG, TIFF, BMP, GIF, WebP) accept. A header of a
// few bytes can name any size, and a reader that believes it allocates gigabytes before learning the
// file holds nothing. So each reader checks the declared size against these limits and against what
// its file could possibly hold before it allocates anything, and its pixel buffer is taken from the
// system page by page as decoded rows land in it, so a file that ends early costs only what it held.
//
// The one setting: the environment variable STAMPWELL_MAX_IMAGE_PIXELS, the most pixels a plain
// image may have (default 64 Mi = 67108864, e.g. 8192 x 8192). No side may exceed 65535 pixels.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace stampwell::editor {

struct ImageLimits {
    std::uint64_t maxPixels = std::uint64_t{64} << 20;
    std::uint32_t maxSide = 65535;

    // The limits this process runs with, read from the environment once.
    static const ImageLimits& current();
    // From the setting's text; the default when it is absent, not a positive number, or beyond a side's square.
    static ImageLimits fromSetting(const char* maxPixelsText);

    // Throws Failure "the PNG picture is declared as W x H pixels, more than ..." when over a limit.
    void checkDeclaredSize(const char* format, std::uint64_t width, std::uint64_t height) const;
    // The largest plain image file worth reading whole: twice the bytes of an uncompressed picture
    // at the pixel limit with 16-bit samples, for headers and a second copy such as a preview.
    std::uint64_t maxFileBytes() const { return maxPixels * 16 + (std::uint64_t{16} << 20); }
};

// Throws Failure when `fileBytes` of data cannot decode to `rawBytes`: compressed data expands by at
// most `maxExpansion` (deflate 1032, PackBits 64, ..., 1 for uncompressed data).
void checkFileCanHold(const char* format, std::uint64_t rawBytes, std::uint64_t fileBytes, std::uint64_t maxExpansion);

// Bytes left unwritten at allocation: the system gives pages only as they are first written.
class PixelBuffer {
public:
    explicit PixelBuffer(std::size_t size) : bytes_(new std::uint8_t[size]), size_(size) {}
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_;
};

}  // namespace stampwell::editor
