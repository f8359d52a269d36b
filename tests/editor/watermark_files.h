#pragma once

// Watermark files of each kind the run accepts, written from the test artwork.

#include "editor/raster.h"

#include <string>

namespace stampwell::editor::test {

void writePngWatermark(const std::string& path, const RgbaImage& artwork);
void writeJpegWatermark(const std::string& path, const RgbaImage& artwork);
// Two layers: the red half below, the blue and half-transparent white quarter above.
void writePsdWatermark(const std::string& path, const RgbaImage& artwork);

}  // namespace stampwell::editor::test
