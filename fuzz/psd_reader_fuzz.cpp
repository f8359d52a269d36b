// Opens arbitrary bytes as a document, decodes every layer and the merged image, and when it
// reads, adds a layer and writes the result to memory: nothing may crash, hang or leak.
// The reader runs from memory with the limits the program itself uses, so the paths that size
// large buffers from the document's fields are reached; what the bytes can expand to (RLE and
// deflate bounds) keeps each allocation within the fuzzer's memory limit.
#include <cstdint>
#include <sstream>
#include <vector>

#include "editor/psd/document.h"

using namespace stampwell::psd;

namespace {

NewLayer smallLayer(const Document& doc) {
    NewLayer layer;
    layer.name = "Watermark";
    layer.top = int32_t(doc.height()) - 2;
    layer.left = int32_t(doc.width()) - 3;
    layer.bottom = layer.top + 4;
    layer.right = layer.left + 5;
    const size_t bytes = doc.depth() / 8 * 20;
    for (int id = -1; id < doc.colorChannelCount(); ++id)
        layer.channels.push_back({int16_t(id), 5, 4, std::vector<uint8_t>(bytes, 0x7F)});
    return layer;
}

// Every merged row, one at a time, as the program reads documents of any size.
void readMergedImage(const Document& doc) {
    uint64_t checksum = 0;
    doc.streamMergedRows(doc.channelCount(),
                         [&](uint16_t, uint32_t, const uint8_t* samples) { checksum += samples[0]; });
    (void)checksum;
}

void decodeEveryLayer(const Document& doc) {
    for (size_t i = 0; i < doc.layers().size(); ++i) {
        try {
            doc.decodeLayerChannels(i);
        } catch (const Error&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto doc = Document::openBytes(std::vector<uint8_t>(data, data + size), "fuzz input");
        decodeEveryLayer(*doc);
        try {
            readMergedImage(*doc);
        } catch (const Error&) {
        }
        if (doc->canHoldLayers()) {
            doc->addLayer(smallLayer(*doc), doc->layers().size());
            std::ostringstream out;
            doc->write(out);
        }
    } catch (const Error&) {
    }
    return 0;
}
