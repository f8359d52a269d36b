#include "thumbnailer/box_downsampler.h"

#include <algorithm>

namespace stampwell::thumbnailer {

namespace {

uint32_t targetIndex(uint32_t sourceIndex, uint32_t sourceLength, uint32_t targetLength) {
    return uint32_t(uint64_t(sourceIndex) * targetLength / sourceLength);
}

}  // namespace

BoxDownsampler::BoxDownsampler(Size source, Size target, int planes)
    : source_(source), target_(target), columnOf_(source.width), columnsPerCell_(target.width),
      planes_(size_t(planes)) {
    for (uint32_t x = 0; x < source.width; ++x) {
        columnOf_[x] = targetIndex(x, source.width, target.width);
        ++columnsPerCell_[columnOf_[x]];
    }
    for (Plane& p : planes_) {
        p.sums.assign(target.width, 0.0);
        p.result.assign(size_t(target.width) * target.height, 0.0f);
    }
}

void BoxDownsampler::addRow(int index, uint32_t row, const float* samples) {
    Plane& p = planes_[size_t(index)];
    const uint32_t targetRow = targetIndex(row, source_.height, target_.height);
    if (targetRow != p.targetRow && p.rowsGathered > 0) finishRow(p);
    p.targetRow = targetRow;
    for (uint32_t x = 0; x < source_.width; ++x) p.sums[columnOf_[x]] += samples[x];
    ++p.rowsGathered;
    if (row + 1 == source_.height) finishRow(p);
}

void BoxDownsampler::finishRow(Plane& p) {
    float* out = p.result.data() + size_t(p.targetRow) * target_.width;
    for (uint32_t x = 0; x < target_.width; ++x) {
        const double count = double(columnsPerCell_[x]) * p.rowsGathered;  // 0 only when enlarging
        out[x] = count > 0 ? float(p.sums[x] / count) : 0.0f;
    }
    std::fill(p.sums.begin(), p.sums.end(), 0.0);
    p.rowsGathered = 0;
}

}  // namespace stampwell::thumbnailer
