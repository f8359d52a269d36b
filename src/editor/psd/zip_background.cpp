#include "editor/psd/zip_background.h"

#include <string>

#include "editor/psd/big_endian.h"
#include "editor/psd/error.h"
#include "editor/psd/packbits.h"
#include "editor/psd/zip_codec.h"
#include "editor/psd/zip_stream.h"

namespace stampwell::psd {

ZipBackground::ZipBackground(const DocumentData& d)
    : d_(d), channels_(static_cast<size_t>(colorChannelsOf(d.mode))), row_(d.merged.rowBytes) {
    measure();
}

ZipBackground::~ZipBackground() = default;

// The stored (unpredicted) bytes of the next row of the stream, which must be row `index`.
void ZipBackground::nextRow(uint8_t* row, uint64_t index) {
    const uint64_t start = d_.merged.offset + 2;
    if (!rows_ || index != nextIndex_) throw Error(d_.path, "image data", start, "ZIP rows read out of order");
    if (!rows_->next(row, d_.merged.rowBytes))
        throw Error(d_.path, "image data", start,
                    "ZIP merged image is damaged or ends before row " + std::to_string(index));
    if (d_.merged.compression == Compression::ZipPrediction) undoPrediction(row, d_.width, 1, d_.depth);
    ++nextIndex_;
}

void ZipBackground::positionAt(uint16_t ch) {
    const uint64_t start = d_.merged.offset + 2;
    const uint64_t first = static_cast<uint64_t>(ch) * d_.height;
    if (!rows_ || nextIndex_ > first) {
        rows_ = std::make_unique<RowInflater>(d_.file->data() + start, d_.file->size() - start);
        nextIndex_ = 0;
    }
    while (nextIndex_ < first) nextRow(row_.data(), nextIndex_);
}

// A PSD row longer than its 16-bit count can say makes the whole channel raw, as the RLE encoder
// of layer channels does.
void ZipBackground::measure() {
    const bool psb = d_.version == 2;
    const uint64_t countWidth = psb ? 4 : 2;
    positionAt(0);
    for (auto& channel : channels_) {
        bool fits = true;
        uint64_t payload = 0;
        for (uint32_t y = 0; y < d_.height; ++y) {
            nextRow(row_.data(), nextIndex_);
            encoded_.clear();
            packBitsRow(row_.data(), row_.size(), encoded_);
            fits = fits && (psb || encoded_.size() <= 0xFFFF);
            if (fits) channel.rowLengths.push_back(static_cast<uint32_t>(encoded_.size()));
            payload += encoded_.size();
        }
        if (!fits) channel.rowLengths = {};
        channel.size = 2 + (fits ? d_.height * countWidth + payload : d_.merged.rowBytes * d_.height);
    }
}

void ZipBackground::write(uint16_t ch, OutputSink& out) {
    positionAt(ch);
    const Measured& channel = channels_[ch];
    if (!channel.rowLengths.empty()) return writeRle(ch, out);
    const uint8_t code[2] = {0, 0};
    out.write(code, 2);
    for (uint32_t y = 0; y < d_.height; ++y) {
        nextRow(row_.data(), nextIndex_);
        out.write(row_.data(), row_.size());
    }
}

void ZipBackground::writeRle(uint16_t ch, OutputSink& out) {
    const Measured& channel = channels_[ch];
    const bool psb = d_.version == 2;
    std::vector<uint8_t> head;
    ByteWriter w(head);
    w.u16(1);
    for (uint32_t length : channel.rowLengths) psb ? w.u32(length) : w.u16(static_cast<uint16_t>(length));
    out.write(head);
    for (uint32_t y = 0; y < d_.height; ++y) {
        nextRow(row_.data(), nextIndex_);
        encoded_.clear();
        packBitsRow(row_.data(), row_.size(), encoded_);
        if (encoded_.size() != channel.rowLengths[y])
            throw Error(d_.path, "image data", d_.merged.offset, "the ZIP merged image changed while it was read");
        out.write(encoded_);
    }
}

}  // namespace stampwell::psd
