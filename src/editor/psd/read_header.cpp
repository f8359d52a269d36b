/*
 * Validates the fixed 26-byte file header into DocumentData and records where the colour mode data
 * starts. readColorModeData then skips that section and records where the image resources begin,
 * so the two must run in this order.
 */
#include <cstring>

#include "editor/psd/byte_cursor.h"
#include "editor/psd/document_data.h"

namespace stampwell::psd {

// Multichannel returns 0, so the check against the header's channel count always passes for it;
// unlisted modes, such as grayscale, get 1.
int colorChannelsOf(ColorMode mode) {
    switch (mode) {
    case ColorMode::Rgb:
    case ColorMode::Lab: return 3;
    case ColorMode::Cmyk: return 4;
    case ColorMode::Multichannel: return 0;
    default: return 1;
    }
}

bool modeHoldsLayers(ColorMode mode) {
    return mode == ColorMode::Grayscale || mode == ColorMode::Rgb || mode == ColorMode::Cmyk ||
           mode == ColorMode::Duotone || mode == ColorMode::Lab;
}

namespace {

// Accepts mode values 0 to 4, 7, 8 and 9; any other value is rejected before the cast to
// ColorMode.
bool knownMode(uint16_t m) { return m <= 4 || m == 7 || m == 8 || m == 9; }

}  // namespace

void readHeader(DocumentData& d) {
    ByteCursor c(d.file->data(), 0, d.file->size(), d.path, "file header");
    // Each failAt offset points at its field's place in the header: channels at 12, height 14,
    // width 18, depth 22, mode 24.
    if (std::memcmp(c.take(4, "signature"), "8BPS", 4) != 0) c.failAt(0, "signature is not 8BPS");
    d.version = c.u16("version");
    if (d.version != 1 && d.version != 2)
        c.failAt(4, "version " + std::to_string(d.version) + " is neither 1 (PSD) nor 2 (PSB)");
    c.skip(6, "reserved bytes");
    d.channels = c.u16("channel count");
    d.height = c.u32("height");
    d.width = c.u32("width");
    d.depth = c.u16("depth");
    uint16_t mode = c.u16("colour mode");

    if (d.channels < 1 || d.channels > d.limits.maxChannels)
        c.failAt(12,
                 "channel count " + std::to_string(d.channels) + " outside 1.." + std::to_string(d.limits.maxChannels));
    // Version 2 files are checked against the larger-dimension limit.
    uint32_t maxSide = d.version == 1 ? d.limits.maxPsdDimension : d.limits.maxPsbDimension;
    if (d.height < 1 || d.height > maxSide)
        c.failAt(14, "height " + std::to_string(d.height) + " outside 1.." + std::to_string(maxSide));
    if (d.width < 1 || d.width > maxSide)
        c.failAt(18, "width " + std::to_string(d.width) + " outside 1.." + std::to_string(maxSide));
    if (d.depth != 1 && d.depth != 8 && d.depth != 16 && d.depth != 32)
        c.failAt(22, "depth " + std::to_string(d.depth) + " is not 1, 8, 16 or 32");
    if (!knownMode(mode)) c.failAt(24, "unknown colour mode " + std::to_string(mode));
    d.mode = ColorMode(mode);
    // Depth 1 is allowed only with Bitmap mode, and Bitmap only with depth 1.
    if ((d.depth == 1) != (d.mode == ColorMode::Bitmap))
        c.failAt(22, "depth " + std::to_string(d.depth) + " does not suit colour mode " + std::to_string(mode));
    if (d.channels < colorChannelsOf(d.mode)) c.failAt(12, "fewer channels than the colour mode needs");
    d.colorModeDataOffset = c.pos();
}

void readColorModeData(DocumentData& d) {
    ByteCursor c(d.file->data(), d.colorModeDataOffset, d.file->size(), d.path, "colour mode data");
    uint32_t length = c.u32("length");
    // The contents are not kept; only the end offset matters to the next reader.
    c.skip(length, "colour mode data");
    d.resourcesOffset = c.pos();
}

}  // namespace stampwell::psd
