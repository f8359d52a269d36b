/*
 * Reads uncompressed BMP files with 1, 4, 8, 24 or 32 bits a pixel into an RgbaImage, and writes
 * 32-bit top-down BGRA with a 108-byte header. readHeader checks the header size, the dimensions,
 * the compression and the depth, and applies the pixel limit before decodeBmp allocates anything.
 * decodeBmp then checks that all rows and the palette lie inside the data before it indexes any
 * byte.
 */
#include "editor/editor_error.h"
#include "editor/formats/image_files.h"
#include "editor/formats/image_limits.h"

#include <cstdlib>

namespace stampwell::editor {

namespace {

constexpr int kMaxBmpSide = 1 << 16;

// Little-endian; throws when the four bytes would run past the end of the data.
std::uint32_t u32At(const Bytes& d, std::size_t at) {
    if (at + 4 > d.size()) throw editorError("truncated BMP data");
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}
std::uint16_t u16At(const Bytes& d, std::size_t at) {
    if (at + 2 > d.size()) throw editorError("truncated BMP data");
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}

void put16(Bytes& out, std::uint16_t v) {
    out.push_back(v & 0xFF);
    out.push_back(v >> 8);
}
void put32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
}

struct BmpHeader {
    std::uint32_t pixelOffset;
    std::uint32_t headerSize;
    int width;
    int height;
    bool bottomUp;
    int bits;
    std::uint32_t compression;
    std::uint32_t alphaMask;
    std::uint32_t paletteColours;
};

BmpHeader readHeader(const Bytes& d) {
    BmpHeader h{};
    h.pixelOffset = u32At(d, 10);
    h.headerSize = u32At(d, 14);
    // Fields are read at fixed offsets from the file start, that is, the 14-byte file header
    // followed by an info header of at least 40 bytes.
    if (h.headerSize < 40) throw editorError("unsupported BMP header (OS/2 bitmaps are not read)");
    const auto w = static_cast<std::int32_t>(u32At(d, 18));
    const auto hgt = static_cast<std::int32_t>(u32At(d, 22));
    h.bits = u16At(d, 28);
    h.compression = u32At(d, 30);
    h.paletteColours = u32At(d, 46);
    // The alpha mask sits 52 bytes into the info header, so it exists only in headers of 56 bytes
    // or more.
    h.alphaMask = h.headerSize >= 56 ? u32At(d, 14 + 52) : 0;
    // A negative height means top-down rows. INT32_MIN is rejected because std::abs of it
    // overflows.
    if (w <= 0 || w > kMaxBmpSide || hgt == 0 || hgt == INT32_MIN || std::abs(hgt) > kMaxBmpSide)
        throw editorError("BMP size out of range");
    h.width = w;
    h.height = std::abs(hgt);
    ImageLimits::current().checkDeclaredSize("BMP", static_cast<std::uint64_t>(h.width),
                                             static_cast<std::uint64_t>(h.height));
    h.bottomUp = hgt > 0;
    const bool plain = h.compression == 0 || (h.compression == 3 && (h.bits == 32 || h.bits == 16));
    if (!plain) throw editorError("compressed BMP data is not supported");
    if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 24 && h.bits != 32)
        throw editorError("unsupported BMP bit depth " + std::to_string(h.bits));
    return h;
}

}  // namespace

