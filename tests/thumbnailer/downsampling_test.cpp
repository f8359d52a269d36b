// The thumbnail's size and the box filter that shrinks the merged image while its rows stream by.
#include <gtest/gtest.h>

#include <vector>

#include "thumbnailer/box_downsampler.h"
#include "thumbnailer/picture.h"

namespace stampwell::thumbnailer {
namespace {

// The longer side becomes `longest` and the shorter side scales in proportion, never growing and
// never dropping below one. For example, 4000×3000 at 256 gives 3000×256/4000=192, and 300000×1000
// at 1024 gives about 3.4, which becomes 3.
TEST(ThumbnailSize, LongerSideBecomesTheSizeAndNothingIsEnlarged) {
    struct Case {
        const char* name;
        Size document;
        uint32_t longest;
        Size expected;
    };
    const Case cases[] = {
        {"landscape", {4000, 3000}, 256, {256, 192}},
        {"portrait", {3000, 4000}, 128, {96, 128}},
        {"square", {30000, 30000}, 256, {256, 256}},
        {"smaller than asked keeps its size", {100, 50}, 256, {100, 50}},
        {"exactly the size", {256, 10}, 256, {256, 10}},
        {"a sliver keeps one pixel", {29999, 2}, 256, {256, 1}},
        {"wide PSB", {300000, 1000}, 1024, {1024, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fitInside(c.document.width, c.document.height, c.longest), c.expected);
    }
}

// Feeds a whole plane row by row.
void feed(BoxDownsampler& shrink, int plane, const std::vector<std::vector<float>>& rows) {
    for (uint32_t y = 0; y < rows.size(); ++y) shrink.addRow(plane, y, rows[y].data());
}

TEST(BoxDownsampler, EveryTargetPixelIsTheMeanOfTheSourcePixelsInIt) {
    // 4×2 into 2×1: the left cell averages 0, 1, 4 and 5 to 2.5, and the right cell averages 2, 3,
    // 6 and 7 to 4.5.
    BoxDownsampler shrink({4, 2}, {2, 1}, 1);
    feed(shrink, 0, {{0, 1, 2, 3}, {4, 5, 6, 7}});
    EXPECT_EQ(shrink.plane(0), (std::vector<float>{2.5f, 4.5f}));
}

TEST(BoxDownsampler, UnevenCellsAverageOnlyTheirOwnPixels) {
    // 5 columns into 2: the first cell takes three, the second two; 3 rows into 2 likewise.
    BoxDownsampler shrink({5, 3}, {2, 2}, 1);
    feed(shrink, 0, {{1, 1, 1, 9, 9}, {1, 1, 1, 9, 9}, {3, 3, 3, 5, 5}});
    EXPECT_EQ(shrink.plane(0), (std::vector<float>{1, 9, 3, 5}));
}

// Each plane keeps its own sums, so arriving one after another or interleaved row by row must give
// the same result. Green averages 0, 0.5, 0.5 and 1 to 0.5.
TEST(BoxDownsampler, PlanesArrivingOneAfterAnotherOrInterleavedStaySeparate) {
    const std::vector<std::vector<float>> red{{1, 1}, {1, 1}}, green{{0, 0.5f}, {0.5f, 1}};
    BoxDownsampler after({2, 2}, {1, 1}, 2), interleaved({2, 2}, {1, 1}, 2);
    feed(after, 0, red);
    feed(after, 1, green);
    for (uint32_t y = 0; y < 2; ++y) {
        interleaved.addRow(0, y, red[y].data());
        interleaved.addRow(1, y, green[y].data());
    }
    for (const BoxDownsampler* s : {&after, &interleaved}) {
        EXPECT_EQ(s->plane(0), std::vector<float>{1.0f});
        EXPECT_EQ(s->plane(1), std::vector<float>{0.5f});
    }
}

TEST(BoxDownsampler, SameSizeKeepsEverySample) {
    // With equal sizes every cell holds a single pixel, so the samples pass through unchanged.
    BoxDownsampler same({3, 2}, {3, 2}, 1);
    feed(same, 0, {{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}});
    EXPECT_EQ(same.plane(0), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}));
}

}  // namespace
}  // namespace stampwell::thumbnailer
