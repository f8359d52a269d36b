// The application object, its documents, layers and selection, as a run drives them.

#include "editor/application.h"
#include "editor/document.h"
#include "editor/formats/image_files.h"
#include "test_support.h"
#include "watermark_files.h"

#include <gtest/gtest.h>

#include <thread>

namespace stampwell::editor::test {
namespace {

// Each application object keeps its own preferences and dialog mode: what is set on `first` reads
// back from `first`, while `second` still reports a dialog mode other than None.
TEST(EditorApplication, PreferencesBelongToEachApplicationObject) {
    EmbeddedApplication first, second;
    first.preferences().setRulerUnits(platform::RulerUnit::Centimeters);
    first.preferences().setTypeUnits(platform::TypeUnit::Pixels);
    first.setDisplayDialogs(platform::DialogMode::None);
    EXPECT_EQ(first.preferences().rulerUnits(), platform::RulerUnit::Centimeters);
    EXPECT_EQ(first.preferences().typeUnits(), platform::TypeUnit::Pixels);
    EXPECT_EQ(first.displayDialogs(), platform::DialogMode::None);
    EXPECT_NE(second.displayDialogs(), platform::DialogMode::None);
    // 0, 8 and -1 lie outside the 1 to 7 that the sizing test uses; each must throw Failure with
    // InvalidPropertyValue, and ADD_FAILURE records any value the setter accepts.
    for (int bad : {0, 8, -1}) {
        try {
            first.preferences().setRulerUnits(static_cast<platform::RulerUnit>(bad));
            ADD_FAILURE() << bad << " accepted";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), failure_number::InvalidPropertyValue);
        }
    }
    // A refused value leaves the earlier setting in place.
    EXPECT_EQ(first.preferences().rulerUnits(), platform::RulerUnit::Centimeters);
    first.quit();
    // Once quit, the application no longer hands out its preferences at all.
    EXPECT_THROW(first.preferences(), Failure);
}

TEST(EditorDocument, SizeFollowsTheRulerUnitThroughTheResolution) {
    ScratchFolder scratch;
    RgbaImage picture(144, 72);
    picture.resolution = 144;  // so the picture is 1 x 0.5 inch
    writeWholeFileCreating(scratch.file("p.jpg"), encodeJpeg(picture));
    EmbeddedApplication app;
    auto document = app.open(scratch.file("p.jpg"));
    // The picture is 1 × 0.5 inch: unit 1 gives pixels, unit 2 inches, units 3 to 6 scale the inch
    // by 2.54, 25.4, 72 and 6, and unit 7 reports 100 on both sides whatever the pixel counts.
    const struct {
        int unit;
        double width, height;
    } cases[] = {{1, 144, 72}, {2, 1, 0.5}, {3, 2.54, 1.27}, {4, 25.4, 12.7}, {5, 72, 36}, {6, 6, 3}, {7, 100, 100}};
    // The document stays open while only the preference changes, so width() and height() must be
    // worked out from the current unit on each call.
    for (const auto& c : cases) {
        app.preferences().setRulerUnits(static_cast<platform::RulerUnit>(c.unit));
        EXPECT_DOUBLE_EQ(document->width(), c.width) << "unit " << c.unit;
        EXPECT_DOUBLE_EQ(document->height(), c.height) << "unit " << c.unit;
    }
}

TEST(PastePosition, CentresOnTheSelectionWithHalfPixelsRoundedUp) {
    // pastePosition puts the picture's centre on the selection's centre, halves rounded up.
    // {0,0,101,51} with 100 × 50: 50.5 − 50 = 0.5 → 1 and 25.5 − 25 = 0.5 → 1; {0,0,99,49}: −0.5 →
    // 0; {0,0,150.5,10}: 75.25 − 75 = 0.25 → 0.
    const struct {
        SelectionBounds selection;
        int width, height, left, top;
    } cases[] = {
        {{10, 20, 34, 36}, 24, 16, 10, 20},  // a selection of the picture's own size: its first point
        {{-100, -50, 200, 200}, 300, 250, -100, -50},
        {{0, 0, 101, 51}, 100, 50, 1, 1},    // centre 50.5 - 50 = 0.5 rounds to 1
        {{0, 0, 99, 49}, 100, 50, 0, 0},     // -0.5 rounds to 0
        {{0, 0, 150.5, 10}, 150, 10, 0, 0},  // 0.25 rounds to 0
    };
    for (const auto& c : cases) {
        const auto [left, top] = pastePosition(c.selection, c.width, c.height);
        EXPECT_EQ(left, c.left) << c.selection.left << ".." << c.selection.right;
        EXPECT_EQ(top, c.top) << c.selection.top << ".." << c.selection.bottom;
    }
}

