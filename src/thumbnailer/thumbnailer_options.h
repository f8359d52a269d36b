#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stampwell::thumbnailer {

// The command line a file manager builds from the .thumbnailer file's Exec line:
//   stampwell-thumbnailer -s SIZE INPUT OUTPUT
struct ThumbnailerOptions {
    uint32_t size = 0;
    std::string input;
    std::string output;
};

// The largest size accepted: file managers ask for 1024 at most, and the cap bounds the memory a
// request can make the thumbnailer use.
inline constexpr uint32_t kLargestSize = 4096;

// Nothing when the arguments do not form that command line.
std::optional<ThumbnailerOptions> parseThumbnailerOptions(const std::vector<std::string>& arguments);

}  // namespace stampwell::thumbnailer
