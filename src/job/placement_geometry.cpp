/*
 * Turns a placement index into the watermark's top-left offset inside a document, and builds the
 * rectangle outline used for pasting. The index picks a row of horizontal and vertical anchors.
 * Each anchor gives a coordinate, which is rounded to a 16-bit integer.
 */
#include "job/placement_geometry.h"

#include "kernel/failure.h"

#include <cmath>
#include <optional>

namespace stampwell::job {

namespace {

enum class Anchor { Start, Middle, End };

struct PlacementRow {
    Anchor horizontal;
    Anchor vertical;
};

// The table reads in rows of three, so index = 3 × vertical + horizontal: 0 is top-left, 4 is the
// centre and 8 is bottom-right.
constexpr PlacementRow kRows[9] = {
    {Anchor::Start, Anchor::Start},  {Anchor::Middle, Anchor::Start},  {Anchor::End, Anchor::Start},
    {Anchor::Start, Anchor::Middle}, {Anchor::Middle, Anchor::Middle}, {Anchor::End, Anchor::Middle},
    {Anchor::Start, Anchor::End},    {Anchor::Middle, Anchor::End},    {Anchor::End, Anchor::End},
};

double position(Anchor anchor, double outer, double inner) {
    switch (anchor) {
    case Anchor::Start: return 0.0;
    case Anchor::Middle: return outer / 2 - inner / 2;
    // The result is negative when the watermark is larger than the document: End with an outer
    // size of 100 and an inner size of 300 gives -200.
    case Anchor::End: return outer - inner;
    }
    return 0.0;
}

// Nearest integer with an exact half going to the even neighbour; nothing when outside 16 bits.
std::optional<std::int16_t> toInt16(double value) {
    // For example, 349.5 halves to 174.75, which rounds to 175 and doubles to 350, while 348.5
    // goes to 348.
    const double rounded = value - std::floor(value) == 0.5 ? 2.0 * std::round(value / 2.0) : std::round(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) return std::nullopt;  // NaN included
    return static_cast<std::int16_t>(rounded);
}

}  // namespace

void computeOffset(int placementIndex, double targetWidth, double targetHeight, double watermarkWidth,
                   double watermarkHeight, Offset& offset) {
    if (placementIndex < 0 || placementIndex > 8) return;
    const PlacementRow& row = kRows[placementIndex];
    const auto x = toInt16(position(row.horizontal, targetWidth, watermarkWidth));
    const auto y = toInt16(position(row.vertical, targetHeight, watermarkHeight));
    if (x) offset.x = *x;
    if (y) offset.y = *y;
    if (!x || !y) throw Failure(failure_number::Overflow, "Overflow");
}

platform::Region buildRegion(std::int16_t x, std::int16_t y, double watermarkWidth, double watermarkHeight) {
    const double left = x;
    const double top = y;
    // The points run clockwise from the top-left corner and repeat it at the end to close the
    // outline.
    return {{left, top},
            {left + watermarkWidth, top},
            {left + watermarkWidth, top + watermarkHeight},
            {left, top + watermarkHeight},
            {left, top}};
}

}  // namespace stampwell::job
