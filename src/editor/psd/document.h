#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "editor/psd/error.h"
#include "editor/psd/types.h"

namespace stampwell::psd {

struct DocumentData;

// One row of one merged-image channel in native byte order (1-bit rows stay packed).
using MergedRowVisitor = std::function<void(uint16_t channel, uint32_t row, const uint8_t* samples)>;

// A PSD or PSB document opened for reading its structure; pixels are decoded on demand from the
// file, which stays open. One layer can be added; writing streams the original bytes through and
// changes only what the new layer requires. Every failure is an Error; a file that shrinks while
// it is read is one too ("truncated"), never a crash.
class Document {
public:
    static std::unique_ptr<Document> open(const std::filesystem::path& path, const Limits& limits = {});
    // The same reader over bytes in memory; `name` stands for the file in messages.
    static std::unique_ptr<Document> openBytes(std::vector<uint8_t> bytes, const std::filesystem::path& name = "memory",
                                               const Limits& limits = {});
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const std::filesystem::path& path() const;

    int version() const;  // 1 = PSD, 2 = PSB
    bool isPsb() const { return version() == 2; }
    uint32_t width() const;
    uint32_t height() const;
    uint16_t channelCount() const;  // header channels of the merged image
    uint16_t depth() const;         // 1, 8, 16 or 32
    ColorMode colorMode() const;
    int colorChannelCount() const;  // channels of the mode (3 RGB, 4 CMYK, 1 gray...)
    bool canHoldLayers() const;     // false for Bitmap, Indexed and Multichannel

    double resolutionPpi() const;                    // horizontal resolution, 72 when the document gives none
    const std::vector<uint8_t>& iccProfile() const;  // empty when the document has none
    std::vector<uint8_t> colorModeData() const;      // as stored, e.g. the palette of Indexed documents
    std::optional<std::vector<uint8_t>> resourceData(uint16_t id) const;

    bool mergedIsPlaceholder() const;    // saved without its real merged image
    bool mergedHasTransparency() const;  // the merged image carries a transparency plane
    Compression mergedCompression() const;
    bool hasLayerRecords() const;
    std::optional<int> targetLayerIndex() const;  // selected record, counted from the bottom

    // Records in file order, bottom to top, group markers included.
    const std::vector<LayerInfo>& layers() const;

    // Channels of one record, each sized to the area its id covers (bounds or mask rectangle).
    Planar decodeLayerChannels(size_t layerIndex) const;
    // A band of the merged image, every header channel in header order. Ids: colour channels
    // 0..n-1, the transparency plane (when the merged image has one) -1, saved alpha and spot
    // channels their header index.
    Planar decodeMergedRows(uint32_t firstRow, uint32_t rowCount) const;
    // Every row of the first channelCount header channels in the order the file stores them
    // (channel by channel, top to bottom), decoded in one pass with one row in memory; pages read
    // are given back as it goes, so a document of any size is read in bounded memory.
    void streamMergedRows(uint16_t channelCount, const MergedRowVisitor& visit) const;

    // Records the layer to insert at insertIndex of the bottom-to-top record list (layers().size()
    // puts it on top). A flat document first gains a Background record holding its picture.
    // Applied when saving. Throws for modes that cannot hold layers and for malformed layers.
    void addLayer(NewLayer layer, size_t insertIndex);
    bool hasPendingLayer() const;

    // Writes the document (with the added layer, if any) at the descriptor's position: unchanged
    // ranges are copied kernel-side where possible. Without an added layer the output equals the
    // input byte for byte. A failing write throws std::system_error carrying its errno; a fault of
    // the input throws Error. Making the result durable and naming it is the caller's affair.
    void writeTo(int fd) const;
    // The same document into a stream, every byte through memory: for documents kept in memory.
    void write(std::ostream& out) const;

private:
    explicit Document(std::unique_ptr<DocumentData> data);
    std::unique_ptr<DocumentData> d_;
};

}  // namespace stampwell::psd
