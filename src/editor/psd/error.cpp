#include "editor/psd/error.h"

namespace stampwell::psd {

namespace {

std::string oneLine(const std::filesystem::path& file, const std::string& section,
                    const std::optional<uint64_t>& offset, const std::string& problem) {
    // Builds what() as "file: section, byte N: problem"; an empty path drops the file prefix and a
    // missing offset drops the byte part.
    std::string line = file.empty() ? std::string() : file.string() + ": ";
    line += section;
    if (offset) line += ", byte " + std::to_string(*offset);
    return line + ": " + problem;
}

}  // namespace

Error::Error(std::filesystem::path file, std::string section, uint64_t offset, std::string problem)
    : std::runtime_error(oneLine(file, section, offset, problem)), file_(std::move(file)), section_(std::move(section)),
      offset_(offset), problem_(std::move(problem)) {}

// The offset stays empty, which marks a failure that is not a fault of the document's bytes.
Error::Error(std::filesystem::path file, std::string section, std::string problem)
    : std::runtime_error(oneLine(file, section, std::nullopt, problem)), file_(std::move(file)),
      section_(std::move(section)), problem_(std::move(problem)) {}

}  // namespace stampwell::psd
