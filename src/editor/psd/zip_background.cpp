/*
 * Implements ZipBackground: the constructor chooses the spill files it needs and runs readAll at
 * once, so every size is known before any write. readAll inflates the stored rows in order, feeds
 * the merged encoder and packs each colour row. write and writeMergedImage then copy the results
 * back out of the spill files.
 */
#include "editor/psd/zip_background.h"

#include <string>

#include "editor/psd/big_endian.h"
#include "editor/psd/error.h"
#include "editor/psd/merged_writer.h"
#include "editor/psd/packbits.h"
#include "editor/psd/zip_codec.h"
#include "editor/psd/zip_stream.h"

namespace stampwell::psd {

ZipBackground::ZipBackground(const DocumentData& d, const NewLayer* layer)
    : d_(d), channels_(static_cast<size_t>(colorChannelsOf(d.mode))), row_(d.merged.rowBytes) {
    // Only a PSD's 16-bit row counts can overflow, so only then is a raw copy of every colour row
    // kept as a fallback.
    if (d.version == 1 && packBitsWorstCase(d.merged.rowBytes) > 0xFFFF) raw_.emplace();
    if (layer && mergedImageChanges(d, *layer)) merged_.emplace();
    readAll(layer);
}

ZipBackground::~ZipBackground() = default;

// One pass over the stream: each colour row is encoded for the Background; every row (alpha and
// spot channels too) goes to the merged image's encoder.
void ZipBackground::readAll(const NewLayer* layer) {
    // Skips the stored 2-byte compression code.
    const uint64_t start = d_.merged.offset + 2;
    RowInflater rows(d_.file->data() + start, d_.file->size() - start);
    std::optional<ZipMergedEncoder> encoder;
    if (merged_) encoder.emplace(d_, *layer, [this](const uint8_t* data, size_t n) { merged_->append(data, n); });
    const bool predicted = d_.merged.compression == Compression::ZipPrediction;
    // Without the encoder, only the colour channels are read, and the rest of the stream is left
    // unread.
    const uint16_t rowsNeeded = encoder ? d_.channels : static_cast<uint16_t>(channels_.size());
    for (uint16_t ch = 0; ch < rowsNeeded; ++ch) {
        Measured* channel = ch < channels_.size() ? &channels_[ch] : nullptr;
        bool fits = true;
        if (channel) channel->rleAt = rle_.size(), channel->rawAt = raw_ ? raw_->size() : 0;
        for (uint32_t y = 0; y < d_.height; ++y) {
            if (!rows.next(row_.data(), row_.size()))
                throw Error(d_.path, "image data", start,
                            "ZIP merged image is damaged or ends before row " + std::to_string(y) + " of channel " +
                                std::to_string(ch));
            // The encoder gets each row as stored, before prediction is undone below.
            if (encoder) encoder->push(ch, y, row_.data());
            if (!channel) continue;
            if (predicted) undoPrediction(row_.data(), d_.width, 1, d_.depth);
            measureRow(*channel, fits);
        }
        if (!channel) continue;
        // A PSD row longer than its 16-bit count can say makes the whole channel raw, as the RLE
        // encoder of layer channels does.
        if (!fits) channel->rowLengths = {};
        const uint64_t countWidth = d_.version == 2 ? 4 : 2;
        // Example: a PSD channel 100 rows high with 5000 RLE bytes takes 2 + 100*2 + 5000 = 5202
        // bytes.
        channel->size =
            2 + (fits ? d_.height * countWidth + (rle_.size() - channel->rleAt) : d_.merged.rowBytes * d_.height);
    }
    if (!encoder) return;
    if (!rows.finishedExactly())
        throw Error(d_.path, "image data", start, "ZIP merged image holds more data than the image");
    encoder->finish();
}

void ZipBackground::measureRow(Measured& channel, bool& fits) {
    encoded_.clear();
    packBitsRow(row_.data(), row_.size(), encoded_);
    rle_.append(encoded_);
    if (raw_) raw_->append(row_);
    // Once one row is too long, fits stays false, and later rows add no lengths.
    fits = fits && (d_.version == 2 || encoded_.size() <= 0xFFFF);
    if (fits) channel.rowLengths.push_back(static_cast<uint32_t>(encoded_.size()));
}

void ZipBackground::write(uint16_t ch, OutputSink& out) {
    const Measured& channel = channels_.at(ch);
    std::vector<uint8_t> head;
    ByteWriter w(head);
    // Code 0, followed by the rows as decoded, copied from the raw spill file.
    if (channel.rowLengths.empty()) {
        w.u16(0);
        out.write(head);
        return raw_->copyTo(out, channel.rawAt, d_.merged.rowBytes * d_.height);
    }
    w.u16(1);
    uint64_t payload = 0;
    for (uint32_t length : channel.rowLengths) {
        // All the counts go before the payload: 4 bytes each in a PSB, 2 in a PSD.
        d_.version == 2 ? w.u32(length) : w.u16(static_cast<uint16_t>(length));
        payload += length;
    }
    out.write(head);
    rle_.copyTo(out, channel.rleAt, payload);
}

void ZipBackground::writeMergedImage(OutputSink& out) {
    // The original 2-byte compression code is kept, and the stream made in the pass follows it.
    out.copyFromInput(d_.merged.offset, 2);
    merged_->copyTo(out, 0, merged_->size());
}

}  // namespace stampwell::psd
