/*
 * Reads the JPEG picture out of a thumbnail resource and, in stampThumbnail, paints a new layer
 * into it and writes the resource back. The resource is a 28-byte header followed by the JPEG: the
 * header's first word must be 1, and its word at byte 20 gives the JPEG size. decodeJpeg and
 * encodeJpeg adapt the JPEG codec to an RgbPicture. paintLayer samples the layer at each thumbnail
 * pixel and blends it in.
 */
#include "editor/psd/thumbnail.h"

#include <cstring>
#include <utility>

#include "editor/psd/big_endian.h"
#include "editor/psd/display_colour.h"
#include "editor/psd/jpeg_codec.h"

namespace stampwell::psd {

namespace {

// Thumbnails are small: a larger picture is no thumbnail of ours to repaint.
constexpr uint32_t largestThumbnailSide = 4096;

bool decodeJpeg(const uint8_t* data, size_t size, RgbPicture& out) {
    JpegReading reading;
    reading.rgbOnly = true;
    // Runs once the header is known: it rejects sides above the cap before anything is allocated,
    // then sizes the buffer to width*height*3.
    reading.accept = [&out](const JpegHeader& h) {
        if (h.width > largestThumbnailSide || h.height > largestThumbnailSide) return false;
        out.width = h.width;
        out.height = h.height;
        out.pixels.resize(static_cast<size_t>(out.width) * out.height * 3);
        return true;
    };
    reading.row = [&out](uint32_t y, const uint8_t* samples) {
        std::memcpy(out.pixels.data() + static_cast<size_t>(y) * out.width * 3, samples,
                    static_cast<size_t>(out.width) * 3);
    };
    std::string whyNot;
    return readJpeg(data, size, reading, whyNot).has_value();
}

bool encodeJpeg(const RgbPicture& image, std::vector<uint8_t>& out) {
    std::string whyNot;
    std::optional<std::vector<uint8_t>> jpeg =
        writeJpeg(image.pixels.data(), image.width, image.height, JpegWriting{}, whyNot);
    if (!jpeg) return false;
    out = std::move(*jpeg);
    return true;
}

void paintLayer(RgbPicture& thumb, uint32_t docWidth, uint32_t docHeight, ColorMode mode, int depth,
                const NewLayer& layer) {
    const int64_t layerWidth = static_cast<int64_t>(layer.right) - layer.left;
    for (uint32_t ty = 0; ty < thumb.height; ++ty) {
        // Each thumbnail pixel samples the document at its centre: with a document 1000 pixels
        // high and a thumbnail of 100 rows, row 0 reads document row 5.
        int64_t y = static_cast<int64_t>((ty + 0.5) * docHeight / thumb.height);
        if (y < layer.top || y >= layer.bottom) continue;
        for (uint32_t tx = 0; tx < thumb.width; ++tx) {
            int64_t x = static_cast<int64_t>((tx + 0.5) * docWidth / thumb.width);
            if (x < layer.left || x >= layer.right) continue;
            DisplayPixel p = displayPixel(layer, mode, depth,
                                          static_cast<uint64_t>((y - layer.top) * layerWidth + (x - layer.left)));
            uint8_t* t = &thumb.pixels[(static_cast<size_t>(ty) * thumb.width + tx) * 3];
            // Mixes toward the layer colour by the pixel's alpha and rounds to the nearest value.
            for (int c = 0; c < 3; ++c) t[c] = static_cast<uint8_t>(t[c] + p.alpha * (p.rgb[c] - t[c]) + 0.5f);
        }
    }
}

}  // namespace

std::optional<RgbPicture> readThumbnailResource(const uint8_t* resource, size_t size, bool bgrOrder) {
    if (size < 28 || loadU32(resource) != 1) return std::nullopt;
    uint32_t jpegSize = loadU32(resource + 20);
    // size is at least 28 here, so the subtraction cannot wrap.
    if (jpegSize > size - 28) return std::nullopt;
    RgbPicture picture;
    if (!decodeJpeg(resource + 28, jpegSize, picture) || picture.width == 0 || picture.height == 0) return std::nullopt;
    if (bgrOrder)
        for (size_t i = 0; i + 2 < picture.pixels.size(); i += 3) std::swap(picture.pixels[i], picture.pixels[i + 2]);
    return picture;
}

std::optional<std::vector<uint8_t>> stampThumbnail(const uint8_t* resource, size_t size, uint32_t docWidth,
                                                   uint32_t docHeight, ColorMode mode, int depth,
                                                   const NewLayer& layer) {
    // The stored bytes are taken in RGB order, with no BGR swap.
    std::optional<RgbPicture> read = readThumbnailResource(resource, size, false);
    if (!read) return std::nullopt;
    RgbPicture& thumb = *read;
    paintLayer(thumb, docWidth, docHeight, mode, depth, layer);
    std::vector<uint8_t> jpeg;
    if (!encodeJpeg(thumb, jpeg)) return std::nullopt;
    std::vector<uint8_t> out;
    ByteWriter w(out);
    // Rows are padded to 4 bytes: a width of 101 gives 303 bytes, rounded up to 304.
    uint32_t rowBytes = (thumb.width * 24 + 31) / 32 * 4;
    w.u32(1);
    w.u32(thumb.width);
    w.u32(thumb.height);
    w.u32(rowBytes);
    w.u32(rowBytes * thumb.height);
    w.u32(static_cast<uint32_t>(jpeg.size()));
    // 24 bits a pixel, in one plane.
    w.u16(24);
    w.u16(1);
    w.bytes(jpeg);
    return out;
}

}  // namespace stampwell::psd
