// The documents the build places beside the program: four samples of different kinds and a
// two-layer watermark with transparency, all readable by the editor itself.

#include "editor/application.h"
#include "editor/document.h"

#include <gtest/gtest.h>

namespace stampwell::editor::test {
namespace {

TEST(BundledSamples, AreFourKindsOfDocumentAndATransparentWatermark) {
    const std::string program = STAMPWELL_PROGRAM_DIR;
    const struct {
        const char* file;
        ColorMode mode;
        int depth;
        int topLevelLayers;
    } cases[] = {
        {"/Samples/landscape-rgb8.psd", ColorMode::Rgb, 8, 3}, {"/Samples/rings-gray8.psd", ColorMode::Grayscale, 8, 2},
        {"/Samples/evening-rgb16.psd", ColorMode::Rgb, 16, 2}, {"/Samples/flyer-cmyk8.psd", ColorMode::Cmyk, 8, 3},
        {"/Watermark/watermark.psd", ColorMode::Rgb, 8, 2},
    };
    EmbeddedApplication app;
    for (const auto& c : cases) {
        auto handle = app.open(program + c.file);
        auto* document = dynamic_cast<EmbeddedDocument*>(handle.get());
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->mode(), c.mode) << c.file;
        EXPECT_EQ(document->depth(), c.depth) << c.file;
        EXPECT_EQ(document->layers().count(), c.topLevelLayers) << c.file;
    }
    // The watermark lets the picture beneath show through: its corners and its badge.
    auto mark = app.open(program + "/Watermark/watermark.psd");
    mark->mergeVisibleLayers();
    mark->selection().selectAll();
    mark->selection().copy();
    const RgbaImage& copied = *app.clipboard();
    EXPECT_LT(copied.at(0, 0)[3], 0.1f);
    EXPECT_LT(copied.at(copied.width / 2, 2)[3], 0.9f);
    EXPECT_GT(copied.at(copied.width / 2, 2)[3], 0.2f);
}

}  // namespace
}  // namespace stampwell::editor::test
