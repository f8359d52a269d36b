// Flattening layers by hand-worked cases, and documents whose stored merged picture is only a
// placeholder against psd-tools' own compositing.

#include "editor/application.h"
#include "editor/compositor.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace stampwell::editor::test {
namespace {

// A 2x1 RGB 8-bit layer: both pixels one colour, each with its own transparency.
LayerNodePtr layer(std::array<std::uint8_t, 3> rgb, std::array<std::uint8_t, 2> alpha, float opacity = 1.0f) {
    auto node = std::make_shared<LayerNode>();
    node->opacity = opacity;
    node->pixels = Raster(2, 1, 8, 4);
    for (int px = 0; px < 2; ++px) {
        for (int c = 0; c < 3; ++c)
            node->pixels.plane(c)[static_cast<std::size_t>(px)] = rgb[static_cast<std::size_t>(c)];
        node->pixels.plane(3)[static_cast<std::size_t>(px)] = alpha[static_cast<std::size_t>(px)];
    }
    return node;
}

LayerNodePtr groupOf(std::initializer_list<LayerNodePtr> topFirst) {
    auto group = std::make_shared<LayerNode>();
    group->isGroup = true;
    for (const auto& child : topFirst) {
        child->parent = group;
        group->children.push_back(child);
    }
    return group;
}

std::array<int, 8> flatten(const LayerNodePtr& root) {
    const Raster r = compositeTree(*root, CanvasInfo{2, 1, 8, ColorMode::Rgb}, nullptr);
    std::array<int, 8> out{};
    for (int px = 0; px < 2; ++px)
        for (int c = 0; c < 4; ++c)
            out[static_cast<std::size_t>(px * 4 + c)] = r.plane(c)[static_cast<std::size_t>(px)];
    return out;
}

TEST(Compositor, BlendsVisibleLayersWithOpacityMasksAndGroups) {
    const auto red = [] { return layer({255, 0, 0}, {255, 255}); };
    // Half opacity over opaque red: an even mix, still opaque.
    EXPECT_EQ(flatten(groupOf({layer({0, 0, 255}, {255, 0}, 0.5f), red()})),
              (std::array<int, 8>{128, 0, 128, 255, 255, 0, 0, 255}));
    // Half transparency over nothing keeps the colour and halves the coverage.
    EXPECT_EQ(flatten(groupOf({layer({0, 0, 255}, {128, 0})})), (std::array<int, 8>{0, 0, 255, 128, 0, 0, 0, 0}));
    // Hidden layers and everything in a hidden group leave no trace.
    auto hidden = layer({0, 255, 0}, {255, 255});
    hidden->visible = false;
    auto hiddenGroup = groupOf({layer({255, 255, 255}, {255, 255})});
    hiddenGroup->visible = false;
    EXPECT_EQ(flatten(groupOf({hidden, hiddenGroup, red()})), (std::array<int, 8>{255, 0, 0, 255, 255, 0, 0, 255}));
    // A group's opacity reaches the layers inside it; fill thins a layer too.
    auto faded = groupOf({layer({0, 0, 255}, {255, 255})});
    faded->opacity = 0.5f;
    auto thin = layer({0, 255, 0}, {255, 255});
    thin->fill = 0.0f;
    EXPECT_EQ(flatten(groupOf({thin, faded, red()})), (std::array<int, 8>{128, 0, 128, 255, 128, 0, 128, 255}));
    // A mask hides where it is black; beyond its rectangle its outside value rules.
    auto masked = layer({255, 255, 255}, {255, 255});
    masked->mask = LayerMask{0, 0, Raster(1, 1, 8, 1), 0.0f};
    masked->mask->pixels.plane(0)[0] = 255;
    EXPECT_EQ(flatten(groupOf({masked, red()})), (std::array<int, 8>{255, 255, 255, 255, 255, 0, 0, 255}));
}

TEST(Compositor, PlaceholderMergedPicturesAreRebuiltFromTheLayers) {
    REQUIRE_CORPUS(corpusFolder().empty(), STAMPWELL_CORPUS_DIR "/psd");
    ScratchFolder scratch;
    EmbeddedApplication app;
    // Colour under full transparency means nothing, so the comparison is of premultiplied values.
    std::vector<std::string> command{
        "/usr/bin/python3", "-c",
        "import sys\n"
        "import numpy as np\n"
        "from PIL import Image\n"
        "from psd_tools import PSDImage\n"
        "for source, flat in zip(sys.argv[1::2], sys.argv[2::2]):\n"
        "    want = np.asarray(PSDImage.open(source).composite().convert('RGBA'), float)\n"
        "    got = np.asarray(Image.open(flat).convert('RGBA'), float)\n"
        "    premultiply = lambda a: np.concatenate([a[..., :3] * a[..., 3:] / 255, a[..., 3:]], axis=2)\n"
        "    print('%.2f' % np.abs(premultiply(want) - premultiply(got)).mean())\n"};
    // Documents saved without a real merged picture, so the editor composites their layers.
    for (const char* file : {"psapi_SingleLayer_8bit_MaximizeCompatibilityOff.psd", "psapi_Compression_RAW_8bit.psd",
                             "psdtools_layers-minimal_smartobject-layer.psd"}) {
        auto document = app.open(corpusFile(file));
        document->flatten();
        const std::string flat = scratch.file(std::string(file) + ".png");
        document->saveAs(flat);
        command.push_back(corpusFile(file));
        command.push_back(flat);
    }
    const ProcessResult result = runProgram(command);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::istringstream lines(result.output);
    double meanError = 0;
    int count = 0;
    while (lines >> meanError) {
        EXPECT_LT(meanError, 1.0) << "document " << count;
        ++count;
    }
    EXPECT_EQ(count, 3) << result.output;
}

}  // namespace
}  // namespace stampwell::editor::test