// SetUp writes the artwork as a two-layer PSD and as a PNG, copies the PNG's right half (x 12..24,
// y 0..8) into the application's clipboard, discards that document and leaves two.psd open; each
// test starts from that 12 × 8 clipboard.
class EditingLayers : public ::testing::Test {
protected:
    void SetUp() override {
        writePsdWatermark(scratch.file("two.psd"), watermarkArtwork());
        writePngWatermark(scratch.file("mark.png"), watermarkArtwork());
        auto mark = app.open(scratch.file("mark.png"));
        // A region is a closed polygon whose first point is repeated at the end.
        mark->selection().select({{12, 0}, {24, 0}, {24, 8}, {12, 8}, {12, 0}});
        mark->selection().copy();
        mark->close(platform::CloseMode::DiscardChanges);
        document = app.open(scratch.file("two.psd"));
    }
    // Layer indices start at 1 with the top of the stack first.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (int i = 1; i <= document->layers().count(); ++i) out.push_back(document->layers().item(i)->name());
        return out;
    }
    ScratchFolder scratch;
    EmbeddedApplication app;
    // Members are destroyed in reverse order: the document handle first, then the application,
    // then the scratch folder.
    platform::DocumentHandle document;
};

TEST_F(EditingLayers, CopyTakesTheSelectedPixelsOfTheActiveLayer) {
    ASSERT_TRUE(app.clipboard() != nullptr);
    const RgbaImage& copied = *app.clipboard();
    ASSERT_EQ(copied.width, 12);
    ASSERT_EQ(copied.height, 8);
    const RgbaImage artwork = watermarkArtwork();
    // The copy began at x = 12, so its pixel (3, 3) is the artwork's (15, 3).
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(copied.at(3, 3)[c], artwork.at(15, 3)[c], 0.5f / 255);
}

TEST_F(EditingLayers, PasteGoesAboveTheActiveLayerAndBecomesActive) {
    EXPECT_EQ(names(), (std::vector<std::string>{"Mark", "Base"}));
    EXPECT_EQ(document->activeLayer()->name(), "Mark");  // no target layer saved: the top one
    // Item 2 is Base; the paste must land directly above it, between Base and Mark.
    document->setActiveLayer(document->layers().item(2));
    document->selection().select({{2, 3}, {14, 3}, {14, 11}, {2, 11}, {2, 3}});
    document->paste();
    EXPECT_EQ(names(), (std::vector<std::string>{"Mark", "Layer 3", "Base"}));
    document->activeLayer()->setName("Watermark");
    EXPECT_EQ(document->layers().item(2)->name(), "Watermark");

    // Before itself: nothing changes. Before the top layer: it becomes the top layer.
    document->activeLayer()->move(*document->activeLayer(), platform::LayerPlacement::Before);
    EXPECT_EQ(names(), (std::vector<std::string>{"Mark", "Watermark", "Base"}));
    // Placing it before item 1, Mark, makes it the top layer.
    document->activeLayer()->move(*document->layers().item(1), platform::LayerPlacement::Before);
    EXPECT_EQ(names(), (std::vector<std::string>{"Watermark", "Mark", "Base"}));

    // The saved file holds it on top, where the selection put it.
    document->saveAs(scratch.file("saved.psd"));
    document->saveAs(scratch.file("saved.png"));
    auto saved = app.open(scratch.file("saved.psd"));
    EXPECT_EQ(saved->layers().count(), 3);
    EXPECT_EQ(saved->layers().item(1)->name(), "Watermark");
    const RgbaImage flat = decodePng(readWholeFile(scratch.file("saved.png")));
    const RgbaImage artwork = watermarkArtwork();
    // The 12 × 8 selection matches the clipboard, so the paste sits at the selection's first point
    // (2, 3); document (5, 6) shows clipboard (3, 3), the artwork's (15, 3), because the new layer
    // is on top.
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(flat.at(2 + 3, 3 + 3)[c], artwork.at(12 + 3, 3)[c], 0.5f / 255) << c;
}

// The pasted layer's pixels, with the clipboard as `app` holds it now.
Raster pastedPixels(platform::EditorApplication& app, const std::string& path) {
    // Opens, pastes, copies the new layer's raster out through EmbeddedDocument and discards the
    // document, so each call starts from the file as saved.
    auto document = app.open(path);
    document->paste();
    const auto embedded = std::dynamic_pointer_cast<EmbeddedDocument>(document);
    Raster pixels = embedded->nodeOf(*document->activeLayer())->pixels;
    document->close(platform::CloseMode::DiscardChanges);
    return pixels;
}

// Shape, depth and plane count are compared first, so rasters of different kinds return false
// before any plane comparison.
bool samePixels(const Raster& a, const Raster& b) {
    if (a.width() != b.width() || a.height() != b.height() || a.depth() != b.depth() ||
        a.planeCount() != b.planeCount())
        return false;
    for (int p = 0; p < a.planeCount(); ++p)
        if (a.plane(p) != b.plane(p)) return false;
    return true;
}

