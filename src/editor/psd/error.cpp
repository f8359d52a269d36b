#include "editor/psd/error.h"

namespace stampwell::psd {

Error::Error(const std::filesystem::path& file, const std::string& section, uint64_t offset,
             const std::string& what)
    : Failure(failure_number::EditorFailure,
              file.string() + ": " + section + ", byte " + std::to_string(offset) + ": " + what),
      section_(section),
      offset_(offset) {}

Error::Error(const std::string& message) : Failure(failure_number::EditorFailure, message) {}

}  // namespace stampwell::psd
