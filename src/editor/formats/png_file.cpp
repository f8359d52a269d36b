/*
 * Decodes PNG bytes into the editor's RgbaImage and encodes one back, using libpng's simplified
 * png_image API on memory buffers. Decoding reads the header first, checks the declared size
 * against the limits and against what the compressed data could expand into, and only then
 * allocates an 8-bit RGBA buffer for libpng to fill before fromRgba8 converts it. Encoding
 * flattens the image with toRgba8, asks libpng how large the encoded file will be, and then writes
 * into a buffer of that size.
 */
#include "editor/editor_error.h"
#include "editor/formats/image_files.h"
#include "editor/formats/image_limits.h"

#include <png.h>

namespace stampwell::editor {

namespace {

// Deflate expands its input at most 1032 times, and each row is at least a filter byte and one bit
// a pixel, so a file declaring a picture its data cannot fill fails before the picture is allocated.
constexpr std::uint64_t kDeflateMaxExpansion = 1032;

void checkDeclaredSize(const png_image& image, std::size_t fileBytes) {
    ImageLimits::current().checkDeclaredSize("PNG", image.width, image.height);
    // For a 20-pixel-wide picture each row needs at least 1 + (20 + 7) / 8 = 4 bytes, so 100 rows
    // need 400 decompressed bytes that the file must be able to produce.
    const std::uint64_t leastRowBytes = 1 + (std::uint64_t{image.width} + 7) / 8;
    checkFileCanHold("PNG", leastRowBytes * image.height, fileBytes, kDeflateMaxExpansion);
}

}  // namespace

RgbaImage decodePng(const Bytes& data) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
        throw editorError(std::string("damaged PNG data (") + image.message + ")");
    // Set after the header is read so that finish_read converts whatever colour type the file
    // holds into 4 bytes a pixel, which is what the buffer below is sized for.
    image.format = PNG_FORMAT_RGBA;
    PixelBuffer pixels(0);
    // If either the limit check or the allocation throws, libpng's state is released and the
    // original exception is rethrown unchanged.
    try {
        checkDeclaredSize(image, data.size());
        pixels = PixelBuffer(static_cast<std::size_t>(image.width) * image.height * 4);
    } catch (...) {
        png_image_free(&image);
        throw;
    }
    // Stride 0 lets libpng use the packed width * 4 layout; no background colour and no colormap
    // are given.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        // The message is copied before the image is released and then put into the thrown error.
        const std::string why = image.message;
        png_image_free(&image);
        throw editorError("truncated or damaged PNG data (" + why + ")");
    }
    return fromRgba8(static_cast<int>(image.width), static_cast<int>(image.height), pixels.data());
}

Bytes encodePng(const RgbaImage& source) {
    const Bytes pixels = toRgba8(source);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(source.width);
    image.height = static_cast<png_uint_32>(source.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // A first pass only measures the encoded size. The second pass writes into a buffer of exactly
    // that size and stores the bytes actually written back in size, so the resize trims any
    // difference.
    if (!png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr))
        throw editorError(std::string("the PNG could not be encoded (") + image.message + ")");
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
        throw editorError(std::string("the PNG could not be encoded (") + image.message + ")");
    out.resize(size);
    return out;
}

}  // namespace stampwell::editor
