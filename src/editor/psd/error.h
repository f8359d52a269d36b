#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/failure.h"

namespace stampwell::psd {

// Every codec failure: names the file, the part of the document, the byte offset and the fault.
class Error : public stampwell::Failure {
public:
    Error(const std::filesystem::path& file, const std::string& section, uint64_t offset,
          const std::string& what);
    explicit Error(const std::string& message);

    const std::string& section() const { return section_; }
    uint64_t offset() const { return offset_; }

private:
    std::string section_;
    uint64_t offset_ = 0;
};

}  // namespace stampwell::psd
