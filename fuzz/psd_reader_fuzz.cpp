// Opens arbitrary bytes as a document, decodes every layer and the merged image, and when it
// reads, adds a layer and writes the result to memory: nothing may crash, hang or leak.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

#include "editor/psd/document.h"

using namespace stampwell::psd;

namespace {

// A plain buffer, so the exit handler that removes the file never sees a destroyed string.
char scratch[64];

const char* scratchPath() {
    if (!scratch[0]) {
        std::snprintf(scratch, sizeof scratch, "/tmp/stampwell-fuzz-%d.psd", int(::getpid()));
        std::atexit([] { std::remove(scratch); });
    }
    return scratch;
}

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(scratchPath(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    Limits limits;
    limits.maxAllocation = 64u << 20;
    limits.maxPsdDimension = 4096;
    limits.maxPsbDimension = 4096;
    try {
        auto doc = Document::open(scratchPath(), limits);
        for (size_t i = 0; i < doc->layers().size(); ++i) {
            try {
                doc->decodeLayerChannels(i);
            } catch (const Error&) {
            }
        }
        if (uint64_t(doc->width()) * doc->height() <= (1u << 20)) doc->decodeMergedRows(0, doc->height());
        if (doc->canHoldLayers()) {
            doc->addLayer(smallLayer(*doc), doc->layers().size());
            std::ostringstream out;
            doc->write(out);
        }
    } catch (const Error&) {
    }
    return 0;
}
