// Writes a handful of tiny images for the image fuzz targets to start from, so that each run begins
// inside every decoder rather than at its magic bytes. Runs as the set-up step of the fuzz tests.
//   fuzz_image_seeds <folder>   - <folder>/bmp holds BMP only, <folder>/images every format
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/formats/image_files.h"
#include "kernel/failure.h"

using namespace stampwell::editor;

namespace {

void put16(Bytes& out, unsigned v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void put32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
}

// Our encoder only writes 32-bit top-down files; the reader also takes palettes, 24-bit and
// bottom-up rows, so those are built by hand with a 40-byte header.
Bytes handMadeBmp(int bits, int width, int height, bool bottomUp) {
    const std::uint32_t paletteColours = bits <= 8 ? (1u << bits) : 0;
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    const std::uint32_t pixelOffset = 14 + 40 + paletteColours * 4;
    Bytes out{'B', 'M'};
    put32(out, pixelOffset + static_cast<std::uint32_t>(stride * height));
    put32(out, 0);
    put32(out, pixelOffset);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(bottomUp ? height : -height));
    put16(out, 1);
    put16(out, static_cast<unsigned>(bits));
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(stride * height));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, paletteColours);
    put32(out, 0);
    for (std::uint32_t i = 0; i < paletteColours; ++i) put32(out, (i * 0x3F1F7Du) & 0xFFFFFF);
    for (int y = 0; y < height; ++y)
        for (std::size_t x = 0; x < stride; ++x) out.push_back(static_cast<std::uint8_t>(y * 37 + x * 11));
    return out;
}

RgbaImage smallPicture() {
    RgbaImage image(4, 3);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            float* p = image.at(x, y);
            p[0] = x / 3.0f, p[1] = y / 2.0f, p[2] = 0.5f, p[3] = (x + y) % 3 == 0 ? 0.0f : 1.0f;
        }
    return image;
}

// A seed the reader refuses would only start the fuzzer at the magic bytes again.
bool readsBack(const Bytes& data) {
    const auto format = detectImageFileFormat(data);
    if (!format) return false;
    try {
        const RgbaImage image = decodeImageFile(*format, data);
        return image.width > 0 && image.height > 0;
    } catch (const stampwell::Failure&) {
        return false;
    }
}

bool write(const std::filesystem::path& path, const Bytes& data) {
    if (!readsBack(data)) {
        std::fprintf(stderr, "%s: our reader refuses this seed\n", path.c_str());
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::filesystem::create_directories(root / "bmp");
    std::filesystem::create_directories(root / "images");
    const RgbaImage picture = smallPicture();
    std::vector<std::pair<std::string, Bytes>> bmps = {
        {"bits1.bmp", handMadeBmp(1, 9, 3, true)},    {"bits4.bmp", handMadeBmp(4, 5, 2, false)},
        {"bits8.bmp", handMadeBmp(8, 3, 3, true)},    {"bits24.bmp", handMadeBmp(24, 3, 2, true)},
        {"bits32.bmp", handMadeBmp(32, 2, 2, false)}, {"fields32.bmp", encodeBmp(picture)},
    };
    bool ok = true;
    for (const auto& [name, data] : bmps)
        ok = write(root / "bmp" / name, data) && write(root / "images" / name, data) && ok;
    ok = write(root / "images" / "small.png", encodePng(picture)) && ok;
    ok = write(root / "images" / "small.jpg", encodeJpeg(picture)) && ok;
    ok = write(root / "images" / "small.tif", encodeTiff(picture)) && ok;
    ok = write(root / "images" / "small.gif", encodeGif(picture)) && ok;
    ok = write(root / "images" / "small.webp", encodeWebp(picture)) && ok;
    if (!ok) std::fprintf(stderr, "could not write the seeds under %s\n", root.c_str());
    return ok ? 0 : 1;
}
