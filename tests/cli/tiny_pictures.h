#pragma once

// Files of a few dozen bytes whose headers declare a picture of the given size and hold (almost) no
// picture data: what a reader must refuse before it allocates the declared size.

#include <QByteArray>
#include <cstdint>
#include <zlib.h>

namespace stampwell::testing::tiny {

inline void bigEndian(QByteArray& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}
inline void littleEndian(QByteArray& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline void pngChunk(QByteArray& out, const char* type, const QByteArray& body) {
    bigEndian(out, static_cast<std::uint32_t>(body.size()), 4);
    const QByteArray typed = QByteArray(type, 4) + body;
    out += typed;
    bigEndian(out,
              static_cast<std::uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), static_cast<uInt>(typed.size()))),
              4);
}

inline QByteArray png(std::uint32_t width, std::uint32_t height) {
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    bigEndian(header, width, 4);
    bigEndian(header, height, 4);
    header.append("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, not interlaced
    pngChunk(out, "IHDR", header);
    // The zlib stream of a single filter byte: libpng reads up to the first picture data.
    pngChunk(out, "IDAT", QByteArray("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9));
    pngChunk(out, "IEND", {});
    return out;
}

// A whole transparent picture, for a limit set below its size.
inline QByteArray pngPicture(std::uint32_t width, std::uint32_t height) {
    QByteArray rows(static_cast<qsizetype>(height * (1 + width * 4)), '\0');
    QByteArray compressed(static_cast<qsizetype>(compressBound(static_cast<uLong>(rows.size()))), '\0');
    uLongf size = static_cast<uLongf>(compressed.size());
    compress(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(rows.constData()),
             static_cast<uLong>(rows.size()));
    compressed.resize(static_cast<qsizetype>(size));
    QByteArray out = png(width, height);
    const qsizetype idat = out.indexOf("IDAT") - 4;
    QByteArray picture = out.left(idat);
    pngChunk(picture, "IDAT", compressed);
    pngChunk(picture, "IEND", {});
    return picture;
}

// Baseline, one component, with the smallest tables libjpeg accepts, and no scan data.
inline QByteArray jpeg(std::uint32_t width, std::uint32_t height) {
    QByteArray out("\xFF\xD8", 2);
    out.append("\xFF\xDB\x00\x43\x00", 5);
    out.append(QByteArray(64, '\x01'));
    out.append("\xFF\xC0\x00\x0B\x08", 5);
    bigEndian(out, height, 2);
    bigEndian(out, width, 2);
    out.append("\x01\x01\x11\x00", 4);
    for (const char tableClass : {'\x00', '\x10'}) {
        out.append("\xFF\xC4\x00\x14", 4);
        out.append(tableClass);
        out.append('\x01');
        out.append(QByteArray(15, '\x00'));
        out.append('\x00');
    }
    out.append("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    out.append("\x00\xFF\xD9", 3);
    return out;
}

// One uncompressed 8-bit grey strip said to hold the whole picture, in one byte.
inline QByteArray tiff(std::uint32_t width, std::uint32_t height) {
    QByteArray out("II*\0", 4);
    littleEndian(out, 8, 4);
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t value;
    };
    const Entry entries[] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},
                             {259, 3, 1},     {262, 3, 1},      {273, 4, 8 + 2 + 9 * 12 + 4},
                             {277, 3, 1},     {278, 4, height}, {279, 4, 1}};
    littleEndian(out, 9, 2);
    for (const Entry& entry : entries) {
        littleEndian(out, entry.tag, 2);
        littleEndian(out, entry.type, 2);
        littleEndian(out, 1, 4);
        littleEndian(out, entry.value, 4);
    }
    littleEndian(out, 0, 4);
    out.append('\x00');
    return out;
}

inline QByteArray bmp(std::uint32_t width, std::uint32_t height) {
    QByteArray out("BM", 2);
    littleEndian(out, 54, 4);
    littleEndian(out, 0, 4);
    littleEndian(out, 54, 4);
    littleEndian(out, 40, 4);
    littleEndian(out, width, 4);
    littleEndian(out, height, 4);
    littleEndian(out, 1, 2);
    littleEndian(out, 24, 2);
    out.append(QByteArray(24, '\x00'));
    return out;
}

// A two-colour screen and picture of the declared size, with one code of picture data.
inline QByteArray gif(std::uint32_t width, std::uint32_t height) {
    QByteArray out("GIF89a", 6);
    littleEndian(out, width, 2);
    littleEndian(out, height, 2);
    out.append("\x80\x00\x00", 3);
    out.append("\x00\x00\x00\xFF\xFF\xFF", 6);
    out.append('\x2C');
    littleEndian(out, 0, 4);
    littleEndian(out, width, 2);
    littleEndian(out, height, 2);
    out.append("\x00\x02\x02\x4C\x01\x00\x3B", 7);
    return out;
}

// Lossless WebP: the RIFF frame and the picture's header; sides up to 16384.
inline QByteArray webp(std::uint32_t width, std::uint32_t height) {
    QByteArray body("VP8L", 4);
    littleEndian(body, 10, 4);
    body.append('\x2F');
    const std::uint32_t bits = (width - 1) | ((height - 1) << 14) | (1u << 28);
    littleEndian(body, bits, 4);
    body.append(QByteArray(5, '\x00'));
    QByteArray out("RIFF", 4);
    littleEndian(out, static_cast<std::uint32_t>(4 + body.size()), 4);
    return out + "WEBP" + body;
}

}  // namespace stampwell::testing::tiny
