/*
 * Reads the first picture of a GIF through giflib from memory and writes single-picture GIFs.
 * Decoding opens the data with readFromMemory and checks the logical screen size. It then walks
 * records, keeping the transparent index from any graphics control block, until the first image
 * descriptor. readRows checks the picture's size and the file's length before allocating and
 * reading rows. onScreen paints that picture's indices onto a screen-sized canvas. Encoding maps
 * each pixel into a fixed 6x6x6 colour cube, then writes the screen descriptor, a control block
 * naming the transparent index, and one full-size picture.
 */
#include "editor/editor_error.h"
#include "editor/formats/image_files.h"
#include "editor/formats/image_limits.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace stampwell::editor {

namespace {

struct Reader {
    const Bytes* data;
    std::size_t position = 0;
};

// Copies at most what is left of the data, so near the end giflib gets a short count. A negative
// request is treated as zero.
int readFromMemory(GifFileType* gif, GifByteType* buffer, int size) {
    auto* r = static_cast<Reader*>(gif->UserData);
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(size, 0)), r->data->size() - r->position);
    std::memcpy(buffer, r->data->data() + r->position, n);
    r->position += n;
    return static_cast<int>(n);
}

// UserData is the Bytes passed to EGifOpen; each chunk giflib emits is appended to it.
int writeToMemory(GifFileType* gif, const GifByteType* buffer, int size) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), buffer, buffer + size);
    return size;
}

// Each LZW code takes three bits or more and stands for at most 4096 pixels.
constexpr std::uint64_t kLzwMaxExpansion = 4096 * 8 / 3;

// The first picture of the file, read record by record so that its size is checked before its
// pixels are allocated; the rest of an animation is not part of a document.
struct FirstPicture {
    GifImageDesc desc{};
    std::unique_ptr<GifPixelType[]> indices;  // written row by row as the rows arrive
    int transparent = NO_TRANSPARENT_COLOR;
};

// Only a graphics control block sets the transparent index, and a later one replaces an earlier
// one. The loop drains the remaining sub-blocks until giflib returns a null block.
void readExtension(GifFileType* gif, int& transparent) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) throw editorError("truncated or damaged GIF data");
    GraphicsControlBlock gcb;
    // The first byte of the block is its length, and the control block's fields follow it.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
        transparent = gcb.TransparentColor;
    while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) throw editorError("truncated or damaged GIF data");
    }
}

void readRows(GifFileType* gif, FirstPicture& picture, std::size_t fileBytes) {
    const GifImageDesc& desc = gif->Image;
    if (desc.Width <= 0 || desc.Height <= 0) throw editorError("damaged GIF data (an empty picture)");
    const auto width = static_cast<std::uint64_t>(desc.Width), height = static_cast<std::uint64_t>(desc.Height);
    ImageLimits::current().checkDeclaredSize("GIF", width, height);
    // With up to kLzwMaxExpansion (10922) pixels a byte, a 1000 x 1000 picture needs at least
    // ceil(1000000 / 10922) = 92 bytes of file.
    checkFileCanHold("GIF", width * height, fileBytes, kLzwMaxExpansion);
    picture.desc = desc;
    // Left uninitialised on purpose: every row is filled by DGifGetLine before it is read.
    picture.indices.reset(new GifPixelType[width * height]);
    // Interlaced pictures send every eighth row first, then the rows between, in four passes.
    const int interlacedStart[] = {0, 4, 2, 1}, interlacedStep[] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int step = desc.Interlace ? interlacedStep[pass] : 1;
        for (int y = desc.Interlace ? interlacedStart[pass] : 0; y < desc.Height; y += step) {
            if (DGifGetLine(gif, picture.indices.get() + static_cast<std::size_t>(y) * width, desc.Width) != GIF_OK)
                throw editorError("truncated or damaged GIF data");
        }
    }
}

// Ends at the first image descriptor. Reaching the terminator first is an error, and any other
// record type just loops to the next record.
FirstPicture readFirstPicture(GifFileType* gif, std::size_t fileBytes) {
    FirstPicture picture;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) != GIF_OK) throw editorError("truncated or damaged GIF data");
        if (type == TERMINATE_RECORD_TYPE) throw editorError("damaged GIF data (no picture)");
        if (type == EXTENSION_RECORD_TYPE) {
            readExtension(gif, picture.transparent);
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) != GIF_OK) throw editorError("truncated or damaged GIF data");
            readRows(gif, picture, fileBytes);
            return picture;
        }
    }
}

