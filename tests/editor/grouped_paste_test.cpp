// A layer pasted while a layer inside a group is active lands in that group, just above it, and the
// codec writes it there; moving it before the top layer brings it out to the top level.

#include "editor/application.h"
#include "editor/colour/color_conversion.h"
#include "editor/compositor.h"
#include "editor/new_psd_document.h"
#include "test_support.h"
#include "watermark_files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace stampwell::editor::test {
namespace {

LayerNodePtr node(const std::string& name, bool group = false) {
    auto n = std::make_shared<LayerNode>();
    n->name = name;
    n->isGroup = group;
    if (!group) {
        RgbaImage picture(8, 8);
        for (float& v : picture.pixels) v = 0.5f;
        n->pixels = rgbaToRaster(picture, ColorSpace{}, 8);
    }
    return n;
}

void adopt(const LayerNodePtr& parent, std::initializer_list<LayerNodePtr> childrenTopFirst) {
    for (const auto& child : childrenTopFirst) {
        child->parent = parent;
        parent->children.push_back(child);
    }
}

// Paper at the bottom; group Frame holding Upper above Lower; Lower saved as the active layer.
void writeGroupedDocument(const std::string& path) {
    auto root = node("", true), frame = node("Frame", true), lower = node("Lower");
    adopt(frame, {node("Upper"), lower});
    adopt(root, {frame, node("Paper")});
    const Raster merged = compositeTree(*root, CanvasInfo{8, 8, 8, ColorMode::Rgb}, nullptr);
    NewPsdDocument document;
    document.width = document.height = 8;
    document.root = root;
    document.merged = &merged;
    document.target = lower.get();
    std::ofstream out(path, std::ios::binary);
    writeNewPsd(out, document);
}

// Each layer as "parent/name", top of the stack first, as psd-tools sees the file.
std::string layerPaths(const std::string& path) {
    const char* script =
        "import sys\n"
        "from psd_tools import PSDImage\n"
        "out = []\n"
        "def walk(group, prefix):\n"
        "    for layer in reversed(list(group)):\n"
        "        out.append(prefix + layer.name)\n"
        "        if layer.is_group(): walk(layer, prefix + layer.name + '/')\n"
        "walk(PSDImage.open(sys.argv[1]), '')\n"
        "print(','.join(out))\n";
    return runProgram({"/usr/bin/python3", "-c", script, path}).output;
}

TEST(GroupedPaste, LandsInTheActiveLayersGroupAndMovesOutToTheTop) {
    ScratchFolder scratch;
    writeGroupedDocument(scratch.file("grouped.psd"));
    writePngWatermark(scratch.file("mark.png"), watermarkArtwork());
    EmbeddedApplication app;
    auto mark = app.open(scratch.file("mark.png"));
    mark->selection().selectAll();
    mark->selection().copy();

    auto document = app.open(scratch.file("grouped.psd"));
    ASSERT_EQ(document->activeLayer()->name(), "Lower");
    document->paste();
    document->activeLayer()->setName("Watermark");
    EXPECT_EQ(document->layers().count(), 2);  // inside the group, not at the top level
    document->saveAs(scratch.file("inside.psd"));
    EXPECT_EQ(layerPaths(scratch.file("inside.psd")), "Frame,Frame/Upper,Frame/Watermark,Frame/Lower,Paper\n");

    document->activeLayer()->move(*document->layers().item(1), platform::LayerPlacement::Before);
    EXPECT_EQ(document->layers().count(), 3);
    document->saveAs(scratch.file("top.psd"));
    EXPECT_EQ(layerPaths(scratch.file("top.psd")), "Watermark,Frame,Frame/Upper,Frame/Lower,Paper\n");
}

}  // namespace
}  // namespace stampwell::editor::test
