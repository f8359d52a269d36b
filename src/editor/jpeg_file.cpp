#include "editor/editor_error.h"
#include "editor/image_files.h"
#include "editor/image_limits.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <jpeglib.h>

namespace stampwell::editor {

namespace {

// libjpeg reports through longjmp; the message is kept and turned into a Failure after the jump.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// A warning while reading means damaged or missing data (a cut-off file decodes as gray otherwise).
void onMessage(j_common_ptr info, int level) {
    if (level < 0) onError(info);
}

// A Huffman-coded file spends at least one bit on each 8x8 block of every component its first scan
// covers, and a component sampled at a quarter of the finest covers 32x32 pixels a block; so a file
// with fewer bits than that fails before anything is allocated. Arithmetic coding has no such floor;
// the pixel limit alone bounds it.
void checkDeclaredSize(const jpeg_decompress_struct& info, std::size_t fileBytes) {
    ImageLimits::current().checkDeclaredSize("JPEG", info.image_width, info.image_height);
    if (info.arith_code) return;
    const std::uint64_t blocks = ((std::uint64_t{info.image_width} + 31) / 32) * ((std::uint64_t{info.image_height} + 31) / 32);
    checkFileCanHold("JPEG", (blocks + 7) / 8, fileBytes, 1);
}

// `row` belongs to the caller: a longjmp out of here must not skip a destructor.
void decodeRows(jpeg_decompress_struct& info, Bytes& row, PixelBuffer& rgba) {
    const bool cmyk = info.out_color_space == JCS_CMYK;
    const std::size_t width = info.output_width;
    row.assign(width * static_cast<std::size_t>(info.output_components), 0);
    while (info.output_scanline < info.output_height) {
        const std::size_t y = info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        std::uint8_t* out = rgba.data() + y * width * 4;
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
}

}  // namespace

RgbaImage decodeJpeg(const Bytes& data) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    Bytes row;
    PixelBuffer rgba(0);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        throw editorError(std::string("truncated or damaged JPEG data (") + errors.message + ")");
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // Checked before starting: starting a progressive file allocates its whole coefficient store.
    // No libjpeg call sits inside the try, so no longjmp crosses it.
    try {
        checkDeclaredSize(info, data.size());
    } catch (...) {
        jpeg_destroy_decompress(&info);
        throw;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    try {
        rgba = PixelBuffer(static_cast<std::size_t>(info.output_width) * info.output_height * 4);
    } catch (...) {
        jpeg_destroy_decompress(&info);
        throw;
    }
    decodeRows(info, row, rgba);
    jpeg_finish_decompress(&info);
    double resolution = 72.0;
    if (info.saw_JFIF_marker && info.density_unit == 1 && info.X_density > 0) resolution = info.X_density;
    if (info.saw_JFIF_marker && info.density_unit == 2 && info.X_density > 0) resolution = info.X_density * 2.54;
    const auto width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
    // Freed before the float image is made, which can fail on its own for being four times larger.
    jpeg_destroy_decompress(&info);
    RgbaImage image = fromRgba8(width, height, rgba.data());
    image.resolution = resolution;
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
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        throw editorError(std::string("the JPEG could not be encoded (") + errors.message + ")");
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(source.width);
    info.image_height = static_cast<JDIMENSION>(source.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    // Full-resolution colour (4:4:4): watermarks are mostly sharp colour edges, which halved chroma
    // would smear.
    for (int c = 0; c < info.num_components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    info.density_unit = 1;
    info.X_density = info.Y_density = static_cast<UINT16>(source.resolution + 0.5);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {rgb.data() + static_cast<std::size_t>(info.next_scanline) * static_cast<std::size_t>(source.width) * 3};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

}  // namespace stampwell::editor
