#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "editor/psd/document_data.h"
#include "editor/psd/output_sink.h"
#include "editor/psd/spill_file.h"

namespace stampwell::psd {

// A flat document's ZIP picture as the RLE channels of its Background record, and its merged image
// with the new layer blended in, from one pass over the stream. The row counts of each channel
// come before its rows in the file, and the merged image comes last, so what the pass makes waits
// in a temporary file until its place in the output is reached: memory stays at a few rows
// whatever the picture's size.
class ZipBackground {
public:
    // With a layer, the merged image is blended and compressed again in the same pass.
    ZipBackground(const DocumentData& d, const NewLayer* layer);
    ~ZipBackground();
    ZipBackground(const ZipBackground&) = delete;
    ZipBackground& operator=(const ZipBackground&) = delete;

    // Compression code and payload of one colour channel of the Background: their size, and writing them.
    uint64_t channelSize(uint16_t ch) const { return channels_.at(ch).size; }
    void write(uint16_t ch, OutputSink& out);

    // The image data section: the compression code and the stream made in the pass. Only when a
    // layer was given and the merged image changes.
    bool rewroteMergedImage() const { return merged_.has_value(); }
    void writeMergedImage(OutputSink& out);

private:
    struct Measured {
        std::vector<uint32_t> rowLengths;  // empty when the channel is stored raw
        uint64_t size = 0;                 // compression code included
        uint64_t rleAt = 0, rawAt = 0;     // where its rows start in the spill files
    };

    void readAll(const NewLayer* layer);
    void measureRow(Measured& channel, bool& fits);

    const DocumentData& d_;
    std::vector<Measured> channels_;
    SpillFile rle_;
    std::optional<SpillFile> raw_;  // only when an RLE row might not fit a PSD's 16-bit count
    std::optional<SpillFile> merged_;
    std::vector<uint8_t> row_;
    std::vector<uint8_t> encoded_;
};

}  // namespace stampwell::psd
