#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "editor/psd/input_source.h"
#include "editor/psd/types.h"

namespace stampwell::psd {

// Where things are in the input, as found by the structure reader. Offsets are absolute.

struct ResourceBlock {
    uint16_t id = 0;
    uint64_t offset = 0;    // start of the '8BIM' signature
    uint64_t blockEnd = 0;  // after the data and its pad byte
    uint64_t dataOffset = 0;
    uint32_t dataSize = 0;
};

struct LayerRecordSpan {
    uint64_t offset = 0;
    uint64_t end = 0;
    std::vector<uint64_t> channelOffsets;  // start of each channel's data (compression code)
    Rect realMaskBounds;                   // the area of channel -3
};

struct GlobalBlock {
    std::array<char, 4> key{};
    uint64_t offset = 0;  // start of the signature
    uint64_t dataOffset = 0;
    uint64_t dataLength = 0;
    uint64_t end = 0;  // after the data and its padding
    int lengthWidth = 4;
};

// The layer info structure (count, records, channel data), wherever the document keeps it.
struct LayerContainer {
    enum class Place { None, LayerInfo, GlobalBlock };
    Place place = Place::None;
    size_t globalBlockIndex = 0;  // when place == GlobalBlock
    uint64_t contentOffset = 0;   // the i16 count
    uint64_t contentEnd = 0;      // end of the container's content (padding included)
    int16_t count = 0;            // signed as stored
    uint64_t channelDataStart = 0;
    uint64_t channelDataEnd = 0;
};

struct MergedImage {
    uint64_t offset = 0;  // the compression code
    Compression compression = Compression::Raw;
    uint64_t rowBytes = 0;
    uint64_t rowTableOffset = 0;               // RLE: channels * height counts
    std::vector<uint64_t> channelDataOffsets;  // RLE/raw: start of each channel's rows
};

struct DocumentData {
    std::filesystem::path path;
    Limits limits;
    std::unique_ptr<InputSource> file;

    int version = 1;
    uint16_t channels = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    uint16_t depth = 8;
    ColorMode mode = ColorMode::Rgb;

    uint64_t colorModeDataOffset = 0;  // the length field
    uint64_t resourcesOffset = 0;      // the length field
    uint64_t resourcesEnd = 0;
    std::vector<ResourceBlock> resources;

    uint64_t layerSectionOffset = 0;  // the length field
    uint64_t layerSectionLength = 0;
    uint64_t layerSectionEnd = 0;
    uint64_t layerInfoOffset = 0;  // the layer info length field, when the section is not empty
    uint64_t layerInfoLength = 0;
    uint64_t layerInfoEnd = 0;
    std::vector<GlobalBlock> globalBlocks;
    bool mergedTransparencyBlock = false;  // Mt16/Mt32/Mtrn

    LayerContainer container;
    std::vector<LayerRecordSpan> recordSpans;
    std::vector<LayerInfo> layers;

    MergedImage merged;

    double resolutionPpi = 72.0;
    std::vector<uint8_t> icc;
    std::optional<bool> realMergedFlag;  // the version info resource, when present
    std::optional<int> targetLayer;

    // The pending edit.
    std::optional<NewLayer> newLayer;
    size_t insertIndex = 0;

    int lengthWidth() const { return version == 2 ? 8 : 4; }
    bool mergedHasTransparency() const { return container.count < 0 || mergedTransparencyBlock; }
    int bytesPerSample() const { return depth == 32 ? 4 : depth == 16 ? 2 : 1; }
    const ResourceBlock* resource(uint16_t id) const {
        for (const auto& r : resources)
            if (r.id == id) return &r;
        return nullptr;
    }
};

// Runs a read of the input. When the file shrank under it, whatever the read made of the missing
// bytes (zeros, or a fault they caused) gives way to the one failure that says what happened.
template <class Read>
auto readIntact(const DocumentData& d, Read&& read) {
    auto checkInput = [&d] {
        if (d.file->shrank()) throwTruncated(d.path, d.file->descriptor());
    };
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Read>>) {
            read();
            checkInput();
        } else {
            auto result = read();
            checkInput();
            return result;
        }
    } catch (...) {
        checkInput();
        throw;
    }
}

int colorChannelsOf(ColorMode mode);
bool modeHoldsLayers(ColorMode mode);

// Structure readers, one per section; each fills its part of DocumentData or throws Error.
void readHeader(DocumentData& d);
void readColorModeData(DocumentData& d);
void readImageResources(DocumentData& d);
void readLayerSection(DocumentData& d);
void readMergedImageLayout(DocumentData& d);

}  // namespace stampwell::psd
