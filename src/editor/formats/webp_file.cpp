#include "editor/editor_error.h"
#include "editor/formats/image_files.h"
#include "editor/formats/image_limits.h"

#include <webp/decode.h>
#include <webp/encode.h>

namespace stampwell::editor {

RgbaImage decodeWebp(const Bytes& data) {
    int width = 0, height = 0;
    if (!WebPGetInfo(data.data(), data.size(), &width, &height)) throw editorError("damaged WebP data");
    // Both kinds of WebP data can describe a large plain area in a handful of bytes, so there is no
    // floor on what a file must hold: the pixel limit alone bounds the picture.
    ImageLimits::current().checkDeclaredSize("WebP", static_cast<std::uint64_t>(width),
                                             static_cast<std::uint64_t>(height));
    PixelBuffer rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (!WebPDecodeRGBAInto(data.data(), data.size(), rgba.data(), rgba.size(), width * 4))
        throw editorError("truncated or damaged WebP data");
    return fromRgba8(width, height, rgba.data());
}

Bytes encodeWebp(const RgbaImage& source) {
    // Lossless, so a saved file holds exactly the flattened pixels.
    const Bytes rgba = toRgba8(source);
    std::uint8_t* output = nullptr;
    const std::size_t size =
        WebPEncodeLosslessRGBA(rgba.data(), source.width, source.height, source.width * 4, &output);
    if (size == 0 || !output) throw editorError("the WebP could not be encoded (too large or empty)");
    Bytes out(output, output + size);
    WebPFree(output);
    return out;
}

}  // namespace stampwell::editor
