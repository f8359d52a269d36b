/*
 * Ties file formats to bytes: it recognises a format by its leading magic bytes or by its file
 * extension, and sends decoding and encoding to the per-format functions. It converts between
 * float RgbaImage and 8-bit interleaved RGBA. It reads and writes whole files through descriptors,
 * retrying writes and reads interrupted by signals. Reading opens through RegularFile and checks
 * the size taken at opening against a cap before allocating. Failures become errors that name the
 * path and the reason.
 */
#include "editor/formats/image_files.h"

#include "editor/atomic_save.h"
#include "editor/editor_error.h"
#include "editor/regular_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace stampwell::editor {

namespace {

// A prefix longer than the data never matches; each int is compared as an unsigned byte.
bool startsWith(const Bytes& data, std::initializer_list<int> prefix) {
    if (data.size() < prefix.size()) return false;
    std::size_t i = 0;
    for (int b : prefix) {
        if (data[i++] != static_cast<std::uint8_t>(b)) return false;
    }
    return true;
}

}  // namespace

std::optional<ImageFileFormat> detectImageFileFormat(const Bytes& head) {
    if (startsWith(head, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return ImageFileFormat::Png;
    if (startsWith(head, {0xFF, 0xD8, 0xFF})) return ImageFileFormat::Jpeg;
    if (startsWith(head, {'I', 'I', 42, 0}) || startsWith(head, {'M', 'M', 0, 42})) return ImageFileFormat::Tiff;
    // A two-letter signature is weak, so 26 bytes are also required, enough to hold the width and
    // height that readHeader reads at offsets 18 and 22.
    if (startsWith(head, {'B', 'M'}) && head.size() >= 26) return ImageFileFormat::Bmp;
    if (startsWith(head, {'G', 'I', 'F', '8'})) return ImageFileFormat::Gif;
    // A RIFF container whose form type at offset 8 is WEBP.
    if (startsWith(head, {'R', 'I', 'F', 'F'}) && head.size() >= 12 && std::memcmp(head.data() + 8, "WEBP", 4) == 0)
        return ImageFileFormat::Webp;
    return std::nullopt;
}

std::optional<ImageFileFormat> imageFileFormatForExtension(const std::string& path) {
    const std::string ext = lowerExtension(path);
    if (ext == "png") return ImageFileFormat::Png;
    if (ext == "jpg" || ext == "jpeg") return ImageFileFormat::Jpeg;
    if (ext == "tif" || ext == "tiff") return ImageFileFormat::Tiff;
    if (ext == "bmp") return ImageFileFormat::Bmp;
    if (ext == "gif") return ImageFileFormat::Gif;
    if (ext == "webp") return ImageFileFormat::Webp;
    return std::nullopt;
}

// Every enum value returns inside the switch, so the throw is reached only for a value outside the
// enum.
RgbaImage decodeImageFile(ImageFileFormat format, const Bytes& data) {
    switch (format) {
    case ImageFileFormat::Png: return decodePng(data);
    case ImageFileFormat::Jpeg: return decodeJpeg(data);
    case ImageFileFormat::Tiff: return decodeTiff(data);
    case ImageFileFormat::Bmp: return decodeBmp(data);
    case ImageFileFormat::Gif: return decodeGif(data);
    case ImageFileFormat::Webp: return decodeWebp(data);
    }
    throw editorError("unknown image format");
}

Bytes encodeImageFile(ImageFileFormat format, const RgbaImage& image) {
    switch (format) {
    case ImageFileFormat::Png: return encodePng(image);
    case ImageFileFormat::Jpeg: return encodeJpeg(image);
    case ImageFileFormat::Tiff: return encodeTiff(image);
    case ImageFileFormat::Bmp: return encodeBmp(image);
    case ImageFileFormat::Gif: return encodeGif(image);
    case ImageFileFormat::Webp: return encodeWebp(image);
    }
    throw editorError("unknown image format");
}

RgbaImage fromRgba8(int width, int height, const std::uint8_t* rgba) {
    RgbaImage image(width, height);
    // The source must hold width * height * 4 bytes; 255 maps to exactly 1.0.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = rgba[i] / 255.0f;
    return image;
}

Bytes toRgba8(const RgbaImage& image) {
    Bytes out(image.pixels.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint8_t>(std::clamp(image.pixels[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    return out;
}

std::string lowerExtension(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory, so "a.b/c" has no extension; "x." gives
    // an empty one.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

namespace {

// Up to `count` bytes from the start; fewer when the file is shorter.
Bytes readUpTo(const RegularFile& file, const std::string& path, std::size_t count) {
    // Allocates the full count, then shrinks to what was actually read.
    Bytes data(count);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(file.descriptor(), data.data() + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            // errno is saved first, because building the message could change it.
            throw fileError("Cannot read", path, readFailureReason(error));
        }
        // End of file: the result is shorter than count.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    data.resize(done);
    return data;
}

RegularFile openForReading(const std::string& path) {
    std::string whyNot;
    std::optional<RegularFile> file = RegularFile::open(path, whyNot);
    if (!file) throw fileError("Cannot open", path, whyNot);
    return std::move(*file);
}

}  // namespace

// The temporary RegularFile lives until the whole expression ends, so it stays open while readUpTo
// reads.
Bytes readFileHead(const std::string& path, std::size_t count) { return readUpTo(openForReading(path), path, count); }

Bytes readWholeFile(const std::string& path, std::uint64_t maxBytes) {
    const RegularFile file = openForReading(path);
    // Checked against the size taken at opening, before the buffer is allocated.
    if (file.size() > maxBytes)
        throw fileError("Cannot open", path,
                        "the file is " + std::to_string(file.size()) + " bytes long, more than the " +
                            std::to_string(maxBytes) + " a picture within the size limit needs");
    // The size read at opening; a file that grows meanwhile is read as it was then.
    return readUpTo(file, path, static_cast<std::size_t>(file.size()));
}

void writeWholeFileCreating(const std::string& path, const Bytes& data) {
    // Mode 0666 is reduced by the process umask; O_TRUNC overwrites an existing file in place.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw editorError(saveFailureReason(errno));
    try {
        writeAllTo(fd, data);
    } catch (const std::system_error& failure) {
        ::close(fd);
        throw editorError(saveFailureReason(failure.code().value()));
    }
    // A failed close is reported too, since some file systems report write errors only there.
    if (::close(fd) != 0) throw editorError(saveFailureReason(errno));
}

void writeAllTo(int fd, const Bytes& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes makes no progress, so it is treated as ENOSPC rather than looped
        // on.
        if (n <= 0) throw std::system_error(n < 0 ? errno : ENOSPC, std::generic_category());
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace stampwell::editor
