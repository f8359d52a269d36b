/*
 * Writes the test artwork as a PNG, a JPEG or an 8-bit RGB PSD. The PSD splits the artwork into
 * two layers under a group root, composites that tree into the merged image, and passes both to
 * writeNewPsd.
 */
#include "watermark_files.h"

#include "editor/colour/color_conversion.h"
#include "editor/compositor.h"
#include "editor/formats/image_files.h"
#include "editor/new_psd_document.h"

#include <fstream>

namespace stampwell::editor::test {

void writePngWatermark(const std::string& path, const RgbaImage& artwork) {
    writeWholeFileCreating(path, encodePng(artwork));
}

void writeJpegWatermark(const std::string& path, const RgbaImage& artwork) {
    writeWholeFileCreating(path, encodeJpeg(artwork));
}

void writePsdWatermark(const std::string& path, const RgbaImage& artwork) {
    RgbaImage lower = artwork, upper = artwork;
    for (int y = 0; y < artwork.height; ++y)
        for (int x = 0; x < artwork.width; ++x) (x < artwork.width / 2 ? upper : lower).at(x, y)[3] = 0.0f;
    const ColorSpace rgb{ColorMode::Rgb, {}};
    auto root = std::make_shared<LayerNode>();
    root->isGroup = true;
    for (const auto& [name, picture] : {std::pair{"Mark", &upper}, std::pair{"Base", &lower}}) {
        auto layer = std::make_shared<LayerNode>();
        layer->name = name;
        layer->pixels = rgbaToRaster(*picture, rgb, 8);
        layer->parent = root;
        root->children.push_back(layer);
    }
    // The merged image comes from the same tree, so it matches the layers; it must outlive
    // writeNewPsd, since the document holds only its address.
    const Raster merged = compositeTree(*root, CanvasInfo{artwork.width, artwork.height, 8, ColorMode::Rgb}, nullptr);
    NewPsdDocument document;
    document.width = artwork.width;
    document.height = artwork.height;
    document.root = root;
    document.merged = &merged;
    std::ofstream out(path, std::ios::binary);
    writeNewPsd(out, document);
}

}  // namespace stampwell::editor::test
