#pragma once

// Layered documents of a few hundred bytes, 8-bit RGB with raw channels: flat ones (no layer records,
// only their merged picture), layered ones, ones saved without a real merged picture, and layers
// carrying blocks whose look their stored pixels do not show (effects, adjustments).

#include "tiny_pictures.h"

#include "editor/psd/resource_ids.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace stampwell::testing::tiny {

struct DocumentLayer {
    std::int32_t top = 0, left = 0, bottom = 4, right = 4;
    std::uint8_t red = 200, green = 30, blue = 30, alpha = 255;
    QByteArray extraBlock;  // the key of an additional block, e.g. "lfx2" or "curv"; none when empty
};

struct DocumentSpec {
    std::uint32_t width = 4, height = 4;
    std::vector<DocumentLayer> layers;  // bottom first; none: a flat document
    bool placeholderMerged = false;     // the merged picture is not the real one
    QByteArray iccProfile;              // none when empty
};

inline void resource(QByteArray& out, std::uint16_t id, const QByteArray& data) {
    out.append("8BIM", 4);
    bigEndian(out, id, 2);
    out.append("\0\0", 2);  // empty name, padded
    bigEndian(out, static_cast<std::uint32_t>(data.size()), 4);
    out += data;
    if (data.size() % 2) out.append('\0');
}

inline QByteArray versionInfo(bool realMerged) {
    QByteArray info;
    bigEndian(info, 1, 4);
    info.append(realMerged ? '\1' : '\0');
    bigEndian(info, 0, 4);  // writer name: empty
    bigEndian(info, 0, 4);  // reader name: empty
    bigEndian(info, 1, 4);
    return info;
}

inline QByteArray layerRecord(const DocumentLayer& layer, int index) {
    QByteArray out;
    for (std::int32_t edge : {layer.top, layer.left, layer.bottom, layer.right})
        bigEndian(out, static_cast<std::uint32_t>(edge), 4);
    const auto pixels = static_cast<std::uint32_t>((layer.bottom - layer.top) * (layer.right - layer.left));
    bigEndian(out, 4, 2);
    for (int id : {-1, 0, 1, 2}) {
        bigEndian(out, static_cast<std::uint32_t>(id), 2);
        bigEndian(out, 2 + pixels, 4);
    }
    out.append("8BIMnorm", 8);
    out.append("\xFF\0\0\0", 4);  // opacity, clipping, flags, filler
    QByteArray extra;
    bigEndian(extra, 0, 4);  // no mask
    bigEndian(extra, 0, 4);  // no blending ranges
    const QByteArray name = "L" + QByteArray::number(index);
    extra.append(static_cast<char>(name.size()));
    extra += name;
    while (extra.size() % 4) extra.append('\0');
    if (!layer.extraBlock.isEmpty()) {
        extra.append("8BIM", 4);
        extra += layer.extraBlock.left(4);
        bigEndian(extra, 4, 4);
        bigEndian(extra, 0, 4);
    }
    bigEndian(out, static_cast<std::uint32_t>(extra.size()), 4);
    return out + extra;
}

inline QByteArray layerChannels(const DocumentLayer& layer) {
    QByteArray out;
    const auto pixels = static_cast<qsizetype>((layer.bottom - layer.top) * (layer.right - layer.left));
    for (std::uint8_t value : {layer.alpha, layer.red, layer.green, layer.blue}) {
        out.append("\0\0", 2);
        out += QByteArray(pixels, static_cast<char>(value));
    }
    return out;
}

inline QByteArray layerSection(const DocumentSpec& spec) {
    QByteArray info;
    if (!spec.layers.empty()) {
        bigEndian(info, static_cast<std::uint32_t>(spec.layers.size()), 2);
        for (std::size_t i = 0; i < spec.layers.size(); ++i)
            info += layerRecord(spec.layers[i], static_cast<int>(i + 1));
        for (const DocumentLayer& layer : spec.layers) info += layerChannels(layer);
        if (info.size() % 2) info.append('\0');
    }
    QByteArray section;
    if (!spec.layers.empty()) {
        bigEndian(section, static_cast<std::uint32_t>(info.size()), 4);
        section += info;
        bigEndian(section, 0, 4);  // no global mask
    }
    QByteArray out;
    bigEndian(out, static_cast<std::uint32_t>(section.size()), 4);
    return out + section;
}

inline QByteArray psd(const DocumentSpec& spec) {
    QByteArray out("8BPS\0\1\0\0\0\0\0\0\0\3", 14);
    bigEndian(out, spec.height, 4);
    bigEndian(out, spec.width, 4);
    out.append("\0\x08\0\x03", 4);  // 8 bits, RGB
    bigEndian(out, 0, 4);           // no colour mode data
    QByteArray resources;
    resource(resources, stampwell::psd::resource_id::VersionInfo, versionInfo(!spec.placeholderMerged));
    if (!spec.iccProfile.isEmpty()) resource(resources, stampwell::psd::resource_id::IccProfile, spec.iccProfile);
    bigEndian(out, static_cast<std::uint32_t>(resources.size()), 4);
    out += resources;
    out += layerSection(spec);
    out.append("\0\0", 2);  // raw merged picture: mid grey, or black for a placeholder
    out += QByteArray(static_cast<qsizetype>(3 * spec.width * spec.height), spec.placeholderMerged ? '\0' : '\x80');
    return out;
}

// The 128-byte header of an RGB display profile with no tags: it opens, but nothing converts with it.
inline QByteArray emptyRgbProfile() {
    QByteArray out;
    bigEndian(out, 132, 4);
    bigEndian(out, 0, 4);  // no preferred converter
    bigEndian(out, 0x02100000, 4);
    out.append("mntrRGB XYZ ", 12);
    out += QByteArray(12, '\0');  // date
    out.append("acsp", 4);
    out += QByteArray(128 - out.size(), '\0');
    bigEndian(out, 0, 4);  // tag count
    return out;
}

}  // namespace stampwell::testing::tiny
