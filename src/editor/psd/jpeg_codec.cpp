/*
 * Wraps libjpeg to decode a JPEG from memory row by row into a caller callback and to encode
 * packed RGB into a JPEG in memory. libjpeg errors longjmp back to a setjmp in the entry function,
 * which destroys the codec object, puts the formatted message in whyNot and returns nullopt.
 * Exceptions from the caller's callbacks propagate after the same cleanup.
 */
#include "editor/psd/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace stampwell::psd {

namespace {

// libjpeg reports through longjmp; the message is kept for the caller.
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

void failOnWarning(j_common_ptr info, int level) {
    // libjpeg passes level -1 for warnings about corrupt data; with warningsFail they become
    // errors, while higher levels are trace messages and are ignored.
    if (level < 0) onError(info);
}
void quietly(j_common_ptr, int) {}

void useErrors(jpeg_error_mgr*& err, ErrorManager& errors) {
    err = jpeg_std_error(&errors.base);
    // Replacing error_exit keeps libjpeg's default handler from ending the process.
    errors.base.error_exit = onError;
}

JpegHeader headerOf(const jpeg_decompress_struct& info) {
    // YCCK decodes to CMYK, so it counts as CMYK.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    return {info.image_width, info.image_height, info.arith_code != 0, cmyk};
}

double resolutionOf(const jpeg_decompress_struct& info) {
    // Zero means unknown: no JFIF marker, no density, or unit 0 (aspect ratio only). Unit 2 is per
    // centimetre; e.g. 118 per cm gives 299.72 ppi.
    if (!info.saw_JFIF_marker || info.X_density == 0) return 0;
    if (info.density_unit == 1) return info.X_density;
    if (info.density_unit == 2) return info.X_density * 2.54;
    return 0;
}

// `row` belongs to the caller, so a longjmp out of here skips no destructor.
void readRows(jpeg_decompress_struct& info, std::vector<uint8_t>& row, const JpegReading& reading) {
    // One buffer of width × components is reused for every scanline; the callback gets the
    // scanline index as it was before the read.
    row.assign(static_cast<size_t>(info.output_width) * static_cast<size_t>(info.output_components), 0);
    while (info.output_scanline < info.output_height) {
        const uint32_t y = info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        reading.row(y, row.data());
    }
}

}  // namespace

std::optional<JpegRead> readJpeg(const uint8_t* data, size_t size, const JpegReading& reading, std::string& whyNot) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    useErrors(info.err, errors);
    errors.base.emit_message = reading.warningsFail ? failOnWarning : quietly;
    std::vector<uint8_t> row;
    JpegRead read;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        whyNot = errors.message;
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    read.header = headerOf(info);
    read.resolutionPpi = resolutionOf(info);
    // rgbOnly forces RGB; otherwise CMYK stays CMYK and everything else decodes to four-component
    // RGBA. It must be set before jpeg_start_decompress to take effect.
    info.out_color_space = reading.rgbOnly ? JCS_RGB : read.header.cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    // No libjpeg call sits inside a try, so no longjmp crosses one.
    try {
        // The accept callback can refuse once the header is known, before any pixels are decoded.
        if (reading.accept && !reading.accept(read.header)) {
            jpeg_destroy_decompress(&info);
            whyNot = "refused";
            return std::nullopt;
        }
    } catch (...) {
        jpeg_destroy_decompress(&info);
        throw;
    }
    jpeg_start_decompress(&info);
    try {
        readRows(info, row, reading);
    } catch (...) {
        jpeg_destroy_decompress(&info);
        throw;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return read;
}

std::optional<std::vector<uint8_t>> writeJpeg(const uint8_t* rgb, uint32_t width, uint32_t height,
                                              const JpegWriting& writing, std::string& whyNot) {
    jpeg_compress_struct info{};
    ErrorManager errors{};
    useErrors(info.err, errors);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        whyNot = errors.message;
        return std::nullopt;
    }
    jpeg_create_compress(&info);
    // jpeg_mem_dest allocates buffer; it is freed here on both the success and the error path.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, writing.quality, TRUE);
    // Sampling 1×1 on every component turns off chroma subsampling.
    if (writing.fullChroma)
        for (int c = 0; c < info.num_components; ++c)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    if (writing.resolutionPpi) {
        info.density_unit = 1;
        // Rounded to the nearest whole dot per inch, e.g. 299.72 becomes 300.
        info.X_density = info.Y_density = static_cast<UINT16>(*writing.resolutionPpi + 0.5);
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows come from a packed buffer of width × 3 bytes; the const_cast only satisfies
        // libjpeg's non-const row type.
        JSAMPROW rows[1] = {const_cast<uint8_t*>(rgb) + static_cast<size_t>(info.next_scanline) * width * 3};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The bytes are copied out before the compressor is destroyed and its buffer freed.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

}  // namespace stampwell::psd
