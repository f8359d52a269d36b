#include "editor/editor_error.h"
#include "editor/formats/image_files.h"
#include "editor/formats/image_limits.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace stampwell::editor {

namespace {

// libtiff reads and writes through these callbacks so that a file is decoded from, and encoded into,
// memory like every other format.
struct MemoryStream {
    Bytes* data;
    const Bytes* readOnly;
    toff_t position = 0;
    const Bytes& bytes() const { return data ? *data : *readOnly; }
};

tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto* s = static_cast<MemoryStream*>(handle);
    const Bytes& bytes = s->bytes();
    if (size < 0 || s->position >= bytes.size()) return 0;
    const auto n = std::min<toff_t>(static_cast<toff_t>(size), bytes.size() - s->position);
    std::memcpy(buffer, bytes.data() + s->position, n);
    s->position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t writeProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto* s = static_cast<MemoryStream*>(handle);
    if (!s->data || size < 0) return -1;
    const auto end = s->position + static_cast<toff_t>(size);
    if (end > s->data->size()) s->data->resize(end);
    std::memcpy(s->data->data() + s->position, buffer, static_cast<std::size_t>(size));
    s->position = end;
    return size;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
    auto* s = static_cast<MemoryStream*>(handle);
    const auto size = static_cast<toff_t>(s->bytes().size());
    toff_t base = whence == SEEK_CUR ? s->position : whence == SEEK_END ? size : 0;
    s->position = base + offset;
    return s->position;
}

int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t handle) { return static_cast<MemoryStream*>(handle)->bytes().size(); }
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

// libtiff's handlers are process-wide; the messages stay quiet and the failure is reported by value.
void silentHandler(const char*, const char*, va_list) {}

TIFF* openStream(MemoryStream& stream, const char* mode) {
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        TIFFSetErrorHandler(silentHandler);
        TIFFSetWarningHandler(silentHandler);
    });
    // libtiff's own buffers (a whole strip can be the whole picture) stay within what a picture at
    // the limit needs.
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(ImageLimits::current().maxFileBytes()));
    TIFF* tiff = TIFFClientOpenExt("memory", mode, &stream, readProc, writeProc, seekProc, closeProc, sizeProc, mapProc,
                                   unmapProc, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

// How far each compression can expand its data at most; 0 where there is no useful bound (JPEG,
// fax codes, ...), which leaves the pixel limit alone to bound the picture.
std::uint64_t maxExpansion(std::uint16_t compression) {
    switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;  // two bytes repeat one up to 128 times
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE: return 1032;
    case COMPRESSION_LZW: return 4096;  // one code of nine bits or more stands for at most 4096 bytes
    default: return 0;
    }
}

// The declared size against the limits, and the picture's samples against what its strips or tiles
// hold: the counts themselves, and no more than the file has.
void checkDeclaredSize(TIFF* tiff, std::uint32_t width, std::uint32_t height, std::size_t fileBytes) {
    ImageLimits::current().checkDeclaredSize("TIFF", width, height);
    std::uint16_t compression = COMPRESSION_NONE, bitsPerSample = 1, samplesPerPixel = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    const std::uint64_t expansion = maxExpansion(compression);
    if (expansion == 0) return;
    const std::uint64_t* counts = nullptr;
    const bool tiled = TIFFIsTiled(tiff);
    if (!TIFFGetField(tiff, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts) || !counts)
        throw editorError("damaged TIFF data (no strip sizes)");
    const std::uint32_t pieces = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    std::uint64_t held = 0;
    for (std::uint32_t i = 0; i < pieces && held < fileBytes; ++i) held += counts[i];
    const std::uint64_t rowBits = std::uint64_t{width} * bitsPerSample * samplesPerPixel;
    checkFileCanHold("TIFF", height * ((rowBits + 7) / 8), std::min<std::uint64_t>(held, fileBytes), expansion);
}

}  // namespace

RgbaImage decodeTiff(const Bytes& data) {
    MemoryStream stream{nullptr, &data};
    TIFF* tiff = openStream(stream, "rm");
    if (!tiff) throw editorError("damaged TIFF data");
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    // Not written at allocation: the pages are taken as decoded strips land in them.
    std::unique_ptr<std::uint32_t[]> raster;
    const std::size_t pixelCount = std::size_t{width} * height;
    try {
        checkDeclaredSize(tiff, width, height, data.size());
        raster.reset(new std::uint32_t[pixelCount]);
    } catch (...) {
        TIFFClose(tiff);
        throw;
    }
    const int ok = TIFFReadRGBAImageOriented(tiff, width, height, raster.get(), ORIENTATION_TOPLEFT, 1);
    float xres = 0;
    std::uint16_t unit = RESUNIT_INCH;
    const bool hasResolution = TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &xres) == 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFClose(tiff);
    if (!ok) throw editorError("truncated or damaged TIFF data");

    RgbaImage image(static_cast<int>(width), static_cast<int>(height));
    for (std::size_t i = 0; i < pixelCount; ++i) {
        // libtiff hands out premultiplied samples; the editor keeps straight alpha.
        const std::uint32_t p = raster[i];
        const float a = TIFFGetA(p) / 255.0f;
        float* out = &image.pixels[i * 4];
        out[0] = a > 0 ? std::min(1.0f, TIFFGetR(p) / 255.0f / a) : 0.0f;
        out[1] = a > 0 ? std::min(1.0f, TIFFGetG(p) / 255.0f / a) : 0.0f;
        out[2] = a > 0 ? std::min(1.0f, TIFFGetB(p) / 255.0f / a) : 0.0f;
        out[3] = a;
    }
    if (hasResolution && xres > 0) image.resolution = unit == RESUNIT_CENTIMETER ? xres * 2.54 : xres;
    return image;
}

Bytes encodeTiff(const RgbaImage& source) {
    const Bytes rgba = toRgba8(source);
    Bytes out;
    MemoryStream stream{&out, nullptr};
    TIFF* tiff = openStream(stream, "w");
    if (!tiff) throw editorError("the TIFF could not be encoded");
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(source.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(source.height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(source.resolution));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(source.resolution));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    const std::size_t rowBytes = static_cast<std::size_t>(source.width) * 4;
    for (int y = 0; y < source.height; ++y) {
        if (TIFFWriteScanline(tiff, const_cast<std::uint8_t*>(rgba.data() + static_cast<std::size_t>(y) * rowBytes),
                              static_cast<std::uint32_t>(y), 0) < 0) {
            TIFFClose(tiff);
            throw editorError("the TIFF could not be encoded");
        }
    }
    TIFFClose(tiff);
    return out;
}

}  // namespace stampwell::editor
