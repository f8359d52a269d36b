#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/psd/document_data.h"
#include "editor/psd/output_sink.h"

namespace stampwell::psd {

class RowInflater;

// A flat document's ZIP picture as the RLE channels of its Background record, in memory of a few
// rows whatever the picture's size. The row counts come first in the file, so one pass over the
// stream measures every row's encoding; the rows are inflated and encoded again, channel after
// channel, while they are written.
class ZipBackground {
public:
    explicit ZipBackground(const DocumentData& d);
    ~ZipBackground();
    ZipBackground(const ZipBackground&) = delete;
    ZipBackground& operator=(const ZipBackground&) = delete;

    // Compression code and payload of one colour channel: their size, and writing them. Channels
    // are written in order; going back starts the stream again.
    uint64_t channelSize(uint16_t ch) const { return channels_.at(ch).size; }
    void write(uint16_t ch, OutputSink& out);

private:
    struct Measured {
        std::vector<uint32_t> rowLengths;  // empty when the channel is stored raw
        uint64_t size = 0;                 // compression code included
    };

    void measure();
    void nextRow(uint8_t* row, uint64_t index);
    void positionAt(uint16_t ch);
    void writeRle(uint16_t ch, OutputSink& out);

    const DocumentData& d_;
    std::vector<Measured> channels_;
    std::unique_ptr<RowInflater> rows_;
    uint64_t nextIndex_ = 0;  // of the row the inflater gives next, counted over all channels
    std::vector<uint8_t> row_;
    std::vector<uint8_t> encoded_;
};

}  // namespace stampwell::psd
