// Our own BMP reader on arbitrary bytes: nothing may crash, read out of bounds or leak, and a
// picture it reads must come back unchanged through our BMP writer.
#include <cstdint>

#include "editor/formats/image_files.h"
#include "kernel/failure.h"

using namespace stampwell::editor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Bytes bytes(data, data + size);
    RgbaImage image;
    try {
        image = decodeBmp(bytes);
    } catch (const stampwell::Failure&) {
        return 0;
    }
    // Every sample read is a byte over 255, which the writer's 8 bits keep exactly; a difference
    // means the reader mixed up rows, channels or alpha.
    const RgbaImage again = decodeBmp(encodeBmp(image));
    if (again.width != image.width || again.height != image.height || again.pixels != image.pixels) __builtin_trap();
    return 0;
}
