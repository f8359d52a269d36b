/*
 * Tests the watermark geometry. computeOffset maps placement rows 0 to 8 to an x of 0, (target −
 * watermark)/2 or target − watermark, and a y from the same three choices. It rounds halves to
 * even and writes into the offset it is given. Results outside the 16-bit range −32768 to 32767
 * throw an Overflow Failure, and indexes outside 0 to 8 leave the offset as it was. buildRegion
 * lists the four corners of a rectangle and closes the path on its first point.
 */
#include "job/placement_geometry.h"
#include "kernel/failure.h"

#include <gtest/gtest.h>

using namespace stampwell;
using namespace stampwell::job;

namespace {

struct OffsetCase {
    const char* name;
    int index;
    double targetWidth, targetHeight, watermarkWidth, watermarkHeight;
    int x, y;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const OffsetCase& c, std::ostream* out) { *out << c.name; }

class OffsetTable : public ::testing::TestWithParam<OffsetCase> {};

}  // namespace

// The offset starts at {7, 9}, so every expected value proves the coordinate was written.
TEST_P(OffsetTable, PlacesTheWatermarkAgainstTheNamedEdges) {
    const OffsetCase& c = GetParam();
    Offset offset{7, 9};
    computeOffset(c.index, c.targetWidth, c.targetHeight, c.watermarkWidth, c.watermarkHeight, offset);
    EXPECT_EQ(offset.x, c.x);
    EXPECT_EQ(offset.y, c.y);
}

// UpperMiddle x: (1001−200)/2 = 400.5 rounds to 400, while 1003 gives 401.5, which rounds to 402.
// MiddleLeft y: (11−0)/2 = 5.5 rounds to 6. For the fractional case, 100.6/2 = 50.3 and 100.4/2 =
// 50.2 both give 50. In the largest case, x = 32767 − 0 and y = 32768 − 65536 = −32768.
INSTANTIATE_TEST_SUITE_P(NineRowsAndRounding, OffsetTable,
                         ::testing::Values(
                             // every row, target 1000 x 800, watermark 200 x 100
                             OffsetCase{"UpperLeft", 0, 1000, 800, 200, 100, 0, 0},
                             OffsetCase{"UpperMiddle", 1, 1000, 800, 200, 100, 400, 0},
                             OffsetCase{"UpperRight", 2, 1000, 800, 200, 100, 800, 0},
                             OffsetCase{"MiddleLeft", 3, 1000, 800, 200, 100, 0, 350},
                             OffsetCase{"MiddleMiddle", 4, 1000, 800, 200, 100, 400, 350},
                             OffsetCase{"MiddleRight", 5, 1000, 800, 200, 100, 800, 350},
                             OffsetCase{"BottomLeft", 6, 1000, 800, 200, 100, 0, 700},
                             OffsetCase{"BottomMiddle", 7, 1000, 800, 200, 100, 400, 700},
                             OffsetCase{"BottomRight", 8, 1000, 800, 200, 100, 800, 700},
                             // true division, an exact half to the even neighbour
                             OffsetCase{"HalfwayRoundsDownToEven", 1, 1001, 10, 200, 10, 400, 0},
                             OffsetCase{"HalfwayRoundsUpToEven", 1, 1003, 10, 200, 10, 402, 0},
                             OffsetCase{"HalfwayDownTheMiddleRowToEven", 3, 10, 11, 10, 0, 0, 6},
                             OffsetCase{"NegativeHalfRoundsToZero", 7, 10, 10, 11, 10, -0, 0},
                             OffsetCase{"MinusOneAndAHalfRoundsToMinusTwo", 1, 0, 0, 3, 0, -2, 0},  // -1.5 goes to -2
                             OffsetCase{"FractionalSizesRoundToNearest", 4, 100.6, 100.4, 0, 0, 50, 50},
                             // a watermark larger than the target lies beyond its top-left corner
                             OffsetCase{"WatermarkLargerThanTheTarget", 8, 200, 200, 300, 250, -100, -50},
                             // the last values that fit
                             OffsetCase{"LargestValuesThatFit", 8, 32767, 32768, 0, 65536, 32767, -32768}),
                         [](const auto& info) { return std::string(info.param.name); });

// Indexes outside 0 to 8, including the 16-bit extremes, change neither coordinate. A default
// Offset is {0, 0}.
TEST(ComputeOffset, IndexWithoutARowKeepsThePreviousOffset) {
    for (int index : {-1, 9, 32767, -32768}) {
        Offset offset{12, -5};
        computeOffset(index, 1000, 800, 200, 100, offset);
        EXPECT_EQ(offset, (Offset{12, -5})) << index;
    }
    Offset first;
    computeOffset(-1, 1000, 800, 200, 100, first);
    EXPECT_EQ(first, (Offset{0, 0}));
}

// Row 8 with target 40000 gives x = 39900, which overflows. y = 800 − 100 = 700 is still written,
// while x keeps its old 3.
TEST(ComputeOffset, OverflowFailsAndKeepsOnlyThatCoordinate) {
    Offset offset{3, 4};
    try {
        computeOffset(8, 40000, 800, 100, 100, offset);
        FAIL() << "no overflow";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), failure_number::Overflow);
    }
    EXPECT_EQ(offset, (Offset{3, 700}));

    // BottomLeft writes x = 0, and its y of −40000 overflows, so y keeps 4.
    offset = {3, 4};
    EXPECT_THROW(computeOffset(6, 10, -40000, 0, 0, offset), Failure);
    EXPECT_EQ(offset, (Offset{0, 4}));
    EXPECT_THROW(computeOffset(2, 32767.6, 0, 0, 0, offset), Failure);  // rounds to 32768
}

// Corners run from the given point to x + width, then down by height, then back, and end on the
// first point. Fractional sizes are kept exactly.
TEST(BuildRegion, FiveClosedPointsWithUnroundedSizes) {
    const platform::Region expected{{400, 350}, {600, 350}, {600, 450}, {400, 450}, {400, 350}};
    EXPECT_EQ(buildRegion(400, 350, 200, 100), expected);
    const platform::Region fractional{{0, 0}, {150.5, 0}, {150.5, 20.25}, {0, 20.25}, {0, 0}};
    EXPECT_EQ(buildRegion(0, 0, 150.5, 20.25), fractional);
    const platform::Region negative{{-100, -50}, {200, -50}, {200, 200}, {-100, 200}, {-100, -50}};
    EXPECT_EQ(buildRegion(-100, -50, 300, 250), negative);
}
