#include "editor/psd/thumbnail.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <jpeglib.h>

#include "editor/psd/big_endian.h"
#include "editor/psd/display_colour.h"

namespace stampwell::psd {

namespace {

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void onJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
void quietly(j_common_ptr, int) {}

// Plain C structures only between setjmp and longjmp, so nothing needs unwinding.
bool decodeJpeg(const uint8_t* data, size_t size, RgbPicture& out) {
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = onJpegError;
    error.manager.emit_message = quietly;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_width > 4096 || info.output_height > 4096 || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    out.width = info.output_width;
    out.height = info.output_height;
    out.pixels.resize(size_t(out.width) * out.height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.pixels.data() + size_t(info.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool encodeJpeg(const RgbPicture& image, std::vector<uint8_t>& out) {
    jpeg_compress_struct info{};
    JpegError error{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = onJpegError;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = image.width;
    info.image_height = image.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(image.pixels.data()) + size_t(info.next_scanline) * image.width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    out.assign(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return true;
}

void paintLayer(RgbPicture& thumb, uint32_t docWidth, uint32_t docHeight, ColorMode mode, int depth, const NewLayer& layer) {
    const int64_t layerWidth = int64_t(layer.right) - layer.left;
    for (uint32_t ty = 0; ty < thumb.height; ++ty) {
        int64_t y = int64_t((ty + 0.5) * docHeight / thumb.height);
        if (y < layer.top || y >= layer.bottom) continue;
        for (uint32_t tx = 0; tx < thumb.width; ++tx) {
            int64_t x = int64_t((tx + 0.5) * docWidth / thumb.width);
            if (x < layer.left || x >= layer.right) continue;
            DisplayPixel p = displayPixel(layer, mode, depth, uint64_t((y - layer.top) * layerWidth + (x - layer.left)));
            uint8_t* t = &thumb.pixels[(size_t(ty) * thumb.width + tx) * 3];
            for (int c = 0; c < 3; ++c) t[c] = uint8_t(t[c] + p.alpha * (p.rgb[c] - t[c]) + 0.5f);
        }
    }
}

}  // namespace

std::optional<RgbPicture> readThumbnailResource(const uint8_t* resource, size_t size, bool bgrOrder) {
    if (size < 28 || loadU32(resource) != 1) return std::nullopt;
    uint32_t jpegSize = loadU32(resource + 20);
    if (jpegSize > size - 28) return std::nullopt;
    RgbPicture picture;
    if (!decodeJpeg(resource + 28, jpegSize, picture) || picture.width == 0 || picture.height == 0)
        return std::nullopt;
    if (bgrOrder)
        for (size_t i = 0; i + 2 < picture.pixels.size(); i += 3) std::swap(picture.pixels[i], picture.pixels[i + 2]);
    return picture;
}

std::optional<std::vector<uint8_t>> stampThumbnail(const uint8_t* resource, size_t size, uint32_t docWidth,
                                                   uint32_t docHeight, ColorMode mode, int depth,
                                                   const NewLayer& layer) {
    std::optional<RgbPicture> read = readThumbnailResource(resource, size, false);
    if (!read) return std::nullopt;
    RgbPicture& thumb = *read;
    paintLayer(thumb, docWidth, docHeight, mode, depth, layer);
    std::vector<uint8_t> jpeg;
    if (!encodeJpeg(thumb, jpeg)) return std::nullopt;
    std::vector<uint8_t> out;
    ByteWriter w(out);
    uint32_t rowBytes = (thumb.width * 24 + 31) / 32 * 4;
    w.u32(1);
    w.u32(thumb.width);
    w.u32(thumb.height);
    w.u32(rowBytes);
    w.u32(rowBytes * thumb.height);
    w.u32(uint32_t(jpeg.size()));
    w.u16(24);
    w.u16(1);
    w.bytes(jpeg);
    return out;
}

}  // namespace stampwell::psd