// The picture drawn onto the logical screen.
RgbaImage onScreen(GifFileType* gif, const FirstPicture& picture) {
    const GifImageDesc& desc = picture.desc;
    // A picture's own colour table takes precedence over the screen's global one.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map) throw editorError("damaged GIF data (no colour table)");
    RgbaImage image(gif->SWidth, gif->SHeight);
    for (int y = 0; y < desc.Height; ++y) {
        for (int x = 0; x < desc.Width; ++x) {
            const int sx = desc.Left + x, sy = desc.Top + y;
            // A picture's offset can place pixels outside the logical screen; those are clipped.
            if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height) continue;
            const int index = picture.indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(desc.Width) +
                                              static_cast<std::size_t>(x)];
            // Transparent pixels, and indices past the table's end, leave the canvas pixel as the
            // RgbaImage constructor made it.
            if (index == picture.transparent || index >= map->ColorCount) continue;
            float* out = image.at(sx, sy);
            out[0] = map->Colors[index].Red / 255.0f;
            out[1] = map->Colors[index].Green / 255.0f;
            out[2] = map->Colors[index].Blue / 255.0f;
            out[3] = 1.0f;
        }
    }
    return image;
}

// A fixed 6x6x6 colour cube plus one transparent entry: simple and deterministic, at the price of
// the banding any 216-colour palette shows.
constexpr int kLevels = 6;
// Index 216 is the first entry past the cube, and it becomes the transparent one.
constexpr int kTransparentIndex = kLevels * kLevels * kLevels;

// Maps 0..1 to a level of 0..5, rounded. For example, 0.5 gives 0.5 * 5 + 0.5 = 3. The clamp
// catches values outside 0..1.
int level(float v) { return std::clamp(static_cast<int>(v * (kLevels - 1) + 0.5f), 0, kLevels - 1); }

}  // namespace

RgbaImage decodeGif(const Bytes& data) {
    Reader reader{&data};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readFromMemory, &error);
    if (!gif) throw editorError(std::string("damaged GIF data (") + GifErrorString(error) + ")");
    try {
        // The screen size is checked before any record is read, because onScreen allocates a
        // canvas of that size.
        ImageLimits::current().checkDeclaredSize("GIF", static_cast<std::uint64_t>(std::max(gif->SWidth, 0)),
                                                 static_cast<std::uint64_t>(std::max(gif->SHeight, 0)));
        // The file is closed on both paths; the result of closing is not checked when decoding.
        RgbaImage image = onScreen(gif, readFirstPicture(gif, data.size()));
        DGifCloseFile(gif, &error);
        return image;
    } catch (...) {
        DGifCloseFile(gif, &error);
        throw;
    }
}

Bytes encodeGif(const RgbaImage& source) {
    // GIF stores each dimension in 16 bits.
    if (source.width > 65535 || source.height > 65535)
        throw editorError("the picture is too large for GIF (65535 pixels a side)");
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    if (!map) throw editorError("the GIF could not be encoded");
    // All 256 entries start black; entries 216 to 255 stay unused, and 216 is declared
    // transparent.
    for (int i = 0; i < 256; ++i) map->Colors[i] = GifColorType{0, 0, 0};
    for (int r = 0; r < kLevels; ++r)
        for (int g = 0; g < kLevels; ++g)
            for (int b = 0; b < kLevels; ++b)
                map->Colors[(r * kLevels + g) * kLevels + b] =
                    GifColorType{static_cast<GifByteType>(r * 51), static_cast<GifByteType>(g * 51),
                                 static_cast<GifByteType>(b * 51)};

    std::vector<GifByteType> indices(checkedPlaneBytes(source.width, source.height, 1));
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const float* p = &source.pixels[i * 4];
        // An alpha below one half becomes fully transparent. Otherwise the alpha is dropped and
        // the colour is used unblended.
        indices[i] = p[3] < 0.5f
                         ? kTransparentIndex
                         : static_cast<GifByteType>((level(p[0]) * kLevels + level(p[1])) * kLevels + level(p[2]));
    }

    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, writeToMemory, &error);
    if (!gif) {
        GifFreeMapObject(map);
        throw editorError("the GIF could not be encoded");
    }
    // Requests GIF89, the version that allows the graphics control extension written next.
    EGifSetGifVersion(gif, true);
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.TransparentColor = kTransparentIndex;
    GifByteType extension[4];
    const std::size_t extensionSize = EGifGCBToExtension(&gcb, extension);
    // Eight bits of colour resolution, background index 0 and the cube as the global table; the
    // picture then carries no table of its own.
    bool ok = EGifPutScreenDesc(gif, source.width, source.height, 8, 0, map) == GIF_OK &&
              EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionSize), extension) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, source.width, source.height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < source.height; ++y)
        ok = EGifPutLine(gif, indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(source.width),
                         source.width) == GIF_OK;
    // Closing runs even after a failed step, because it comes before && ok, and it is needed to
    // release giflib's state.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    // The colour map is freed here whether encoding succeeded or not.
    GifFreeMapObject(map);
    if (!ok) throw editorError("the GIF could not be encoded");
    return out;
}

}  // namespace stampwell::editor