RgbaImage decodeBmp(const Bytes& d) {
    const BmpHeader h = readHeader(d);
    // Rows are padded to a multiple of 4 bytes. For example, a width of 3 at 24 bits is 72 bits;
    // (72 + 31) / 32 = 3 words, so 12 bytes a row.
    const std::size_t stride = ((static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.bits) + 31) / 32) * 4;
    // Testing the offset first keeps d.size() - pixelOffset from wrapping. With sides of at most
    // 65536 and at most 32 bits, stride times height stays far below overflow.
    if (h.pixelOffset > d.size() || stride * static_cast<std::size_t>(h.height) > d.size() - h.pixelOffset)
        throw editorError("truncated BMP data");
    const std::size_t paletteAt = 14 + h.headerSize;
    // A palette count of zero means the full 2^bits entries. For example, 4 bits gives 16 entries
    // of 4 bytes each.
    const std::uint32_t paletteSize = h.bits <= 8 ? (h.paletteColours ? h.paletteColours : 1u << h.bits) : 0;
    // The palette must fit between the end of the info header and the start of the pixels.
    if (paletteSize > 256 || paletteAt + paletteSize * 4 > h.pixelOffset) throw editorError("damaged BMP palette");
    // Only 32-bit pixels can carry alpha: plain 32-bit, or bit fields with a nonzero alpha mask.
    // Every other case is made opaque below.
    const bool useAlpha = h.bits == 32 && (h.alphaMask != 0 || h.compression == 0);

    RgbaImage image(h.width, h.height);
    bool anyAlpha = false;
    for (int y = 0; y < h.height; ++y) {
        // A bottom-up file stores the last picture row first.
        const std::size_t row = h.pixelOffset + stride * static_cast<std::size_t>(h.bottomUp ? h.height - 1 - y : y);
        for (int x = 0; x < h.width; ++x) {
            std::uint8_t b, g, r, a = 255;
            if (h.bits <= 8) {
                const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(h.bits);
                // Pixels are packed from the most significant bit. For example, at 4 bits, x = 1
                // gives bit = 4 and shift = 8 - 4 - 4 = 0, which is the low nibble.
                const int shift = 8 - h.bits - static_cast<int>(bit % 8);
                const std::uint32_t index = (d[row + bit / 8] >> shift) & ((1u << h.bits) - 1);
                // Rejecting indices past the palette keeps the colour read inside the checked
                // palette area.
                if (index >= paletteSize) throw editorError("damaged BMP palette index");
                const std::size_t p = paletteAt + index * 4;
                b = d[p], g = d[p + 1], r = d[p + 2];
            } else {
                // At 24 and 32 bits, pixels are 3 or 4 bytes stored blue, green, red, then alpha.
                const std::size_t p = row + static_cast<std::size_t>(x) * static_cast<std::size_t>(h.bits / 8);
                b = d[p], g = d[p + 1], r = d[p + 2];
                if (h.bits == 32) a = d[p + 3];
            }
            anyAlpha = anyAlpha || a != 0;
            float* out = image.at(x, y);
            out[0] = r / 255.0f, out[1] = g / 255.0f, out[2] = b / 255.0f, out[3] = a / 255.0f;
        }
    }
    // Many writers leave the fourth byte of 32-bit BMPs at zero; such a picture is opaque, not empty.
    if (!useAlpha || !anyAlpha) {
        for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 1.0f;
    }
    return image;
}

Bytes encodeBmp(const RgbaImage& source) {
    // 32-bit BGRA with a version 4 header, whose masks say where the transparency is.
    const Bytes rgba = toRgba8(source);
    const std::uint32_t headerSize = 108;
    const std::size_t bytes = checkedPlaneBytes(source.width, source.height, 4);
    // The file-size field is 32 bits, so headers plus pixels must fit in it.
    if (bytes > 0xFFFFFFFFu - 14 - headerSize) throw editorError("the picture is too large for BMP");
    const auto pixelBytes = static_cast<std::uint32_t>(bytes);
    Bytes out;
    out.reserve(14 + headerSize + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, 14 + headerSize + pixelBytes);
    put32(out, 0);
    put32(out, 14 + headerSize);
    put32(out, headerSize);
    put32(out, static_cast<std::uint32_t>(source.width));
    // A negative height marks rows as top-down, so the pixels can follow the source's row order
    // unchanged.
    put32(out, static_cast<std::uint32_t>(-source.height));  // top-down rows
    put16(out, 1);
    put16(out, 32);
    put32(out, 3);  // bit fields
    put32(out, pixelBytes);
    // Converts pixels per inch to pixels per metre, rounded. For example, 72 / 0.0254 = 2834.6,
    // which gives 2835.
    const auto ppm = static_cast<std::uint32_t>(source.resolution / 0.0254 + 0.5);
    put32(out, ppm);
    put32(out, ppm);
    // Colours used and important colours are zero because there is no palette.
    put32(out, 0);
    put32(out, 0);
    // Red, green, blue and alpha masks: read as a little-endian word, the B, G, R, A bytes put
    // alpha in the top byte.
    put32(out, 0x00FF0000);
    put32(out, 0x0000FF00);
    put32(out, 0x000000FF);
    put32(out, 0xFF000000);
    put32(out, 0x73524742);  // 'sRGB'
    // Zero-fills the 48 bytes still left in the 108-byte header, after the 56 bytes of fields and
    // masks and the 4-byte colour space tag.
    out.resize(14 + headerSize, 0);
    // Reorders each RGBA pixel to the B, G, R, A byte order the masks declare.
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        out.push_back(rgba[i + 2]);
        out.push_back(rgba[i + 1]);
        out.push_back(rgba[i]);
        out.push_back(rgba[i + 3]);
    }
    return out;
}

}  // namespace stampwell::editor
