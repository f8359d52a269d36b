#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "thumbnailer/picture.h"

namespace stampwell::thumbnailer {

// Shrinks planes of float samples with a box filter while their rows arrive one at a time: every
// target pixel is the mean of the source pixels that fall into it. Holds one accumulator row per
// plane and the finished target planes, never a source plane.
class BoxDownsampler {
public:
    BoxDownsampler(Size source, Size target, int planes);

    // Rows of one plane must come top to bottom; planes may come one after another or interleaved.
    void addRow(int plane, uint32_t row, const float* samples);

    Size target() const { return target_; }
    // The finished plane, target width x height; rows never delivered stay zero.
    const std::vector<float>& plane(int index) const { return planes_[size_t(index)].result; }

private:
    struct Plane {
        std::vector<double> sums;  // the target row being gathered
        uint32_t targetRow = 0;
        uint32_t rowsGathered = 0;
        std::vector<float> result;
    };
    void finishRow(Plane& plane);

    Size source_;
    Size target_;
    std::vector<uint32_t> cellStart_;  // first source column of each target column, then the width
    std::vector<Plane> planes_;
};

}  // namespace stampwell::thumbnailer
