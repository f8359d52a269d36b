/*
 * Rebuilds the layer and mask information section as a list of pieces, each either bytes made here
 * or a range copied from the input, with new layer records and their channel data spliced in at a
 * chosen record position. containerContent lays out the count, the records and the channel data.
 * layerInfo, inGlobalBlock or intoFlatDocument then wrap that content the way the document already
 * stores its layers, and layerSectionPieces puts the section length in front. Each length is
 * measured from the finished pieces with totalSize, so every length field matches the bytes that
 * follow it.
 */
#include "editor/psd/layer_section_writer.h"

#include <cstdlib>

#include "editor/psd/big_endian.h"
#include "editor/psd/error.h"

namespace stampwell::psd {

namespace {

Piece lengthPiece(uint64_t value, int width) {
    std::vector<uint8_t> bytes;
    ByteWriter(bytes).length(value, width);
    return Piece::made(std::move(bytes));
}

// Zero-length ranges are dropped, so callers can pass empty spans, such as the 0..0 ranges of a
// document without records, without adding empty pieces.
void addInput(std::vector<Piece>& pieces, uint64_t offset, uint64_t length) {
    if (length > 0) pieces.push_back(Piece::input(offset, length));
}

void append(std::vector<Piece>& to, std::vector<Piece> from) {
    for (auto& p : from) to.push_back(std::move(p));
}

// Channel data is stored record after record, so the data of `record` begins at the start of all
// channel data plus every channel length of the records before it. When `record` equals the record
// count, the result is the end of all channel data.
uint64_t channelDataBoundary(const DocumentData& d, size_t record) {
    uint64_t offset = d.container.channelDataStart;
    for (size_t i = 0; i < record; ++i)
        for (const auto& ch : d.layers[i].channels) offset += ch.length;
    return offset;
}

int16_t newCount(const DocumentData& d, size_t added) {
    // The new total keeps the sign of the stored count: a stored count of -3 with two added
    // records becomes -5. Totals above 0x7FFF cannot be held in the signed 16-bit field and throw.
    const int32_t records = static_cast<int32_t>(d.layers.size() + added);
    if (records > 0x7FFF)
        throw Error(d.path, "layer info", d.container.contentOffset, "too many layer records for the format");
    return static_cast<int16_t>(d.container.count < 0 ? -records : records);
}

// Count, records, channel data: the layer info structure without its own length field.
std::vector<Piece> containerContent(const DocumentData& d, const std::vector<BuiltLayer>& added, size_t at) {
    // With no records, every record and data range is 0..0, so only the count and the new records
    // and data are written. Records end where channel data begins, and an `at` past the last
    // record appends after it.
    const bool empty = d.layers.empty();
    const uint64_t recordsStart = empty ? 0 : d.recordSpans.front().offset;
    const uint64_t recordsEnd = empty ? 0 : d.container.channelDataStart;
    const uint64_t recordAt = at < d.layers.size() ? d.recordSpans[at].offset : recordsEnd;
    const uint64_t dataStart = empty ? 0 : d.container.channelDataStart;
    const uint64_t dataEnd = empty ? 0 : d.container.channelDataEnd;
    const uint64_t dataAt = empty ? 0 : channelDataBoundary(d, at);

    std::vector<Piece> pieces;
    std::vector<uint8_t> count;
    ByteWriter(count).i16(newCount(d, added.size()));
    pieces.push_back(Piece::made(std::move(count)));
    // Records and their channel data stay in step. First come the existing records before `at`,
    // then the new records, then the rest. The channel data follows the same order: that of the
    // earlier records, the new data, then the rest. For example, with three records and at = 1,
    // the new records follow record 0, and their data follows record 0's channels.
    addInput(pieces, recordsStart, recordAt - recordsStart);
    for (const auto& layer : added) pieces.push_back(Piece::made(buildLayerRecord(layer, d.version == 2)));
    addInput(pieces, recordAt, recordsEnd - recordAt);
    addInput(pieces, dataStart, dataAt - dataStart);
    for (const auto& layer : added)
        for (const auto& channel : layer.channelData)
            for (const auto& p : channel) pieces.push_back(p);
    addInput(pieces, dataAt, dataEnd - dataAt);
    return pieces;
}

Piece zeros(uint64_t n) { return Piece::made(std::vector<uint8_t>(n, 0)); }

// Layer info subsection: length, content padded to 4 (padding counted in the length).
std::vector<Piece> layerInfo(const DocumentData& d, std::vector<Piece> content) {
    // The padding counts in the written length: 37 bytes of content get 3 zero bytes and a length
    // of 40.
    uint64_t size = totalSize(content);
    uint64_t pad = (4 - size % 4) % 4;
    std::vector<Piece> pieces{lengthPiece(size + pad, d.lengthWidth())};
    append(pieces, std::move(content));
    if (pad) pieces.push_back(zeros(pad));
    return pieces;
}

// A global Lr16/Lr32 block: exact length, padded to 4 outside the length.
std::vector<Piece> layerBlock(const DocumentData& d, const char* signature, const char* key,
                              std::vector<Piece> content) {
    // Unlike layerInfo, the length is the exact content size and the padding lies outside it: 37
    // bytes are written with length 37, then 3 zero bytes follow. The length field is 8 bytes in
    // version 2 documents and 4 otherwise.
    uint64_t size = totalSize(content);
    int width = d.version == 2 ? 8 : 4;
    std::vector<uint8_t> head(signature, signature + 4);
    head.insert(head.end(), key, key + 4);
    ByteWriter(head).length(size, width);
    std::vector<Piece> pieces{Piece::made(std::move(head))};
    append(pieces, std::move(content));
    uint64_t pad = (4 - size % 4) % 4;
    if (pad) pieces.push_back(zeros(pad));
    return pieces;
}

// Depth 32 takes Lr32; every other depth this is called for takes Lr16.
const char* deepKey(const DocumentData& d) { return d.depth == 32 ? "Lr32" : "Lr16"; }

std::vector<Piece> inGlobalBlock(const DocumentData& d, std::vector<Piece> content) {
    // Here the layers live inside a global block. The section is copied up to that block, the
    // block is rebuilt around the new content, and the section after the block's end is copied.
    const GlobalBlock& b = d.globalBlocks[d.container.globalBlockIndex];
    std::vector<Piece> pieces;
    addInput(pieces, d.layerInfoOffset, b.offset - d.layerInfoOffset);
    // The signature is read back from the file at the block's offset, so the rebuilt block keeps
    // the one the document already had.
    std::string signature(reinterpret_cast<const char*>(d.file->data() + b.offset), 4);
    std::string key(b.key.data(), 4);
    append(pieces, layerBlock(d, signature.c_str(), key.c_str(), std::move(content)));
    addInput(pieces, b.end, d.layerSectionEnd - b.end);
    return pieces;
}

// A document without layer records: the section may be empty, or hold only global data.
std::vector<Piece> intoFlatDocument(const DocumentData& d, std::vector<Piece> content) {
    const bool deep = d.depth > 8;
    std::vector<Piece> pieces;
    // An empty section is built from scratch. Deep documents get a layer info of length zero, four
    // zero bytes, then an 8BIM Lr16/Lr32 block holding the layers. Other documents get the layers
    // straight in the layer info, followed by four zero bytes.
    if (d.layerSectionLength == 0) {
        if (deep) {
            pieces.push_back(lengthPiece(0, d.lengthWidth()));
            pieces.push_back(zeros(4));
            append(pieces, layerBlock(d, "8BIM", deepKey(d), std::move(content)));
        } else {
            append(pieces, layerInfo(d, std::move(content)));
            pieces.push_back(zeros(4));
        }
        return pieces;
    }
    // When the section exists and the depth is 8 or less, a new layer info replaces the old one,
    // and everything after the old layer info is copied.
    if (!deep) {
        append(pieces, layerInfo(d, std::move(content)));
        addInput(pieces, d.layerInfoEnd, d.layerSectionEnd - d.layerInfoEnd);
        return pieces;
    }
    // Deep documents keep their existing layer info and gain a global block instead. With at least
    // 4 bytes after the layer info, those bytes are kept, and the block goes before the first
    // global block, or at the section end when there is none. With fewer, four zero bytes follow
    // the layer info and the block comes right after them.
    const bool hasMaskField = d.layerSectionEnd - d.layerInfoEnd >= 4;
    uint64_t insertAt = !hasMaskField            ? d.layerInfoEnd
                        : d.globalBlocks.empty() ? d.layerSectionEnd
                                                 : d.globalBlocks.front().offset;
    addInput(pieces, d.layerInfoOffset, insertAt - d.layerInfoOffset);
    if (!hasMaskField) pieces.push_back(zeros(4));
    append(pieces, layerBlock(d, "8BIM", deepKey(d), std::move(content)));
    if (hasMaskField) addInput(pieces, insertAt, d.layerSectionEnd - insertAt);
    return pieces;
}

}  // namespace

// Dispatches on where the document keeps its layers. The LayerInfo case replaces the old layer
// info and copies whatever follows it up to the section end.
std::vector<Piece> layerSectionPieces(const DocumentData& d, const std::vector<BuiltLayer>& added, size_t at) {
    std::vector<Piece> content = containerContent(d, added, at);
    std::vector<Piece> body;
    switch (d.container.place) {
    case LayerContainer::Place::LayerInfo:
        body = layerInfo(d, std::move(content));
        addInput(body, d.layerInfoEnd, d.layerSectionEnd - d.layerInfoEnd);
        break;
    case LayerContainer::Place::GlobalBlock: body = inGlobalBlock(d, std::move(content)); break;
    case LayerContainer::Place::None: body = intoFlatDocument(d, std::move(content)); break;
    }
    // The section length covers the whole rebuilt body. A version 1 document has only a 32-bit
    // field for it, so a larger body throws and asks for PSB.
    uint64_t length = totalSize(body);
    if (d.version == 1 && length > 0xFFFFFFFFull)
        throw Error(d.path, "layer and mask information", d.layerSectionOffset,
                    "the layers no longer fit a PSD; save as PSB");
    std::vector<Piece> pieces{lengthPiece(length, d.lengthWidth())};
    append(pieces, std::move(body));
    return pieces;
}

}  // namespace stampwell::psd
