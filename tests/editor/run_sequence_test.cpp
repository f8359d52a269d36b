// The operations of a batch run, in the order the run makes them, on real documents of every mode
// and depth that can hold layers, with a PNG, a JPEG and a PSD watermark. The saved documents are
// then read back by psd-tools, which knows nothing of this editor.

#include "editor/application.h"
#include "test_support.h"
#include "watermark_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace stampwell::editor::test {
namespace {

struct Target {
    const char* file;
    int placement;  // 0..8, upper-left to bottom-right
};

// Documents of each mode and depth in the corpus that can hold layers.
const Target kTargets[] = {
    {"gimp210_rgb8_groups_mask_hidden.psd", 4},                   // RGB 8, groups, mask, hidden
    {"psdtools_0layers.psd", 8},                                  // RGB 8 with no layer at all
    {"agpsd_read_psb.psb", 2},                                    // RGB 8, PSB
    {"krita51_rgb16_2layers.psd", 8},                             // RGB 16
    {"psapi_Groups_16bit.psb", 0},                                // RGB 16, PSB, groups
    {"psdtools_colormodes_4x4_32bit_rgb.psd", 4},                 // RGB 32
    {"psapi_SingleLayer_32bit_MaximizeCompatibilityOff.psb", 6},  // RGB 32, PSB
    {"agpsd_read_grayscale-alpha.psd", 6},                        // Grayscale 8
    {"psdtools_colormodes_4x4_8bit_cmyk.psd", 4},                 // CMYK 8
    {"psdtools_colormodes_4x4_8bit_lab.psd", 4},                  // Lab 8
    {"psdtools_colormodes_4x4_8bit_duotone.psd", 4},              // Duotone 8
};

// The placement arithmetic of a run: halves rounded to even, as the run's 16-bit conversion does.
std::pair<int, int> offsetFor(int placement, double tw, double th, double ww, double wh) {
    const double xs[] = {0, tw / 2 - ww / 2, tw - ww};
    const double ys[] = {0, th / 2 - wh / 2, th - wh};
    return {static_cast<int>(std::nearbyint(xs[placement % 3])), static_cast<int>(std::nearbyint(ys[placement / 3]))};
}

struct Saved {
    std::string document;
    int left, top;
};

std::vector<Saved> playRun(platform::ImageEditorFactory& factory, const std::string& watermark,
                           const std::string& outputFolder) {
    auto app = factory.createApplication();
    auto& preferences = app->preferences();
    const platform::RulerUnit ruler = preferences.rulerUnits();
    const platform::TypeUnit type = preferences.typeUnits();
    const platform::DialogMode dialogs = app->displayDialogs();
    preferences.setRulerUnits(platform::RulerUnit::Pixels);
    preferences.setTypeUnits(platform::TypeUnit::Pixels);
    app->setDisplayDialogs(platform::DialogMode::None);

    auto mark = app->open(watermark);
    mark->setActiveLayer(mark->layers().item(1));
    if (mark->layers().count() <= 1)
        mark->flatten();
    else
        mark->mergeVisibleLayers();
    mark->selection().selectAll();
    mark->selection().copy();

    std::vector<Saved> saved;
    for (const Target& target : kTargets) {
        auto document = app->open(corpusFile(target.file));
        app->setActiveDocument(document);
        const auto [x, y] =
            offsetFor(target.placement, document->width(), document->height(), mark->width(), mark->height());
        const double ww = mark->width(), wh = mark->height();
        document->selection().select({{x, y}, {x + ww, y}, {x + ww, y + wh}, {x, y + wh}, {x, y}});
        document->paste();
        document->activeLayer()->setName("Watermark");
        document->activeLayer()->move(*document->layers().item(1), platform::LayerPlacement::Before);
        const std::string output = outputFolder + "/" + target.file;
        document->saveAs(output);
        document->close(platform::CloseMode::Ask);
        saved.push_back({output, x, y});
    }

    mark->close(platform::CloseMode::DiscardChanges);
    preferences.setRulerUnits(ruler);
    preferences.setTypeUnits(type);
    app->setDisplayDialogs(dialogs);
    EXPECT_EQ(preferences.rulerUnits(), ruler);
    EXPECT_EQ(app->displayDialogs(), dialogs);
    app->quit();
    return saved;
}

void writeManifest(const std::string& path, const std::vector<std::pair<std::string, Saved>>& entries) {
    std::ofstream out(path);
    out << "[\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& [watermark, saved] = entries[i];
        out << "  {\"document\": \"" << saved.document << "\", \"watermark\": \"" << watermark
            << "\", \"left\": " << saved.left << ", \"top\": " << saved.top << "}"
            << (i + 1 < entries.size() ? "," : "") << "\n";
    }
    out << "]\n";
}

TEST(RunSequence, EveryModeAndDepthWithPngJpegAndPsdWatermarks) {
    REQUIRE_CORPUS(corpusFolder().empty(), STAMPWELL_CORPUS_DIR "/psd");
    ScratchFolder scratch;
    const RgbaImage artwork = watermarkArtwork();
    const std::vector<std::pair<std::string, void (*)(const std::string&, const RgbaImage&)>> watermarks = {
        {scratch.file("mark.png"), writePngWatermark},
        {scratch.file("mark.jpg"), writeJpegWatermark},
        {scratch.file("mark.psd"), writePsdWatermark},
    };
    EmbeddedEditorFactory factory;
    std::vector<std::pair<std::string, Saved>> manifest;
    int run = 0;
    for (const auto& [path, write] : watermarks) {
        write(path, artwork);
        const std::string output = scratch.file("out" + std::to_string(run++));
        std::filesystem::create_directory(output);
        for (const Saved& saved : playRun(factory, path, output)) manifest.push_back({path, saved});
    }
    writeManifest(scratch.file("manifest.json"), manifest);
    const ProcessResult check = runProgram({"/usr/bin/python3", checkerScript(), scratch.file("manifest.json")});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_NE(check.output.find("ok " + std::to_string(manifest.size())), std::string::npos) << check.output;
}

}  // namespace
}  // namespace stampwell::editor::test
