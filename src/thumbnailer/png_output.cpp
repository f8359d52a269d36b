/*
 * Writes a Picture as a PNG through libpng's simplified API. The PNG goes into a hidden temporary
 * file beside the target, which is then renamed over the target. The steps run in a fixed order:
 * open, encode, flush, close, rename. Any failed step removes the temporary file and throws
 * Failure with the target path and a reason.
 */
#include "thumbnailer/png_output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/failure.h"

namespace stampwell::thumbnailer {

namespace {

[[noreturn]] void fail(const std::filesystem::path& out, const std::string& what) {
    throw Failure(failure_number::PermissionDenied, "cannot write " + out.string() + ": " + what);
}

// A temporary file beside out, opened for writing; its name is returned in `name`.
std::FILE* openTemporary(const std::filesystem::path& out, std::string& name) {
    std::filesystem::path folder = out.parent_path().empty() ? "." : out.parent_path();
    // For example, out "a/b.png" gives "a/.b.png.XXXXXX". mkstemp replaces the Xs, and the file
    // stays in the same folder so the rename never crosses file systems.
    name = (folder / ("." + out.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(name.data());
    if (fd < 0) fail(out, std::strerror(errno));
    // mkstemp makes the file private; a thumbnail gets the permissions any new file would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        ::unlink(name.c_str());
        fail(out, std::strerror(errno));
    }
    return file;
}

bool encode(const Picture& picture, std::FILE* file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.width;
    image.height = picture.height;
    image.format = picture.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // A row stride of 0 lets libpng derive each row's length from the width and format; RGB and
    // RGBA need no colour map.
    bool ok = png_image_write_to_stdio(&image, file, 0, picture.pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace

void writePng(const Picture& picture, const std::filesystem::path& out) {
    std::string temporary;
    std::FILE* file = openTemporary(out, temporary);
    bool ok = encode(picture, file);
    // Flush and close run even after a failed encode, so the file is always closed before it is
    // unlinked. Once ok is false it stays false.
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), out.c_str()) == 0) return;
    // errno is saved before unlink can change it. When ok is still true here, the rename is what
    // failed.
    const int error = errno;
    ::unlink(temporary.c_str());
    fail(out, ok ? std::strerror(error) : "the PNG encoder failed");
}

}  // namespace stampwell::thumbnailer
