#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stampwell::psd {

// libjpeg behind plain calls, for the thumbnails inside documents and for JPEG files alike. Its
// longjmp error handling stays in here; a failure comes back as libjpeg's own reason.

struct JpegHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    bool arithmetic = false;  // arithmetic coding (no Huffman floor on the bits a block takes)
    bool cmyk = false;        // CMYK or YCCK: rows come as inverted CMYK, 4 bytes a pixel
};

struct JpegReading {
    bool rgbOnly = false;       // RGB rows, 3 bytes a pixel; else RGBA (or CMYK, see JpegHeader)
    bool warningsFail = false;  // a warning means damaged or missing data: fail instead of reading on
    // Asked once the header is read, before anything is allocated for the picture: false refuses.
    std::function<bool(const JpegHeader&)> accept;
    // Each decoded row, top to bottom.
    std::function<void(uint32_t y, const uint8_t* samples)> row;
};

struct JpegRead {
    JpegHeader header;
    double resolutionPpi = 0;  // from a JFIF header; 0 when it names none
};

// Nothing, with `whyNot` set, when the data is damaged or refused. Exceptions thrown by the
// callbacks pass through, the decoder released.
std::optional<JpegRead> readJpeg(const uint8_t* data, size_t size, const JpegReading& reading, std::string& whyNot);

struct JpegWriting {
    int quality = 90;
    bool fullChroma = false;              // 4:4:4 instead of halved chroma
    std::optional<double> resolutionPpi;  // written as a JFIF density when given
};

// `rgb` holds width*height pixels of 3 bytes. Nothing, with `whyNot` set, when libjpeg fails.
std::optional<std::vector<uint8_t>> writeJpeg(const uint8_t* rgb, uint32_t width, uint32_t height,
                                              const JpegWriting& writing, std::string& whyNot);

}  // namespace stampwell::psd
