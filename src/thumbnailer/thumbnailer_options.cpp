/*
 * Parses the thumbnailer's command line into a size and two paths. Options and paths may come in
 * any order. After "--", every argument is a path even if it starts with a dash. Any unknown
 * option, bad size or wrong number of paths makes the whole parse return nothing.
 */
#include "thumbnailer/thumbnailer_options.h"

#include <charconv>

namespace stampwell::thumbnailer {

namespace {

std::optional<uint32_t> sizeFrom(const std::string& text) {
    uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The text must be digits only with nothing after them, so "12px" fails the end check. A value
    // of 0 and anything above kLargestSize are rejected, and so is a number too big for uint32_t.
    if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > kLargestSize)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<ThumbnailerOptions> parseThumbnailerOptions(const std::vector<std::string>& arguments) {
    ThumbnailerOptions options;
    std::vector<std::string> paths;
    bool sizeGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // A "-s" with nothing after it falls through to the dash branch and fails the parse.
        if ((a == "-s" || a == "--size") && i + 1 < arguments.size()) {
            std::optional<uint32_t> size = sizeFrom(arguments[++i]);
            if (!size) return std::nullopt;
            // When -s is given more than once, the last value wins.
            options.size = *size;
            sizeGiven = true;
        } else if (a == "--") {
            paths.insert(paths.end(), arguments.begin() + long(i) + 1, arguments.end());
            break;
        } else if (!a.empty() && a[0] == '-') {
            return std::nullopt;
        } else {
            paths.push_back(a);
        }
    }
    // The first path is the input and the second the output.
    if (!sizeGiven || paths.size() != 2) return std::nullopt;
    options.input = paths[0];
    options.output = paths[1];
    return options;
}

}  // namespace stampwell::thumbnailer
