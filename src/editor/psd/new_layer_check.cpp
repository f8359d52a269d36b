/*
 * Validates a NewLayer against a parsed document before it is inserted. Every broken rule throws
 * Error carrying the document path and the "new layer" section. Checks run in this order: mode,
 * any pending layer, insert position, bounds, size limit, channel count, then each channel id from
 * -1 up to the last colour.
 */
#include "editor/psd/new_layer_check.h"

#include "editor/psd/error.h"

namespace stampwell::psd {

namespace {

[[noreturn]] void refuse(const DocumentData& d, const std::string& what) { throw Error(d.path, "new layer", what); }

}  // namespace

void checkNewLayer(const DocumentData& d, const NewLayer& layer, size_t insertIndex) {
    if (!modeHoldsLayers(d.mode)) refuse(d, "Bitmap, Indexed and Multichannel documents cannot hold layers");
    // Only one added layer can wait for a save at a time.
    if (d.newLayer) refuse(d, "the document already has a layer waiting to be saved");
    // An index equal to the layer count places the layer on top.
    if (insertIndex > d.layers.size()) refuse(d, "insert position beyond the top of the layer list");
    if (layer.bottom < layer.top || layer.right < layer.left) refuse(d, "layer bounds are inverted");
    // Coordinates are widened to 64 bits before subtracting; equal edges give a zero width or
    // height, which passes.
    const int64_t w = static_cast<int64_t>(layer.right) - layer.left,
                  h = static_cast<int64_t>(layer.bottom) - layer.top;
    // Version 1 documents use the PSD limit, and any other version uses the PSB limit.
    const uint32_t maxSide = d.version == 1 ? d.limits.maxPsdDimension : d.limits.maxPsbDimension;
    if (w > maxSide || h > maxSide) refuse(d, "layer larger than the format allows");
    // Expected plane size, e.g. a 10x4 layer at 16 bits needs 80 bytes.
    const uint64_t planeBytes = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * d.bytesPerSample();
    const int colours = colorChannelsOf(d.mode);
    if (layer.channels.size() != static_cast<size_t>(colours) + 1)
        refuse(d, "layer needs " + std::to_string(colours) + " colour channels and a transparency channel");
    // Id -1 is transparency and 0 up to colours-1 are colour channels. Because the count was
    // checked exactly, a duplicated id leaves some id unmatched and is refused; among duplicates,
    // the last match is the one checked.
    for (int id = -1; id < colours; ++id) {
        const ChannelPlane* found = nullptr;
        for (const auto& c : layer.channels)
            if (c.id == id) found = &c;
        if (!found) refuse(d, "layer lacks channel " + std::to_string(id));
        if (found->width != w || found->height != h || found->samples.size() != planeBytes)
            refuse(d, "channel " + std::to_string(id) + " does not match the layer bounds and depth");
    }
}

}  // namespace stampwell::psd
