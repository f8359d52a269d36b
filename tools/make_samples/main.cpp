// Writes the documents that ship beside the program: four sample documents of different kinds in
// Samples/ and the sample watermark in Watermark/. Everything is drawn here and written by the
// editor's own PSD writer, so the output is the same on every build.
//
// Usage: make_samples PROGRAM_FOLDER

#include "artwork.h"
#include "editor/atomic_save.h"
#include "editor/colour/color_conversion.h"
#include "editor/compositor.h"
#include "editor/file_stream.h"
#include "editor/new_psd_document.h"

#include <filesystem>
#include <iostream>

namespace stampwell::samples {
namespace {

using editor::ColorMode;
using editor::LayerNode;
using editor::LayerNodePtr;

// One picture for a layer, always made at full canvas size by the callers here so it lines up with
// the canvas. opacity is copied onto the layer node, separate from the alpha painted into the
// picture.
struct Layer {
    std::string name;
    RgbaImage picture;
    float opacity = 1.0f;
};

LayerNodePtr pixelLayer(const Layer& layer, ColorMode mode, int depth) {
    auto node = std::make_shared<LayerNode>();
    node->name = layer.name;
    node->opacity = layer.opacity;
    // Converts the RGBA picture to the document's colour mode and bit depth, so artwork drawn in
    // RGB ends up as grayscale or CMYK data when the mode asks for it.
    node->pixels = editor::rgbaToRaster(layer.picture, editor::ColorSpace{mode, {}}, depth);
    return node;
}

LayerNodePtr group(const std::string& name, const std::vector<LayerNodePtr>& childrenTopFirst) {
    auto node = std::make_shared<LayerNode>();
    node->name = name;
    node->isGroup = true;
    // Children are appended in the order given, so the first entry is the topmost layer. Each
    // child is given this group as its parent.
    for (const auto& child : childrenTopFirst) {
        child->parent = node;
        node->children.push_back(child);
    }
    return node;
}

void writeDocument(const std::string& path, int width, int height, ColorMode mode, int depth,
                   const LayerNodePtr& root) {
    // The flattened image is composited from the same tree and canvas settings that are written to
    // the file, so the stored composite matches the layers.
    const editor::Raster merged = editor::compositeTree(*root, editor::CanvasInfo{width, height, depth, mode}, nullptr);
    editor::NewPsdDocument document;
    document.width = width;
    document.height = height;
    document.depth = depth;
    document.mode = mode;
    document.resolution = 150;
    document.root = root;
    // The document holds only the address of merged, which stays alive until writeNewPsd returns
    // because both live in this function.
    document.merged = &merged;
    editor::saveAtomically(path, [&](int fd) {
        // writeNewPsd writes into the std::ostream that writeThroughStream provides over the
        // descriptor handed in by saveAtomically.
        editor::writeThroughStream(fd, [&](std::ostream& out) { editor::writeNewPsd(out, document); });
    });
}

// These are RGB colours; alpha takes its default of 1.
const Colour kSkyTop{0.36f, 0.58f, 0.85f}, kSkyLow{0.93f, 0.80f, 0.62f};
const Colour kFarHills{0.42f, 0.55f, 0.47f}, kNearHills{0.22f, 0.42f, 0.25f};
const Colour kSun{1.0f, 0.86f, 0.35f};

// RGB 8-bit, groups and a half-transparent haze: what most users stamp.
void landscape(const std::string& folder) {
    const int w = 800, h = 500;
    Layer sky{"Sky", RgbaImage(w, h)}, far{"Far hills", RgbaImage(w, h)}, near{"Near hills", RgbaImage(w, h)};
    Layer sun{"Sun", RgbaImage(w, h)}, haze{"Haze", RgbaImage(w, h), 0.6f};
    fillRows(sky.picture, kSkyTop, kSkyLow);
    fillHills(far.picture, 330, 40, 520, 0.4f, kFarHills);
    fillHills(near.picture, 400, 30, 340, 1.9f, kNearHills);
    fillDisc(sun.picture, 590, 150, 60, kSun, 2.0f);
    // A wide, faint glow painted into the same layer over the sun disc: softness 30 spreads its
    // edge over about 30 pixels at alpha 0.25.
    fillDisc(sun.picture, 590, 150, 90, Colour{1.0f, 0.9f, 0.5f, 0.25f}, 30.0f);
    // A band covering rows 280 to 349. Its 0.5 paint alpha combines with the layer opacity of 0.6.
    fillRect(haze.picture, 0, 280, w, 70, Colour{1, 1, 1, 0.5f});
    // Listed top first: haze above the Scenery group above the sky. Inside Scenery, the near hills
    // sit over the far hills, which sit over the nested sun group.
    const auto root =
        group("", {pixelLayer(haze, ColorMode::Rgb, 8),
                   group("Scenery", {pixelLayer(near, ColorMode::Rgb, 8), pixelLayer(far, ColorMode::Rgb, 8),
                                     group("Sky and sun", {pixelLayer(sun, ColorMode::Rgb, 8)})}),
                   pixelLayer(sky, ColorMode::Rgb, 8)});
    writeDocument(folder + "/landscape-rgb8.psd", w, h, ColorMode::Rgb, 8, root);
}

// Grayscale, portrait format.
void grayscale(const std::string& folder) {
    const int w = 360, h = 540;
    Layer paper{"Paper", RgbaImage(w, h)}, rings{"Rings", RgbaImage(w, h)};
    fillRows(paper.picture, Colour{0.95f, 0.95f, 0.95f}, Colour{0.55f, 0.55f, 0.55f});
    for (int i = 0; i < 5; ++i)
        fillDisc(rings.picture, 180, 200 + i * 50.0f, 120 - i * 18.0f, Colour{0.1f, 0.1f, 0.1f, 0.18f});
    const auto root =
        group("", {pixelLayer(rings, ColorMode::Grayscale, 8), pixelLayer(paper, ColorMode::Grayscale, 8)});
    writeDocument(folder + "/rings-gray8.psd", w, h, ColorMode::Grayscale, 8, root);
}

// RGB 16-bit: a smooth evening sky.
void deepColour(const std::string& folder) {
    const int w = 480, h = 320;
    Layer sky{"Evening", RgbaImage(w, h)}, moon{"Moon", RgbaImage(w, h)};
    fillRows(sky.picture, Colour{0.10f, 0.12f, 0.35f}, Colour{0.85f, 0.45f, 0.30f});
    fillDisc(moon.picture, 120, 90, 34, Colour{0.97f, 0.96f, 0.88f});
    const auto root = group("", {pixelLayer(moon, ColorMode::Rgb, 16), pixelLayer(sky, ColorMode::Rgb, 16)});
    writeDocument(folder + "/evening-rgb16.psd", w, h, ColorMode::Rgb, 16, root);
}

// CMYK for print: a flyer with colour bars.
void print(const std::string& folder) {
    const int w = 420, h = 300;
    Layer paper{"Paper", RgbaImage(w, h)}, bars{"Colour bars", RgbaImage(w, h)}, title{"Title", RgbaImage(w, h)};
    fillRect(paper.picture, 0, 0, w, h, Colour{0.98f, 0.97f, 0.93f});
    // The ink colours are picked in RGB and converted to CMYK with the rest of the layer.
    const Colour inks[] = {{0.0f, 0.62f, 0.86f}, {0.85f, 0.15f, 0.50f}, {1.0f, 0.90f, 0.10f}, {0.15f, 0.15f, 0.15f}};
    // Bars start at x=30, 125, 220 and 315, are 80 wide with 15-pixel gaps, and the last ends at
    // 395 inside the 420-pixel width.
    for (int i = 0; i < 4; ++i) fillRect(bars.picture, 30 + i * 95, 170, 80, 90, inks[i]);
    // At scale 12, "PRINT" is 5*72 - 12 = 348 wide and 84 tall, filling rows 40 to 123 above the
    // bars at row 170.
    drawText(title.picture, "PRINT", 30, 40, 12, Colour{0.2f, 0.2f, 0.3f});
    const auto root = group("", {pixelLayer(title, ColorMode::Cmyk, 8), pixelLayer(bars, ColorMode::Cmyk, 8),
                                 pixelLayer(paper, ColorMode::Cmyk, 8)});
    writeDocument(folder + "/flyer-cmyk8.psd", w, h, ColorMode::Cmyk, 8, root);
}

// The sample watermark: a translucent badge with the product name across it.
void watermark(const std::string& folder) {
    const std::string text = "STAMPWELL";
    const int scale = 5, pad = 18;
    // The canvas is sized to the text plus padding: w = 265 + 36 = 301 and h = 35 + 36 = 71.
    const int w = textWidth(text, scale) + 2 * pad, h = 7 * scale + 2 * pad;
    Layer badge{"Badge", RgbaImage(w, h)}, name{"Name", RgbaImage(w, h)};
    fillRoundedRect(badge.picture, 0, 0, w, h, 14, Colour{0.08f, 0.10f, 0.16f, 0.45f});
    // A lighter inner panel inset by 4 pixels with a smaller corner radius, so the darker outer
    // rounded rectangle shows as a rim.
    fillRoundedRect(badge.picture, 4, 4, w - 8, h - 8, 11, Colour{1, 1, 1, 0.12f});
    // Drawn first and offset by 2 pixels so the white text painted next into the same layer lies
    // on top of it.
    drawText(name.picture, text, pad + 2, pad + 2, scale, Colour{0, 0, 0, 0.35f});  // shadow
    drawText(name.picture, text, pad, pad, scale, Colour{1, 1, 1, 0.9f});
    const auto root = group("", {pixelLayer(name, ColorMode::Rgb, 8), pixelLayer(badge, ColorMode::Rgb, 8)});
    writeDocument(folder + "/watermark.psd", w, h, ColorMode::Rgb, 8, root);
}

}  // namespace
}  // namespace stampwell::samples

int main(int argc, char** argv) {
    // The exit code is 2 for a wrong argument count, 1 for a failure during generation and 0 for
    // success.
    if (argc != 2) {
        std::cerr << "usage: make_samples PROGRAM_FOLDER\n";
        return 2;
    }
    const std::string program = argv[1];
    try {
        // create_directories succeeds without error when the folders already exist, so the tool
        // can be run again over an existing program folder.
        std::filesystem::create_directories(program + "/Samples");
        std::filesystem::create_directories(program + "/Watermark");
        // An exception stops the remaining samples, but files already written stay in place.
        stampwell::samples::landscape(program + "/Samples");
        stampwell::samples::grayscale(program + "/Samples");
        stampwell::samples::deepColour(program + "/Samples");
        stampwell::samples::print(program + "/Samples");
        stampwell::samples::watermark(program + "/Watermark");
    } catch (const std::exception& error) {
        std::cerr << "make_samples: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