// A run converts the clipboard once for documents of one kind; a document of another mode or depth,
// or a new copy, must not get pixels converted for what came before.
TEST_F(EditingLayers, EveryPasteHoldsTheLatestCopyInTheTargetsModeAndDepth) {
    REQUIRE_CORPUS(corpusFolder().empty(), STAMPWELL_CORPUS_DIR "/psd");
    const platform::Region left{{0, 0}, {12, 0}, {12, 8}, {0, 8}, {0, 0}};
    const platform::Region right{{12, 0}, {24, 0}, {24, 8}, {12, 8}, {12, 0}};  // what SetUp copied
    const std::string rgb8 = scratch.file("two.psd");
    const std::string gray8 = corpusFile("agpsd_read_grayscale-alpha.psd");
    const std::string rgb16 = corpusFile("psapi_Groups_16bit.psb");
    auto pastedByAFreshEditor = [&](const platform::Region& region, const std::string& path) {
        EmbeddedApplication fresh;
        auto mark = fresh.open(scratch.file("mark.png"));
        mark->selection().select(region);
        mark->selection().copy();
        return pastedPixels(fresh, path);
    };
    // Each step changes mode or depth and the last returns to RGB 8-bit; every result must equal a
    // fresh application's single paste of the same region into the same file.
    for (const std::string& path : {rgb8, gray8, rgb16, rgb8})
        EXPECT_TRUE(samePixels(pastedPixels(app, path), pastedByAFreshEditor(right, path))) << path;
    // A new copy of the left half replaces the clipboard; later pastes must carry it, not pixels
    // converted earlier from the right half.
    auto mark = app.open(scratch.file("mark.png"));
    mark->selection().select(left);
    mark->selection().copy();
    for (const std::string& path : {rgb8, gray8})
        EXPECT_TRUE(samePixels(pastedPixels(app, path), pastedByAFreshEditor(left, path))) << path;
}

TEST_F(EditingLayers, SavingOverItsOwnFileKeepsEveryLayer) {
    // A run whose output folder is the documents' own folder replaces each file with its stamped self.
    document->paste();
    document->activeLayer()->setName("Watermark");
    document->saveAs(scratch.file("two.psd"));
    document->close(platform::CloseMode::Ask);
    auto reopened = app.open(scratch.file("two.psd"));
    // Two layers from the file plus the pasted one, with the new layer on top and Base still at
    // the bottom.
    ASSERT_EQ(reopened->layers().count(), 3);
    EXPECT_EQ(reopened->layers().item(1)->name(), "Watermark");
    EXPECT_EQ(reopened->layers().item(3)->name(), "Base");
}

TEST_F(EditingLayers, LayersOfTheFileKeepTheirNamesAndPlaces) {
    // The codec writes an existing document's records back as they are: only new layers change.
    EXPECT_THROW(document->layers().item(2)->setName("Renamed"), Failure);
    EXPECT_THROW(document->layers().item(2)->move(*document->layers().item(1), platform::LayerPlacement::Before),
                 Failure);
    EXPECT_NO_THROW(document->layers().item(1)->setName("Mark"));
    EXPECT_THROW(
        document->layers().item(1)->move(*document->layers().item(2), static_cast<platform::LayerPlacement>(1)),
        Failure);
    EXPECT_EQ(names(), (std::vector<std::string>{"Mark", "Base"}));
}

TEST_F(EditingLayers, HandlesOutlivingTheirDocumentFailOnUse) {
    // Handles taken before a merge, a close or a quit must throw on use instead of reaching freed
    // layers.
    auto top = document->layers().item(1);
    document->mergeVisibleLayers();
    EXPECT_EQ(document->layers().count(), 1);
    EXPECT_THROW(top->name(), Failure);  // merged away
    auto merged = document->layers().item(1);
    document->close(platform::CloseMode::Ask);
    EXPECT_THROW(merged->name(), Failure);
    EXPECT_THROW(document->layers(), Failure);
    auto other = app.open(scratch.file("two.psd"));
    app.quit();
    EXPECT_THROW(other->width(), Failure);  // quitting discards what is still open
}

TEST(EditorThreads, ApplicationObjectsWorkInParallel) {
    ScratchFolder scratch;
    writePngWatermark(scratch.file("mark.png"), watermarkArtwork());
    writePsdWatermark(scratch.file("doc.psd"), watermarkArtwork());
    EmbeddedEditorFactory factory;
    std::vector<std::thread> workers;
    std::vector<int> layerCounts(4, 0);
    for (int w = 0; w < 4; ++w) {
        // Each thread owns its application and writes only its own layerCounts slot, so no lock is
        // needed. Every loop reopens doc.psd rather than the output, so pastes do not pile up: two
        // layers plus one paste gives 3.
        workers.emplace_back([&, w] {
            auto app = factory.createApplication();
            auto mark = app->open(scratch.file("mark.png"));
            mark->flatten();
            mark->selection().selectAll();
            mark->selection().copy();
            for (int i = 0; i < 5; ++i) {
                auto document = app->open(scratch.file("doc.psd"));
                document->paste();
                document->saveAs(scratch.file("out" + std::to_string(w) + ".psd"));
                document->close(platform::CloseMode::Ask);
            }
            auto result = app->open(scratch.file("out" + std::to_string(w) + ".psd"));
            layerCounts[static_cast<std::size_t>(w)] = result->layers().count();
            app->quit();
        });
    }
    // layerCounts is read only after every thread has joined.
    for (auto& t : workers) t.join();
    EXPECT_EQ(layerCounts, (std::vector<int>{3, 3, 3, 3}));
}

}  // namespace
}  // namespace stampwell::editor::test
