#include "editor/editor_error.h"
#include "editor/formats/image_files.h"
#include "editor/formats/image_limits.h"

#include "editor/psd/jpeg_codec.h"

#include <algorithm>
#include <optional>
#include <string>

namespace stampwell::editor {

namespace {

// A Huffman-coded file spends at least one bit on each 8x8 block of every component its first scan
// covers, and a component sampled at a quarter of the finest covers 32x32 pixels a block; so a file
// with fewer bits than that fails before anything is allocated. Arithmetic coding has no such floor;
// the pixel limit alone bounds it.
void checkDeclaredSize(const psd::JpegHeader& header, std::size_t fileBytes) {
    ImageLimits::current().checkDeclaredSize("JPEG", header.width, header.height);
    if (header.arithmetic) return;
    const std::uint64_t blocks = ((std::uint64_t{header.width} + 31) / 32) * ((std::uint64_t{header.height} + 31) / 32);
    checkFileCanHold("JPEG", (blocks + 7) / 8, fileBytes, 1);
}

// Rows as the decoder gives them (RGBA, or inverted CMYK) into RGBA.
void storeRow(const std::uint8_t* row, bool cmyk, std::size_t width, std::uint8_t* out) {
    for (std::size_t x = 0; x < width; ++x) {
        if (cmyk) {
            // Adobe writes CMYK JPEGs inverted: each sample is already 1 - ink.
            const std::uint8_t* p = &row[x * 4];
            for (int c = 0; c < 3; ++c) out[x * 4 + c] = static_cast<std::uint8_t>(p[c] * p[3] / 255);
            out[x * 4 + 3] = 255;
        } else {
            for (int c = 0; c < 4; ++c) out[x * 4 + c] = row[x * 4 + c];
        }
    }
}

}  // namespace

RgbaImage decodeJpeg(const Bytes& data) {
    PixelBuffer rgba(0);
    psd::JpegHeader header;
    psd::JpegReading reading;
    reading.warningsFail = true;  // a cut-off file would otherwise decode as gray
    // Checked before starting: starting a progressive file allocates its whole coefficient store.
    reading.accept = [&](const psd::JpegHeader& h) {
        checkDeclaredSize(h, data.size());
        header = h;
        rgba = PixelBuffer(static_cast<std::size_t>(h.width) * h.height * 4);
        return true;
    };
    reading.row = [&](std::uint32_t y, const std::uint8_t* row) {
        storeRow(row, header.cmyk, header.width, rgba.data() + static_cast<std::size_t>(y) * header.width * 4);
    };
    std::string whyNot;
    const std::optional<psd::JpegRead> read = psd::readJpeg(data.data(), data.size(), reading, whyNot);
    if (!read) throw editorError("truncated or damaged JPEG data (" + whyNot + ")");
    RgbaImage image = fromRgba8(static_cast<int>(header.width), static_cast<int>(header.height), rgba.data());
    image.resolution = read->resolutionPpi > 0 ? read->resolutionPpi : 72.0;
    return image;
}

Bytes encodeJpeg(const RgbaImage& source) {
    // JPEG has no transparency: what is transparent shows the white of paper.
    Bytes rgb(checkedPlaneBytes(source.width, source.height, 3));
    for (std::size_t i = 0, n = source.pixels.size() / 4; i < n; ++i) {
        const float* p = &source.pixels[i * 4];
        for (int c = 0; c < 3; ++c) {
            const float v = p[c] * p[3] + (1.0f - p[3]);
            rgb[i * 3 + c] = static_cast<std::uint8_t>(std::min(1.0f, std::max(0.0f, v)) * 255.0f + 0.5f);
        }
    }
    psd::JpegWriting writing;
    writing.quality = 92;
    // Full-resolution colour (4:4:4): watermarks are mostly sharp colour edges, which halved chroma
    // would smear.
    writing.fullChroma = true;
    writing.resolutionPpi = source.resolution;
    std::string whyNot;
    std::optional<Bytes> out = psd::writeJpeg(rgb.data(), static_cast<std::uint32_t>(source.width),
                                              static_cast<std::uint32_t>(source.height), writing, whyNot);
    if (!out) throw editorError("the JPEG could not be encoded (" + whyNot + ")");
    return std::move(*out);
}

}  // namespace stampwell::editor
