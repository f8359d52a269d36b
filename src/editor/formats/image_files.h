#pragma once

// The plain image files a document can be opened from and flattened into: PNG, JPEG, TIFF, BMP,
// GIF and WebP. Each reads from bytes already in memory (these files are small next to a PSD) and
// writes into bytes, so that saving stays one atomic step.

#include "editor/raster.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stampwell::editor {

enum class ImageFileFormat { Png, Jpeg, Tiff, Bmp, Gif, Webp };

using Bytes = std::vector<std::uint8_t>;

// The format the first bytes announce, or none.
std::optional<ImageFileFormat> detectImageFileFormat(const Bytes& head);

// A file name's extension in lower case, without the dot; empty when it has none.
std::string lowerExtension(const std::string& path);

// The format a file name's extension asks for when saving, or none (.psd and .psb are not plain).
std::optional<ImageFileFormat> imageFileFormatForExtension(const std::string& path);

// Decodes a whole file; throws Failure with a short reason ("truncated or damaged PNG data", ...).
RgbaImage decodeImageFile(ImageFileFormat format, const Bytes& data);

Bytes encodeImageFile(ImageFileFormat format, const RgbaImage& image);

// One decoder/encoder per format.
RgbaImage decodePng(const Bytes& data);
Bytes encodePng(const RgbaImage& image);
RgbaImage decodeJpeg(const Bytes& data);
Bytes encodeJpeg(const RgbaImage& image);
RgbaImage decodeTiff(const Bytes& data);
Bytes encodeTiff(const RgbaImage& image);
RgbaImage decodeBmp(const Bytes& data);
Bytes encodeBmp(const RgbaImage& image);
RgbaImage decodeGif(const Bytes& data);
Bytes encodeGif(const RgbaImage& image);
RgbaImage decodeWebp(const Bytes& data);
Bytes encodeWebp(const RgbaImage& image);

// 8-bit interleaved RGBA <-> RgbaImage, the form most libraries speak.
RgbaImage fromRgba8(int width, int height, const std::uint8_t* rgba);
Bytes toRgba8(const RgbaImage& image);

// Reading and writing whole files; failures name the path and the reason.
// Throws when the file is larger than `maxBytes`: a sparse file can claim terabytes it does not hold.
Bytes readWholeFile(const std::string& path, std::uint64_t maxBytes = UINT64_MAX);
Bytes readFileHead(const std::string& path, std::size_t count);
// Writes all of data at the descriptor; a failed write throws std::system_error with its errno.
void writeAllTo(int fd, const Bytes& data);
// Creates or truncates the file in place, for tests and tools; saves go through saveAtomically.
void writeWholeFileCreating(const std::string& path, const Bytes& data);

}  // namespace stampwell::editor
