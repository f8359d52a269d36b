/*
 * Builds a document's thumbnail from one of two sources: the merged image, streamed from the file
 * row by row through DisplayPlanes into a BoxDownsampler, or, when the merged image is only a
 * placeholder, an embedded thumbnail resource fed through the same two objects as 8-bit RGB rows.
 * Both paths end in DisplayPlanes::render over the finished target planes, so neither holds a
 * whole source plane. The document is opened with a small cap on single allocations.
 */
#include "thumbnailer/document_thumbnail.h"

#include <optional>

#include "editor/psd/document.h"
#include "editor/psd/error.h"
#include "editor/psd/resource_ids.h"
#include "editor/psd/thumbnail.h"
#include "thumbnailer/box_downsampler.h"
#include "thumbnailer/display_planes.h"

namespace stampwell::thumbnailer {

namespace {

// Only rows are ever decoded here, so a small cap on single allocations costs nothing and keeps a
// hostile header from making the codec reserve gigabytes.
psd::Limits thumbnailLimits() {
    psd::Limits limits;
    // 64 shifted left by 20 is 64 MiB.
    limits.maxAllocation = uint64_t(64) << 20;
    return limits;
}

Picture fromMergedImage(const psd::Document& document, uint32_t longest) {
    DisplayPlanes planes(DisplayPlanes::formatOf(document));
    const Size source{document.width(), document.height()};
    // The downsampler gets one plane for every plane convertRow can feed, so an Indexed image with
    // transparency needs four even though it reads only two channels.
    BoxDownsampler shrink(source, fitInside(source.width, source.height, longest), planes.planeCount());
    // Only the header channels that feed a plane are streamed. Each row goes through convertRow,
    // and its sink hands every plane row it makes to the downsampler under the same source row, so
    // one Indexed row feeds three planes at once.
    document.streamMergedRows(planes.channelsToRead(), [&](uint16_t channel, uint32_t row, const uint8_t* samples) {
        planes.convertRow(channel, samples, source.width,
                          [&](int plane, const float* values) { shrink.addRow(plane, row, values); });
    });
    return planes.render(shrink);
}

std::optional<psd::RgbPicture> embeddedPicture(const psd::Document& document) {
    // The newer resource is tried first; a resource that is missing or does not parse falls
    // through to the next one.
    for (uint16_t id : {psd::resource_id::Thumbnail, psd::resource_id::OldThumbnail}) {
        std::optional<std::vector<uint8_t>> resource = document.resourceData(id);
        if (!resource) continue;
        if (auto picture =
                psd::readThumbnailResource(resource->data(), resource->size(), id == psd::resource_id::OldThumbnail))
            return picture;
    }
    return std::nullopt;
}

Picture fromEmbeddedThumbnail(const psd::Document& document, uint32_t longest) {
    std::optional<psd::RgbPicture> embedded = embeddedPicture(document);
    if (!embedded)
        throw psd::Error(document.path(), "image resources",
                         "the merged image is only a placeholder and there is no embedded thumbnail");
    // The default Format is 8-bit RGB with three channels and no transparency, so the picture
    // rendered from it is opaque RGB.
    DisplayPlanes planes(DisplayPlanes::Format{});  // 8-bit RGB
    const Size source{embedded->width, embedded->height};
    BoxDownsampler shrink(source, fitInside(source.width, source.height, longest), 3);
    std::vector<uint8_t> channelRow(source.width);
    // Each interleaved RGB row is split into one channel row at a time, because convertRow takes a
    // single channel. All three channels of row y arrive before row y+1, which keeps each plane's
    // rows top to bottom.
    for (uint32_t y = 0; y < source.height; ++y)
        for (uint16_t c = 0; c < 3; ++c) {
            const uint8_t* pixels = embedded->pixels.data() + size_t(y) * source.width * 3;
            for (uint32_t x = 0; x < source.width; ++x) channelRow[x] = pixels[x * 3 + c];
            planes.convertRow(c, channelRow.data(), source.width,
                              [&](int plane, const float* values) { shrink.addRow(plane, y, values); });
        }
    return planes.render(shrink);
}

}  // namespace

Picture documentThumbnail(const std::filesystem::path& path, uint32_t longest) {
    std::unique_ptr<psd::Document> document = psd::Document::open(path, thumbnailLimits());
    if (document->mergedIsPlaceholder()) return fromEmbeddedThumbnail(*document, longest);
    return fromMergedImage(*document, longest);
}

}  // namespace stampwell::thumbnailer
