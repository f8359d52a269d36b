#include "thumbnailer/box_downsampler.h"

#include <algorithm>

namespace stampwell::thumbnailer {

namespace {

uint32_t targetIndex(uint32_t sourceIndex, uint32_t sourceLength, uint32_t targetLength) {
    return uint32_t(uint64_t(sourceIndex) * targetLength / sourceLength);
}

// The sum of n samples in eight independent lanes, so the additions do not wait on each other
// and the compiler can use vector instructions; exact enough for a thumbnail's 8 bits.
float sumOf(const float* samples, uint32_t n) {
    float lanes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    uint32_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (int l = 0; l < 8; ++l) lanes[l] += samples[i + l];
    float total = 0;
    for (; i < n; ++i) total += samples[i];
    for (float l : lanes) total += l;
    return total;
}

}  // namespace

BoxDownsampler::BoxDownsampler(Size source, Size target, int planes)
    : source_(source), target_(target), cellStart_(target.width + 1, source.width), planes_(size_t(planes)) {
    // Source columns map to target columns in order, so each cell is one run of columns.
    for (uint32_t x = source.width; x-- > 0;) cellStart_[targetIndex(x, source.width, target.width)] = x;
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
    for (uint32_t x = 0; x < target_.width; ++x)
        p.sums[x] += sumOf(samples + cellStart_[x], cellStart_[x + 1] - cellStart_[x]);
    ++p.rowsGathered;
    if (row + 1 == source_.height) finishRow(p);
}

void BoxDownsampler::finishRow(Plane& p) {
    float* out = p.result.data() + size_t(p.targetRow) * target_.width;
    for (uint32_t x = 0; x < target_.width; ++x) {
        const double count = double(cellStart_[x + 1] - cellStart_[x]) * p.rowsGathered;  // 0 only when enlarging
        out[x] = count > 0 ? float(p.sums[x] / count) : 0.0f;
    }
    std::fill(p.sums.begin(), p.sums.end(), 0.0);
    p.rowsGathered = 0;
}

}  // namespace stampwell::thumbnailer
