/*
 * Streams every row of the requested channels of the merged image to a visitor, channel by channel
 * and top to bottom. Raw, RLE or ZIP data is decoded one row at a time into a single buffer. Each
 * row goes through swapSamples with the sample width before the visit. As the reader moves on,
 * PageReleaser hands back the mapped pages behind it, so resident memory stays bounded however
 * large the file is.
 */
#include <algorithm>
#include <cstring>

#include "editor/psd/big_endian.h"
#include "editor/psd/document.h"
#include "editor/psd/document_data.h"
#include "editor/psd/packbits.h"
#include "editor/psd/samples.h"
#include "editor/psd/zip_codec.h"
#include "editor/psd/zip_stream.h"

namespace stampwell::psd {

namespace {

// Hands back the pages behind a reader that moves forward through the file, a few megabytes at a
// time so that the system calls cost nothing next to the decoding.
class PageReleaser {
public:
    explicit PageReleaser(const InputSource& file) : file_(file) {}
    void passed(uint64_t offset) {
        // A release happens only once the reader is kStep (8 MiB) past the last one. Passing 5 MiB
        // does nothing, passing 9 MiB releases [0, 9 MiB), and the next release waits for 17 MiB.
        if (offset < released_ + kStep) return;
        file_.releasePages(released_, offset);
        released_ = offset;
    }

private:
    static constexpr uint64_t kStep = 8 << 20;
    const InputSource& file_;
    uint64_t released_ = 0;
};

class RowStreamer {
public:
    // A channelCount above the document's channel count is clamped to it.
    RowStreamer(const DocumentData& d, uint16_t channelCount, const MergedRowVisitor& visit)
        : d_(d), channels_(std::min(channelCount, d.channels)), visit_(visit), row_(d.merged.rowBytes),
          pages_(*d.file) {}

    void run() {
        switch (d_.merged.compression) {
        case Compression::Raw: raw(); break;
        case Compression::Rle: rle(); break;
        default: zip(); break;
        }
    }

private:
    void deliver(uint16_t channel, uint32_t y) {
        // The swap happens in place, in a buffer the next row overwrites, so a visitor must copy
        // whatever it keeps.
        swapSamples(row_.data(), row_.size(), d_.bytesPerSample());
        visit_(channel, y, row_.data());
    }

    void raw() {
        for (uint16_t ch = 0; ch < channels_; ++ch)
            for (uint32_t y = 0; y < d_.height; ++y) {
                // Raw rows of a channel sit back to back, rowBytes each, from that channel's data
                // offset.
                uint64_t offset = d_.merged.channelDataOffsets[ch] + y * row_.size();
                std::memcpy(row_.data(), d_.file->data() + offset, row_.size());
                pages_.passed(offset);
                deliver(ch, y);
            }
    }

    void rle() {
        const uint8_t* table = d_.file->data() + d_.merged.rowTableOffset;
        for (uint16_t ch = 0; ch < channels_; ++ch) {
            uint64_t offset = d_.merged.channelDataOffsets[ch];
            for (uint32_t y = 0; y < d_.height; ++y) {
                uint64_t index = static_cast<uint64_t>(ch) * d_.height + y;
                // Lengths are read in the same channel-major order the rows are walked, so the
                // data offset only ever moves forward.
                uint64_t length = d_.version == 2 ? loadU32(table + index * 4) : loadU16(table + index * 2);
                if (!unpackBitsRow(d_.file->data() + offset, length, row_.data(), row_.size()))
                    throw Error(d_.path, "image data", offset,
                                "RLE row " + std::to_string(y) + " of channel " + std::to_string(ch) +
                                    " does not decode to " + std::to_string(row_.size()) + " bytes");
                offset += length;
                // Pages are released up to the end of the row just decoded.
                pages_.passed(offset);
                deliver(ch, y);
            }
        }
    }

    // One deflate stream over all channels, so the channels come in order anyway.
    void zip() {
        const uint64_t start = d_.merged.offset + 2;
        const bool predicted = d_.merged.compression == Compression::ZipPrediction;
        // With prediction set, a 1-bit image fails before any row is inflated.
        if (predicted && d_.depth == 1)
            throw Error(d_.path, "image data", d_.merged.offset, "prediction is not defined for 1-bit images");
        RowInflater rows(d_.file->data() + start, d_.file->size() - start);
        // Only the first channels_ channels are inflated; the stream beyond the last requested row
        // is never read.
        for (uint16_t ch = 0; ch < channels_; ++ch)
            for (uint32_t y = 0; y < d_.height; ++y) {
                if (!rows.next(row_.data(), row_.size()))
                    throw Error(d_.path, "image data", start,
                                "ZIP merged image is damaged or ends before row " + std::to_string(y) + " of channel " +
                                    std::to_string(ch));
                if (predicted) undoPrediction(row_.data(), d_.width, 1, d_.depth);
                // consumed() counts the compressed bytes read so far, which gives how far into the
                // file the reader has moved.
                pages_.passed(start + rows.consumed());
                deliver(ch, y);
            }
    }

    const DocumentData& d_;
    const uint16_t channels_;
    const MergedRowVisitor& visit_;
    std::vector<uint8_t> row_;
    PageReleaser pages_;
};

}  // namespace

void Document::streamMergedRows(uint16_t channelCount, const MergedRowVisitor& visit) const {
    // Each call builds its own streamer, so the row buffer lives only for that call.
    RowStreamer(*d_, channelCount, visit).run();
}

}  // namespace stampwell::psd
