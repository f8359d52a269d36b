#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace stampwell::psd {

// Every codec failure, with its facts as fields: the file, the part of the document, the byte
// offset of the fault and the problem. A fault of the document's bytes has an offset; a failure
// that is no fault of the bytes (a write that failed, a layer the caller built wrongly) has none.
// The host turns the fields into its own message; what() is the same facts in one line, for logs.
class Error : public std::runtime_error {
public:
    Error(std::filesystem::path file, std::string section, uint64_t offset, std::string problem);
    Error(std::filesystem::path file, std::string section, std::string problem);

    const std::filesystem::path& file() const { return file_; }
    const std::string& section() const { return section_; }
    const std::optional<uint64_t>& offset() const { return offset_; }
    const std::string& problem() const { return problem_; }

private:
    std::filesystem::path file_;
    std::string section_;
    std::optional<uint64_t> offset_;
    std::string problem_;
};

}  // namespace stampwell::psd
