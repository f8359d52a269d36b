#pragma once

#include <cstdint>
#include <filesystem>

#include "thumbnailer/picture.h"

namespace stampwell::thumbnailer {

// The thumbnail of a PSD or PSB document, its longer side at most `longest` pixels: the merged
// image shrunk while it is streamed from the file, or, when the document was saved with only a
// placeholder there, the thumbnail it embeds. Throws psd::Error or Failure when there is no
// trustworthy picture to show (damaged file, placeholder without an embedded thumbnail).
Picture documentThumbnail(const std::filesystem::path& document, uint32_t longest);

}  // namespace stampwell::thumbnailer
