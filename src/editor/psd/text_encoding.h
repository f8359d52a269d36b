#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stampwell::psd {

// UTF-16BE code units (as stored) to UTF-8; lone surrogates become U+FFFD.
std::string utf16beToUtf8(const uint8_t* data, size_t units);
// UTF-8 to UTF-16 code units; malformed sequences become U+FFFD.
std::vector<uint16_t> utf8ToUtf16(const std::string& text);
// A stored Pascal name for display: kept if it is valid UTF-8, else read as Latin-1.
std::string legacyNameToUtf8(const uint8_t* data, size_t length);
// The Pascal name the writer stores beside the Unicode one: printable ASCII, at most 31 bytes.
std::string asciiPascalName(const std::string& utf8);

}  // namespace stampwell::psd
