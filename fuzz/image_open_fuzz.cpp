// Opens arbitrary bytes as a plain image file the way the program does (by path; the first bytes
// choose PNG, JPEG, TIFF, BMP, GIF or WebP), which covers our wrappers around each library and the
// step from decoded pixels to a document: nothing may crash, hang or leak.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <unistd.h>

#include "editor/application.h"

// The editor takes a plain image up to its 4 GB a plane ceiling, and a header of a few bytes can
// ask for that much before any pixel data is read: more than a fuzz run may use. Larger requests
// fail here as they would on a machine without the memory, so the run keeps going and checks that
// the readers give back what they hold when an allocation fails. (ASan still checks every block.)
namespace {
constexpr std::size_t kLargestAllocation = std::size_t{256} << 20;
void* allocate(std::size_t size) {
    if (size > kLargestAllocation) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The whole unaligned family is replaced, so no block is freed by a partner from another family.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return size > kLargestAllocation ? nullptr : std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return size > kLargestAllocation ? nullptr : std::malloc(size ? size : 1); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A plain buffer, so the exit handler that removes the file never sees a destroyed string.
char scratch[64];

const char* scratchPath() {
    if (!scratch[0]) {
        std::snprintf(scratch, sizeof scratch, "/tmp/stampwell-image-fuzz-%d.img", int(::getpid()));
        std::atexit([] { std::remove(scratch); });
    }
    return scratch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // PSD and PSB bytes go to the codec, which fuzz_psd_reader covers with its memory limits.
    if (size >= 4 && data[0] == '8' && data[1] == 'B' && data[2] == 'P' && data[3] == 'S') return 0;
    FILE* f = std::fopen(scratchPath(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    // A fresh application each time, so no document outlives its input.
    stampwell::editor::EmbeddedApplication app;
    try {
        auto document = app.open(scratchPath());
        if (document->width() <= 0 || document->height() <= 0) __builtin_trap();
        document->close(stampwell::platform::CloseWithoutSaving);
    } catch (const stampwell::Failure&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
