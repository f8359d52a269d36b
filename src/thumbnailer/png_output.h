#pragma once

#include <filesystem>

#include "thumbnailer/picture.h"

namespace stampwell::thumbnailer {

// Writes the picture as a PNG to a temporary file in out's folder and renames it over out, so a
// failure never leaves a partial or empty thumbnail behind. Throws Failure.
void writePng(const Picture& picture, const std::filesystem::path& out);

}  // namespace stampwell::thumbnailer
