// ZIP layer channels (compression 2, or 3 with prediction) and ZIP merged rows. Random bytes almost
// never form a deflate stream, so the fuzzer's bytes are the picture: they are deflated here (after
// the prediction filter, for code 3) and the decoders inflate them back. The first bytes choose the
// geometry and one kind of damage. An intact stream must give back exactly the picture; a stream
// one byte short or long must be refused; a flipped bit may do either, but never crash.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "editor/psd/byte_cursor.h"
#include "editor/psd/channel_decoder.h"
#include "editor/psd/error.h"
#include "editor/psd/zip_codec.h"
#include "editor/psd/zip_stream.h"

using namespace stampwell::psd;

namespace {

enum class Damage { None, OneByteShort, OneByteLong, FlippedBit };

struct Case {
    uint64_t width, height;
    int depth;
    Damage damage;
    size_t flipAt;
    std::vector<uint8_t> picture;  // big-endian samples, as stored
};

Case caseFrom(const uint8_t* data, size_t size) {
    Case c{uint64_t(data[0] % 64), uint64_t(data[1] % 64), 8 << (data[2] % 3), Damage(data[2] >> 2 & 3), data[3], {}};
    const size_t total = size_t(c.width * c.height) * size_t(c.depth / 8);
    c.picture.resize(total);
    for (size_t i = 0; i < total && size > 4; ++i) c.picture[i] = data[4 + i % (size - 4)];
    return c;
}

std::vector<uint8_t> compressedStream(const Case& c) {
    std::vector<uint8_t> filtered = c.picture;
    if (c.damage == Damage::OneByteShort && !filtered.empty()) filtered.pop_back();
    if (c.damage == Damage::OneByteLong) filtered.push_back(0x5A);
    if (FUZZ_COMPRESSION_CODE == 3 && filtered.size() == c.picture.size())
        applyPrediction(filtered.data(), c.width, c.height, c.depth);
    std::vector<uint8_t> stream = deflateBytes(filtered.data(), filtered.size());
    if (c.damage == Damage::FlippedBit) stream[c.flipAt % stream.size()] ^= uint8_t(1u << (c.flipAt % 8));
    return stream;
}

std::vector<uint8_t> nativeSamples(const Case& c) {
    std::vector<uint8_t> out = c.picture;
    const size_t bytes = size_t(c.depth / 8);
    for (size_t i = 0; i + bytes <= out.size(); i += bytes)
        for (size_t a = i, b = i + bytes - 1; a < b; ++a, --b) std::swap(out[a], out[b]);
    return out;
}

// An empty picture has nothing to inflate, so its stream is not read at all.
bool mustBeRefused(const Case& c) {
    return !c.picture.empty() && (c.damage == Damage::OneByteShort || c.damage == Damage::OneByteLong);
}

void checkLayerChannel(const Case& c, const std::vector<uint8_t>& stream) {
    static const std::filesystem::path name = "fuzz input";
    std::vector<uint8_t> channel{0, FUZZ_COMPRESSION_CODE};
    channel.insert(channel.end(), stream.begin(), stream.end());
    const ChannelGeometry g{c.width, c.height, c.depth, false, 1u << 22};
    try {
        std::vector<uint8_t> decoded =
            decodeLayerChannel(ByteCursor(channel.data(), 0, channel.size(), name, "fuzz"), g);
        if (c.damage == Damage::None && decoded != nativeSamples(c)) __builtin_trap();
        if (mustBeRefused(c)) __builtin_trap();
    } catch (const Error&) {
        if (c.damage == Damage::None) __builtin_trap();
    }
}

// The merged image inflates row by row from one stream (no prediction there).
void checkMergedRows(const Case& c, const std::vector<uint8_t>& stream) {
    const size_t rowBytes = size_t(c.width) * size_t(c.depth / 8);
    RowInflater rows(stream.data(), stream.size());
    std::vector<uint8_t> row(rowBytes);
    bool allRows = true;
    for (uint64_t y = 0; y < c.height && allRows; ++y) {
        allRows = rows.next(row.data(), rowBytes);
        if (allRows && c.damage == Damage::None &&
            !std::equal(row.begin(), row.end(), c.picture.begin() + std::ptrdiff_t(y * rowBytes)))
            __builtin_trap();
    }
    const bool exact = allRows && rows.finishedExactly();
    if (c.damage == Damage::None && !exact) __builtin_trap();
    if (mustBeRefused(c) && exact) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const Case c = caseFrom(data, size);
    const std::vector<uint8_t> stream = compressedStream(c);
    checkLayerChannel(c, stream);
    if (FUZZ_COMPRESSION_CODE == 2) checkMergedRows(c, stream);
    return 0;
}
