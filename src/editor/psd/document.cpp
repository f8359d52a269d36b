/*
 * Document is the public face of a parsed PSD or PSB file. open maps a file and openBytes wraps a
 * byte vector; both read the file's sections in order into a DocumentData held in d_. Most
 * accessors answer from that parsed data. The decoders and the colour-mode and resource copies go
 * back to the underlying bytes at offsets the parse recorded. Pixel decoding runs through
 * readIntact, as the structural read does. addLayer only checks and records one pending new layer
 * with its insert position.
 */
#include "editor/psd/document.h"

#include "editor/psd/byte_cursor.h"
#include "editor/psd/channel_decoder.h"
#include "editor/psd/document_data.h"
#include "editor/psd/mapped_file.h"
#include "editor/psd/merged_decoder.h"
#include "editor/psd/new_layer_check.h"
#include "editor/psd/samples.h"

namespace stampwell::psd {

namespace {

std::unique_ptr<DocumentData> readStructure(std::filesystem::path path, const Limits& limits,
                                            std::unique_ptr<InputSource> input) {
    auto d = std::make_unique<DocumentData>();
    d->path = std::move(path);
    d->limits = limits;
    d->file = std::move(input);
    readIntact(*d, [&d] {
        // The sections are read in the order they appear in the file.
        readHeader(*d);
        readColorModeData(*d);
        readImageResources(*d);
        readLayerSection(*d);
        readMergedImageLayout(*d);
    });
    return d;
}

Planar decodeLayer(const DocumentData& d, size_t layerIndex) {
    if (layerIndex >= d.layers.size())
        throw Error(d.path, "layer records", 0, "no layer " + std::to_string(layerIndex));
    const LayerInfo& layer = d.layers[layerIndex];
    const LayerRecordSpan& span = d.recordSpans[layerIndex];
    Planar out;
    out.width = static_cast<uint32_t>(layer.bounds.width());
    out.height = static_cast<uint32_t>(layer.bounds.height());
    out.depth = d.depth;
    for (size_t i = 0; i < layer.channels.size(); ++i) {
        const ChannelInfo& info = layer.channels[i];
        // Channel -2 covers the layer mask's rectangle and -3 the rectangle recorded in the span;
        // every other channel covers the layer bounds.
        Rect area = info.id == -2 ? layer.maskBounds : info.id == -3 ? span.realMaskBounds : layer.bounds;
        ChannelGeometry g{static_cast<uint64_t>(area.width()), static_cast<uint64_t>(area.height()), d.depth,
                          d.version == 2, d.limits.maxAllocation};
        std::string section = "channel " + std::to_string(info.id) + " of layer " + std::to_string(layerIndex);
        // The cursor spans exactly this channel's recorded length, so decoding cannot run into the
        // next channel's bytes.
        ByteCursor c(d.file->data(), span.channelOffsets[i], span.channelOffsets[i] + info.length, d.path, section);
        ChannelPlane plane;
        plane.id = info.id;
        plane.width = static_cast<uint32_t>(g.width);
        plane.height = static_cast<uint32_t>(g.height);
        plane.samples = decodeLayerChannel(c, g);
        out.channels.push_back(std::move(plane));
    }
    return out;
}

Planar decodeMergedBand(const DocumentData& d, uint32_t firstRow, uint32_t rowCount) {
    // The check is written as rowCount > height - firstRow so the sum cannot wrap. With height
    // 100, a request for rows 90..109 fails because 20 > 10.
    if (firstRow > d.height || rowCount > d.height - firstRow)
        throw Error(d.path, "image data", d.merged.offset, "rows outside the image requested");
    uint64_t bandBytes = d.merged.rowBytes * rowCount;
    // The limit applies to the whole band across all channels, not to one plane.
    if (bandBytes * d.channels > d.limits.maxAllocation)
        throw Error(d.path, "image data", d.merged.offset, "band exceeds the allocation limit");
    Planar out;
    out.width = d.width;
    out.height = rowCount;
    out.depth = d.depth;
    for (uint16_t ch = 0; ch < d.channels; ++ch) {
        ChannelPlane plane;
        plane.id = static_cast<int16_t>(ch);
        plane.width = d.width;
        plane.height = rowCount;
        plane.samples.resize(bandBytes);
        // The rows are read in stored order and then swapped to native order, matching how layer
        // channels are returned.
        readMergedRowsStored(d, ch, firstRow, rowCount, plane.samples.data());
        swapSamples(plane.samples.data(), plane.samples.size(), d.bytesPerSample());
        out.channels.push_back(std::move(plane));
    }
    // In documents with a transparency plane, it follows the colour channels; callers find it as -1.
    if (d.mergedHasTransparency() && d.channels > colorChannelsOf(d.mode))
        out.channels[colorChannelsOf(d.mode)].id = -1;
    return out;
}

}  // namespace

std::unique_ptr<Document> Document::open(const std::filesystem::path& path, const Limits& limits) {
    auto d = readStructure(path, limits, std::make_unique<MappedFile>(path));
    return std::unique_ptr<Document>(new Document(std::move(d)));
}

std::unique_ptr<Document> Document::openBytes(std::vector<uint8_t> bytes, const std::filesystem::path& name,
                                              const Limits& limits) {
    // The name becomes path() and labels errors; no file is opened.
    auto d = readStructure(name, limits, std::make_unique<MemoryInput>(std::move(bytes)));
    return std::unique_ptr<Document>(new Document(std::move(d)));
}

Document::Document(std::unique_ptr<DocumentData> data) : d_(std::move(data)) {}
Document::~Document() = default;

const std::filesystem::path& Document::path() const { return d_->path; }
int Document::version() const { return d_->version; }
uint32_t Document::width() const { return d_->width; }
uint32_t Document::height() const { return d_->height; }
uint16_t Document::channelCount() const { return d_->channels; }
uint16_t Document::depth() const { return d_->depth; }
ColorMode Document::colorMode() const { return d_->mode; }
int Document::colorChannelCount() const {
    // Multichannel documents count every channel as colour; other modes use their mode's fixed
    // count.
    return d_->mode == ColorMode::Multichannel ? d_->channels : colorChannelsOf(d_->mode);
}
bool Document::canHoldLayers() const { return modeHoldsLayers(d_->mode); }
double Document::resolutionPpi() const { return d_->resolutionPpi; }
const std::vector<uint8_t>& Document::iccProfile() const { return d_->icc; }

std::vector<uint8_t> Document::colorModeData() const {
    const uint8_t* p = d_->file->data() + d_->colorModeDataOffset;
    // The section starts with a 4-byte big-endian length, which is followed by that many bytes.
    return {p + 4, p + 4 + loadU32(p)};  // the reader checked the length against the file
}

std::optional<std::vector<uint8_t>> Document::resourceData(uint16_t id) const {
    const ResourceBlock* block = d_->resource(id);
    if (!block) return std::nullopt;
    const uint8_t* p = d_->file->data() + block->dataOffset;
    // Copies dataSize bytes from the recorded offset; an absent id gives nullopt rather than an
    // empty vector.
    return std::vector<uint8_t>(p, p + block->dataSize);
}
// Returns true only when the flag was read and is false, so documents without the flag are not
// placeholders.
bool Document::mergedIsPlaceholder() const { return d_->realMergedFlag.has_value() && !*d_->realMergedFlag; }
bool Document::mergedHasTransparency() const { return d_->mergedHasTransparency(); }
Compression Document::mergedCompression() const { return d_->merged.compression; }
bool Document::hasLayerRecords() const { return !d_->layers.empty(); }
std::optional<int> Document::targetLayerIndex() const { return d_->targetLayer; }
const std::vector<LayerInfo>& Document::layers() const { return d_->layers; }
bool Document::hasPendingLayer() const { return d_->newLayer.has_value(); }

Planar Document::decodeLayerChannels(size_t layerIndex) const {
    return readIntact(*d_, [&] { return decodeLayer(*d_, layerIndex); });
}

Planar Document::decodeMergedRows(uint32_t firstRow, uint32_t rowCount) const {
    return readIntact(*d_, [&] { return decodeMergedBand(*d_, firstRow, rowCount); });
}

void Document::addLayer(NewLayer layer, size_t insertIndex) {
    // The check runs before anything is stored, so if it throws, the document keeps its earlier
    // pending layer and insert index.
    checkNewLayer(*d_, layer, insertIndex);
    d_->newLayer = std::move(layer);
    d_->insertIndex = insertIndex;
}

}  // namespace stampwell::psd
