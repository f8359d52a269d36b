/*
 * Converts between the UTF-16BE, UTF-8 and single-byte text that names in the document use.
 * appendUtf8 is the shared encoder and nextCodePoint the validating decoder. The public functions
 * turn malformed input into U+FFFD, a Latin-1 reading or '_'.
 */
#include "editor/psd/text_encoding.h"

namespace stampwell::psd {

namespace {

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Example: U+00E9 gives 0xC3 0xA9.
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at i; returns false on a malformed one (i then moves by one byte).
bool nextCodePoint(const std::string& s, size_t& i, uint32_t& cp) {
    auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = b(i);
    // The lead byte decides the sequence length; a stray continuation byte (10xxxxxx), or any byte
    // from 0xF8 up, gets -1.
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) {
        ++i;
        return false;
    }
    // The lead byte keeps 5, 4 or 3 payload bits for 1, 2 or 3 extra bytes.
    cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= s.size() || (b(i + k) & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        cp = cp << 6 | (b(i + k) & 0x3F);
    }
    static const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    // Overlong forms, values above U+10FFFF and surrogates are read to their end before they are
    // rejected, so i has then passed the whole sequence.
    i += extra + 1;
    return cp >= minimum[extra] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

}  // namespace

std::string utf16beToUtf8(const uint8_t* data, size_t units) {
    std::string out;
    for (size_t i = 0; i < units; ++i) {
        uint32_t u = static_cast<uint32_t>(data[2 * i] << 8 | data[2 * i + 1]);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            uint32_t low = static_cast<uint32_t>(data[2 * i + 2] << 8 | data[2 * i + 3]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        appendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
    }
    return out;
}

std::vector<uint16_t> utf8ToUtf16(const std::string& text) {
    std::vector<uint16_t> out;
    size_t i = 0;
    while (i < text.size()) {
        uint32_t cp = 0;
        if (!nextCodePoint(text, i, cp)) cp = 0xFFFD;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            // The reverse of the pair join above: U+1F600 less 0x10000 is 0xF600, which gives D83D
            // and DE00.
            out.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<uint16_t>(cp));
        }
    }
    return out;
}

std::string legacyNameToUtf8(const uint8_t* data, size_t length) {
    std::string raw(reinterpret_cast<const char*>(data), length);
    size_t i = 0;
    uint32_t cp = 0;
    bool valid = true;
    while (i < raw.size() && valid) valid = nextCodePoint(raw, i, cp);
    if (valid) return raw;
    std::string out;
    for (uint8_t c : raw) appendUtf8(out, c);
    return out;
}

std::string asciiPascalName(const std::string& utf8) {
    std::string out;
    size_t i = 0;
    while (i < utf8.size() && out.size() < 31) {
        uint32_t cp = 0;
        bool ok = nextCodePoint(utf8, i, cp);
        // Each decoding step yields exactly one output byte, so "Café" becomes "Caf_".
        out += (ok && cp >= 0x20 && cp < 0x7F) ? static_cast<char>(cp) : '_';
    }
    return out;
}

}  // namespace stampwell::psd
