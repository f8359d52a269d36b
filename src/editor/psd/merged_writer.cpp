/*
 * Writes the merged image of a document with one new layer blended into it, copying from the input
 * whatever the layer leaves unchanged. RowBlender decides which stored channels the layer paints
 * and blends the covered span of a row. writeRaw, writeRle and writeZip each walk the stored image
 * in file order, sending copied ranges and rewritten rows to the OutputSink in the order their
 * bytes appear. RLE encodes every blended row first, because the row counts come before the data.
 * ZIP goes through ZipMergedEncoder, which deflates every row again.
 */
#include "editor/psd/merged_writer.h"

#include <algorithm>
#include <cstring>

#include "editor/psd/big_endian.h"
#include "editor/psd/error.h"
#include "editor/psd/merged_decoder.h"
#include "editor/psd/packbits.h"
#include "editor/psd/pixel_blend.h"
#include "editor/psd/zip_codec.h"
#include "editor/psd/zip_stream.h"

namespace stampwell::psd {

namespace {

// Half-open ranges [top, bottom) and [left, right) in canvas pixels; a layer entirely off the
// canvas gives an empty coverage.
struct Coverage {
    int64_t top = 0, bottom = 0, left = 0, right = 0;  // clipped to the canvas
    bool empty() const { return top >= bottom || left >= right; }
};

// Clips the layer's bounds to the canvas: a layer from top -5 to bottom 20 on a 10-row canvas
// covers rows 0 to 10.
Coverage coverageOf(const DocumentData& d, const NewLayer& layer) {
    return {std::max<int64_t>(layer.top, 0), std::min<int64_t>(layer.bottom, d.height),
            std::max<int64_t>(layer.left, 0), std::min<int64_t>(layer.right, d.width)};
}

// Returns the first plane with that id, or null when the layer has none; the constructor asks for
// id -1 as the layer's alpha plane.
const ChannelPlane* layerChannel(const NewLayer& layer, int16_t id) {
    for (const auto& c : layer.channels)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

// Blends the covered part of one stored merged row. Channels the layer does not paint (saved
// alpha and spot channels) are left alone.
class RowBlender {
public:
    RowBlender(const DocumentData& d, const NewLayer& layer) : d_(d), layer_(layer), cover_(coverageOf(d, layer)) {
        colours_ = colorChannelsOf(d.mode);
        // The merged alpha is the channel right after the colours. It counts only when the merged
        // image has transparency and holds a channel beyond the colours; otherwise the index is -1
        // and no channel matches it.
        alphaIndex_ = d.mergedHasTransparency() && d.channels > colours_ ? colours_ : -1;
        alpha_ = layerChannel(layer, -1);
    }
    const Coverage& coverage() const { return cover_; }
    // Only colour channels and that merged alpha are blended; the writers copy every other channel
    // unchanged.
    bool paints(int channel) const { return channel < colours_ || channel == alphaIndex_; }

    void blend(int channel, int64_t y, uint8_t* storedRow) const {
        const int bps = d_.bytesPerSample();
        // The merged alpha channel is blended with no colour plane, from the layer's alpha alone.
        const ChannelPlane* colour =
            channel == alphaIndex_ ? nullptr : layerChannel(layer_, static_cast<int16_t>(channel));
        // The index points into the layer's own planes, which span its full width, including any
        // part off the canvas. For a layer from left -3 to right 7 with top 2, canvas row 4 with
        // covered left 0 starts at (4 - 2) * 10 + 3 = 23.
        const uint64_t layerWidth = static_cast<uint64_t>(static_cast<int64_t>(layer_.right) - layer_.left);
        const uint64_t index =
            static_cast<uint64_t>(y - layer_.top) * layerWidth + static_cast<uint64_t>(cover_.left - layer_.left);
        // Only the covered span is handed to blendStoredRow: it starts at cover.left samples into
        // the stored row and runs for the coverage width.
        blendStoredRow(storedRow + cover_.left * bps, colour ? colour->samples.data() + index * bps : nullptr,
                       alpha_->samples.data() + index * bps, static_cast<size_t>(cover_.right - cover_.left), d_.depth);
    }

private:
    const DocumentData& d_;
    const NewLayer& layer_;
    Coverage cover_;
    int colours_ = 0;
    int alphaIndex_ = -1;
    const ChannelPlane* alpha_ = nullptr;
};

namespace {

void writeRaw(const DocumentData& d, const RowBlender& blender, OutputSink& out) {
    const Coverage& c = blender.coverage();
    const uint64_t rowBytes = d.merged.rowBytes;
    // The two-byte compression field is copied as it is.
    out.copyFromInput(d.merged.offset, 2);
    std::vector<uint8_t> row(rowBytes);
    for (uint16_t ch = 0; ch < d.channels; ++ch) {
        const uint64_t base = d.merged.channelDataOffsets[ch];
        // A channel the layer does not paint is copied whole: height rows of rowBytes each.
        if (!blender.paints(ch)) {
            out.copyFromInput(base, rowBytes * d.height);
            continue;
        }
        // Rows above and below the coverage are copied as ranges; only covered rows are read,
        // blended and written.
        out.copyFromInput(base, static_cast<uint64_t>(c.top) * rowBytes);
        for (int64_t y = c.top; y < c.bottom; ++y) {
            std::memcpy(row.data(), d.file->data() + base + static_cast<uint64_t>(y) * rowBytes, rowBytes);
            blender.blend(ch, y, row.data());
            out.write(row);
        }
        out.copyFromInput(base + static_cast<uint64_t>(c.bottom) * rowBytes,
                          static_cast<uint64_t>(d.height - c.bottom) * rowBytes);
    }
    // Everything after the last channel's raw data is copied up to the end of the file.
    const uint64_t end = d.merged.channelDataOffsets.back() + rowBytes * d.height;
    out.copyFromInput(end, d.file->size() - end);
}

uint64_t rleCountAt(const DocumentData& d, uint64_t index) {
    const uint8_t* table = d.file->data() + d.merged.rowTableOffset;
    return d.version == 2 ? loadU32(table + index * 4) : loadU16(table + index * 2);
}

// Every covered row of every painted channel, blended and re-encoded, before anything is written:
// the row counts come first in the file.
std::vector<std::vector<std::vector<uint8_t>>> encodeCoveredRows(const DocumentData& d, const RowBlender& blender) {
    const Coverage& c = blender.coverage();
    std::vector<std::vector<std::vector<uint8_t>>> rows(d.channels);
    std::vector<uint8_t> row(d.merged.rowBytes);
    for (uint16_t ch = 0; ch < d.channels; ++ch) {
        if (!blender.paints(ch)) continue;
        // Walk the rows in order: finding each row from the table's start would be quadratic.
        StoredRow stored = storedRleRow(d, ch, static_cast<uint32_t>(c.top));
        for (int64_t y = c.top; y < c.bottom; ++y) {
            if (y > c.top)
                stored = {stored.offset + stored.length,
                          rleCountAt(d, static_cast<uint64_t>(ch) * d.height + static_cast<uint64_t>(y))};
            // A covered row is decoded, blended and packed again, so its stored length can differ
            // from the old one.
            if (!unpackBitsRow(d.file->data() + stored.offset, stored.length, row.data(), row.size()))
                throw Error(d.path, "image data", stored.offset,
                            "RLE row " + std::to_string(y) + " of channel " + std::to_string(ch) +
                                " does not decode to " + std::to_string(row.size()) + " bytes");
            blender.blend(ch, y, row.data());
            std::vector<uint8_t> encoded;
            packBitsRow(row.data(), row.size(), encoded);
            // Version 1 row counts are 16 bits, so a row that packs to more than 65535 bytes
            // throws before any byte has been written.
            if (d.version == 1 && encoded.size() > 0xFFFF)
                throw Error(d.path, "image data", d.merged.offset,
                            "a blended row is too long for the 16-bit row counts of a PSD");
            // rows[ch] ends up holding bottom - top rows in order; it stays empty for channels the
            // layer does not paint.
            rows[ch].push_back(std::move(encoded));
        }
    }
    return rows;
}

void writeRowCounts(const DocumentData& d, const RowBlender& blender,
                    const std::vector<std::vector<std::vector<uint8_t>>>& rows, OutputSink& out) {
    const Coverage& c = blender.coverage();
    const uint64_t width = d.version == 2 ? 4 : 2;
    for (uint16_t ch = 0; ch < d.channels; ++ch) {
        // Each channel's counts start height * width bytes after the previous channel's in the
        // table.
        const uint64_t base = d.merged.rowTableOffset + static_cast<uint64_t>(ch) * d.height * width;
        if (!blender.paints(ch)) {
            out.copyFromInput(base, d.height * width);
            continue;
        }
        out.copyFromInput(base, static_cast<uint64_t>(c.top) * width);
        // Only the covered rows' entries are replaced; counts before top and from bottom on are
        // copied from the input.
        std::vector<uint8_t> counts(static_cast<uint64_t>(c.bottom - c.top) * width);
        for (size_t i = 0; i < rows[ch].size(); ++i)
            width == 4 ? storeU32(&counts[i * 4], static_cast<uint32_t>(rows[ch][i].size()))
                       : storeU16(&counts[i * 2], static_cast<uint16_t>(rows[ch][i].size()));
        out.write(counts);
        out.copyFromInput(base + static_cast<uint64_t>(c.bottom) * width,
                          static_cast<uint64_t>(d.height - c.bottom) * width);
    }
}

void writeRle(const DocumentData& d, const RowBlender& blender, OutputSink& out) {
    const Coverage& c = blender.coverage();
    auto rows = encodeCoveredRows(d, blender);
    // Each channel's end is worked out first, because copying a channel's rows below the coverage
    // needs it.
    std::vector<uint64_t> ends = rleChannelEnds(d);
    out.copyFromInput(d.merged.offset, 2);
    writeRowCounts(d, blender, rows, out);
    for (uint16_t ch = 0; ch < d.channels; ++ch) {
        const uint64_t start = d.merged.channelDataOffsets[ch];
        if (!blender.paints(ch)) {
            out.copyFromInput(start, ends[ch] - start);
            continue;
        }
        StoredRow first = storedRleRow(d, ch, static_cast<uint32_t>(c.top));
        // Stored rows above the coverage are copied as one range, ending where the first covered
        // row begins.
        out.copyFromInput(start, first.offset - start);
        uint64_t after = first.offset;
        // after is where the first row below the coverage starts, found by adding the old lengths
        // of the covered rows to the first covered row's offset.
        for (int64_t y = c.top; y < c.bottom; ++y) after += rleCountAt(d, static_cast<uint64_t>(ch) * d.height + y);
        for (const auto& r : rows[ch]) out.write(r);
        out.copyFromInput(after, ends[ch] - after);
    }
    // Everything after the last channel's RLE data is copied up to the end of the file.
    out.copyFromInput(ends.back(), d.file->size() - ends.back());
}

// ZIP merged images are one stream over every channel: every row is inflated and deflated again
// (on several threads), blended where the layer covers it.
void writeZip(const DocumentData& d, const NewLayer& layer, OutputSink& out) {
    const uint64_t start = d.merged.offset + 2;
    // Every row of every channel passes through the encoder, covered or not, because the output is
    // one new stream.
    RowInflater in(d.file->data() + start, d.file->size() - start);
    out.copyFromInput(d.merged.offset, 2);
    ZipMergedEncoder encoder(d, layer, [&out](const uint8_t* data, size_t n) { out.write(data, n); });
    std::vector<uint8_t> row(d.merged.rowBytes);
    for (uint16_t ch = 0; ch < d.channels; ++ch)
        for (int64_t y = 0; y < static_cast<int64_t>(d.height); ++y) {
            if (!in.next(row.data(), row.size()))
                throw Error(d.path, "image data", start, "ZIP merged image is damaged or ends early");
            encoder.push(ch, y, row.data());
        }
    // Data left in the stream after the last row fails the write; it is not dropped.
    if (!in.finishedExactly())
        throw Error(d.path, "image data", start, "ZIP merged image holds more data than the image");
    // finish is called only after every row of every channel has been pushed.
    encoder.finish();
}

}  // namespace

// For each channel, the offset just past its last RLE row: its data offset plus all of its row
// counts.
std::vector<uint64_t> rleChannelEnds(const DocumentData& d) {
    std::vector<uint64_t> ends;
    for (uint16_t ch = 0; ch < d.channels; ++ch) {
        uint64_t end = d.merged.channelDataOffsets[ch];
        for (uint32_t y = 0; y < d.height; ++y) end += rleCountAt(d, static_cast<uint64_t>(ch) * d.height + y);
        ends.push_back(end);
    }
    return ends;
}

bool mergedImageChanges(const DocumentData& d, const NewLayer& layer) {
    // The image stays as it is in three cases: the document flags its merged image as not real
    // (the flag is present and false), the layer covers no canvas pixel, or the mode is Bitmap.
    const bool placeholder = d.realMergedFlag.has_value() && !*d.realMergedFlag;
    return !placeholder && !coverageOf(d, layer).empty() && d.mode != ColorMode::Bitmap;
}

ZipMergedEncoder::ZipMergedEncoder(const DocumentData& d, const NewLayer& layer, RowDeflater::Sink sink)
    : d_(d), blender_(std::make_unique<RowBlender>(d, layer)), deflater_(std::move(sink)), row_(d.merged.rowBytes) {}

ZipMergedEncoder::~ZipMergedEncoder() = default;

void ZipMergedEncoder::push(uint16_t channel, int64_t y, const uint8_t* storedRow) {
    const Coverage& c = blender_->coverage();
    // Unpainted channels and rows outside the coverage go to the deflater exactly as stored.
    if (!blender_->paints(channel) || y < c.top || y >= c.bottom) return deflater_.push(storedRow, row_.size());
    const bool predicted = d_.merged.compression == Compression::ZipPrediction;
    std::copy(storedRow, storedRow + row_.size(), row_.begin());
    // Blending works on the real samples, so prediction is undone on a copy, the row is blended,
    // and prediction is applied again. That way the new stream keeps the compression of the old
    // one.
    if (predicted) undoPrediction(row_.data(), d_.width, 1, d_.depth);
    blender_->blend(channel, y, row_.data());
    if (predicted) applyPrediction(row_.data(), d_.width, 1, d_.depth);
    deflater_.push(row_.data(), row_.size());
}

void writeMergedImage(const DocumentData& d, const NewLayer& layer, OutputSink& out) {
    if (!mergedImageChanges(d, layer)) {
        // The merged image runs to the end of the file, so copying from its offset onward writes
        // it unchanged.
        out.copyFromInput(d.merged.offset, d.file->size() - d.merged.offset);
        return;
    }
    switch (d.merged.compression) {
    case Compression::Raw: writeRaw(d, RowBlender(d, layer), out); break;
    case Compression::Rle: writeRle(d, RowBlender(d, layer), out); break;
    default: writeZip(d, layer, out); break;  // its encoder blends
    }
}

}  // namespace stampwell::psd
