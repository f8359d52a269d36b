/*
 * Converts between PNG bytes and RgbaImage through libpng's simplified png_image API, always in
 * 8-bit RGBA. Decoding reads the header, sizes a buffer from the header's dimensions, and then
 * lets libpng convert every pixel to RGBA. Encoding measures the compressed size first and then
 * writes into a buffer of that size. Each libpng failure becomes an editorError that carries
 * libpng's message.
 */
#include "editor/editor_error.h"
#include "editor/image_files.h"

#include <png.h>

namespace stampwell::editor {

RgbaImage decodePng(const Bytes& data) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
        throw editorError(std::string("damaged PNG data (") + image.message + ")");
    // This is set after the header is read, so libpng converts whatever the file holds to 8-bit
    // RGBA as it finishes.
    image.format = PNG_FORMAT_RGBA;
    // The header alone can name a picture too large to hold; libpng's state is ours to free then.
    Bytes pixels;
    try {
        pixels.resize(checkedPlaneBytes(image.width, image.height, 4));
    } catch (...) {
        png_image_free(&image);
        throw;
    }
    // A row stride of 0 tells libpng the rows lie back to back, each width * 4 bytes long.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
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
    // This first pass only measures the encoded size, so the buffer can be allocated once.
    if (!png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr))
        throw editorError(std::string("the PNG could not be encoded (") + image.message + ")");
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
        throw editorError(std::string("the PNG could not be encoded (") + image.message + ")");
    // The write reports the bytes it actually used through size, and the resize trims the buffer
    // to that.
    out.resize(size);
    return out;
}

}  // namespace stampwell::editor
