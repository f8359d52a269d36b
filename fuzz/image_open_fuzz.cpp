// Opens arbitrary bytes as a plain image file the way the program does (by path; the first bytes
// choose PNG, JPEG, TIFF, BMP, GIF or WebP), which covers our wrappers around each library and the
// step from decoded pixels to a document: nothing may crash, hang or leak. The readers run at the
// program's own limits (STAMPWELL_MAX_IMAGE_PIXELS, 64 Mi pixels unless set), which keep a picture
// its file cannot hold from being allocated at all.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "editor/application.h"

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
        document->close(stampwell::platform::CloseMode::DiscardChanges);
    } catch (const stampwell::Failure&) {
    }
    return 0;
}
