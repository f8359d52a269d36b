#pragma once

#include <memory>

#include "editor/psd/document_data.h"
#include "editor/psd/output_sink.h"
#include "editor/psd/zip_stream.h"

namespace stampwell::psd {

// Writes the image data section with the new layer composited over it. Rows the layer does not
// cover are copied as stored (compressed bytes and row counts included).
void writeMergedImage(const DocumentData& d, const NewLayer& layer, OutputSink& out);

// False when the merged image is written as it is stored: a placeholder, a Bitmap picture, or a
// layer wholly outside the canvas.
bool mergedImageChanges(const DocumentData& d, const NewLayer& layer);

class RowBlender;

// Blends the new layer into the rows of a ZIP merged image and deflates them. Rows come in stored
// order, channel after channel, as inflated (prediction filter still applied); the compressed
// stream, without the compression code before it, goes to the sink.
class ZipMergedEncoder {
public:
    ZipMergedEncoder(const DocumentData& d, const NewLayer& layer, RowDeflater::Sink sink);
    ~ZipMergedEncoder();
    ZipMergedEncoder(const ZipMergedEncoder&) = delete;
    ZipMergedEncoder& operator=(const ZipMergedEncoder&) = delete;

    void push(uint16_t channel, int64_t y, const uint8_t* storedRow);
    void finish() { deflater_.finish(); }

private:
    const DocumentData& d_;
    std::unique_ptr<RowBlender> blender_;
    RowDeflater deflater_;
    std::vector<uint8_t> row_;
};

// The stored end of each channel's RLE rows.
std::vector<uint64_t> rleChannelEnds(const DocumentData& d);

}  // namespace stampwell::psd
