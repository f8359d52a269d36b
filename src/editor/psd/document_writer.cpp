/*
 * Writes a document to an output sink: with no pending layer the input is copied whole, otherwise
 * an edited copy is assembled. For an edit it builds the new records (a Background record first
 * when the document is flat, then the added layer), derives the resource and layer-section pieces
 * from them, then emits header and colour mode data unchanged, resources, layer section and merged
 * image in file order. Both public write methods run inside readIntact, so a file that shrinks
 * during the copy is reported as truncated rather than as whatever fault the missing bytes caused.
 */
#include "editor/psd/big_endian.h"
#include "editor/psd/channel_encoder.h"
#include "editor/psd/document.h"
#include "editor/psd/document_data.h"
#include "editor/psd/encoded_channel_cache.h"
#include "editor/psd/layer_section_writer.h"
#include "editor/psd/merged_decoder.h"
#include "editor/psd/merged_writer.h"
#include "editor/psd/new_layer_compression.h"
#include "editor/psd/output_sink.h"
#include "editor/psd/resource_ids.h"
#include "editor/psd/resource_writer.h"
#include "editor/psd/thumbnail.h"
#include "editor/psd/zip_background.h"

namespace stampwell::psd {

namespace {

BuiltLayer watermarkLayer(const DocumentData& d, const NewLayer& layer, uint32_t id) {
    BuiltLayer built;
    built.name = layer.name;
    built.bounds = {layer.top, layer.left, layer.bottom, layer.right};
    built.layerId = id;
    const uint64_t w = static_cast<uint64_t>(built.bounds.width()), h = static_cast<uint64_t>(built.bounds.height());
    const Compression compression = newLayerCompression(d);
    // Channels are gathered by id from -1 up to the mode's colour channel count, so they come out
    // in that order whatever order the caller gave; ids outside that range are skipped, and a
    // repeated id yields two entries. Encoding goes through the process-wide cache.
    for (int16_t channelId = -1; channelId < colorChannelsOf(d.mode); ++channelId)
        for (const auto& plane : layer.channels)
            if (plane.id == channelId) {
                built.channelIds.push_back(channelId);
                built.channelData.push_back(
                    {Piece::made(encodeLayerChannelOnce(plane.samples, w, h, d.depth, d.version == 2, compression))});
            }
    return built;
}

// A flat document's picture as a Background record. RLE and raw merged channels are stored just as
// a layer channel is, so their bytes are copied; ZIP ones are encoded as RLE in the one pass the
// ZipBackground makes over the stream.
std::vector<Piece> backgroundChannel(const DocumentData& d, uint16_t ch, const std::vector<uint64_t>& rleEnds,
                                     const std::shared_ptr<ZipBackground>& zip) {
    const uint64_t rows = d.height;
    if (d.merged.compression == Compression::Raw)
        return {Piece::made({0, 0}), Piece::input(d.merged.channelDataOffsets[ch], d.merged.rowBytes * rows)};
    if (d.merged.compression == Compression::Rle) {
        const uint64_t countWidth = d.version == 2 ? 4 : 2;
        const uint64_t start = d.merged.channelDataOffsets[ch];
        // RLE: code 1, then this channel's slice of the row-count table (2-byte counts in PSD,
        // 4-byte in PSB), then its compressed rows up to rleEnds[ch]; e.g. height 100 in a PSD
        // puts channel 2's counts at rowTableOffset + 400, 200 bytes long.
        return {Piece::made({0, 1}), Piece::input(d.merged.rowTableOffset + ch * rows * countWidth, rows * countWidth),
                Piece::input(start, rleEnds[ch] - start)};
    }
    // The size is known ahead from the ZipBackground and the bytes are produced only when emitted;
    // the lambda holds the shared_ptr so the background outlives this call.
    return {Piece::produced(zip->channelSize(ch), [zip, ch](OutputSink& out) { zip->write(ch, out); })};
}

// Anything other than raw or RLE goes through ZipBackground.
bool isZip(Compression c) { return c != Compression::Raw && c != Compression::Rle; }

BuiltLayer backgroundLayer(const DocumentData& d, uint32_t id, const std::shared_ptr<ZipBackground>& zip) {
    BuiltLayer built;
    built.name = "Background";
    built.bounds = {0, 0, static_cast<int32_t>(d.height), static_cast<int32_t>(d.width)};
    built.flags = 0x09;
    built.nameSource = "bgnd";
    built.layerId = id;
    const Compression compression = d.merged.compression;
    // Channel ends are needed only by the RLE branch of backgroundChannel, so they are computed
    // only then.
    std::vector<uint64_t> ends = compression == Compression::Rle ? rleChannelEnds(d) : std::vector<uint64_t>{};
    for (int16_t ch = 0; ch < colorChannelsOf(d.mode); ++ch) {
        built.channelIds.push_back(ch);
        built.channelData.push_back(backgroundChannel(d, static_cast<uint16_t>(ch), ends, zip));
    }
    return built;
}

std::optional<std::vector<uint8_t>> newThumbnail(const DocumentData& d, const NewLayer& layer) {
    const ResourceBlock* r = d.resource(resource_id::Thumbnail);
    // The layer must be a non-empty rectangle that overlaps the canvas; one with bottom 0 lies
    // wholly above it and leaves the stored thumbnail untouched.
    const bool visible = layer.bottom > 0 && layer.right > 0 && layer.top < static_cast<int64_t>(d.height) &&
                         layer.left < static_cast<int64_t>(d.width) && layer.bottom > layer.top &&
                         layer.right > layer.left;
    if (!r || !visible) return std::nullopt;  // nothing to show: keep the old JPEG rather than recompress it
    return stampThumbnail(d.file->data() + r->dataOffset, r->dataSize, d.width, d.height, d.mode, d.depth, layer);
}

void writeEdited(const DocumentData& d, OutputSink& out) {
    const NewLayer& layer = *d.newLayer;
    const bool flat = d.layers.empty();
    // New ids start above the largest in use; e.g. largest 7 in a flat document gives Background 8
    // and the added layer 9, and the resource edit is handed 9.
    uint32_t nextId = largestLayerId(d) + 1;
    std::shared_ptr<ZipBackground> zip;
    if (flat && isZip(d.merged.compression)) zip = std::make_shared<ZipBackground>(d, &layer);
    std::vector<BuiltLayer> added;
    if (flat) added.push_back(backgroundLayer(d, nextId++, zip));
    added.push_back(watermarkLayer(d, layer, nextId));
    // In a flat document both new records go in at the bottom, Background below the added layer;
    // insertIndex is not used.
    const size_t at = flat ? 0 : d.insertIndex;

    ResourceEdit edit{at, added.size(), nextId, newThumbnail(d, layer)};
    std::vector<Piece> resources = resourcePieces(d, edit);
    std::vector<Piece> layers = layerSectionPieces(d, added, at);
    // Everything before the resources (header and colour mode data) is copied unchanged.
    out.copyFromInput(0, d.resourcesOffset);
    emit(out, resources);
    emit(out, layers);
    // ZipBackground may already have re-encoded the merged image in its single pass; otherwise
    // writeMergedImage produces it.
    if (zip && zip->rewroteMergedImage())
        zip->writeMergedImage(out);
    else
        writeMergedImage(d, layer, out);
}

void writeDocument(const DocumentData& d, OutputSink& out) {
    if (!d.newLayer) {
        // No pending layer: the output equals the input byte for byte.
        out.copyFromInput(0, d.file->size());
        return;
    }
    writeEdited(d, out);
}

}  // namespace

void Document::write(std::ostream& out) const {
    readIntact(*d_, [&] {
        StreamSink sink(*d_->file, out);
        writeDocument(*d_, sink);
    });
}

void Document::writeTo(int fd) const {
    readIntact(*d_, [&] {
        DescriptorSink sink(*d_->file, d_->path, fd);
        writeDocument(*d_, sink);
        // Flushing inside readIntact means a copy that ends early because the file shrank is still
        // reported as truncation.
        sink.flush();
    });
}

}  // namespace stampwell::psd
