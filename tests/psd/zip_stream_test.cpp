// The merged image's ZIP stream: written on several threads, read back row by row, both checked
// against zlib itself.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "editor/psd/zip_stream.h"

using namespace stampwell::psd;

namespace {

// Runs, repeats further back than a small chunk, and noise: matches cross chunk boundaries, so a
// wrong dictionary would show in the inflated bytes.
std::vector<uint8_t> picture(size_t size) {
    // Builds 700-byte blocks in a repeating pattern of three kinds. Block%3==0 is a constant byte
    // equal to the block number, block%3==1 is a ramp with period 251 that does not line up with
    // the blocks, and block%3==2 is noise. For example, i=800 falls in block 1 and gives
    // 800%251=47, while i=1500 falls in block 2 and gives noise.
    std::vector<uint8_t> bytes(size);
    uint32_t noise = 12345;
    for (size_t i = 0; i < size; ++i) {
        // A linear congruential step with a fixed seed, so every call produces the same bytes.
        // Only the top byte is used.
        noise = noise * 1103515245u + 12345u;
        const size_t block = i / 700;
        bytes[i] = block % 3 == 0 ? uint8_t(block) : block % 3 == 1 ? uint8_t(i % 251) : uint8_t(noise >> 24);
    }
    return bytes;
}

// Pushes the bytes as rows into a RowDeflater whose sink appends every output piece to one vector.
// `finish()` must follow the last push to complete the stream.
std::vector<uint8_t> deflateRows(const std::vector<uint8_t>& bytes, size_t rowBytes, size_t chunkBytes,
                                 unsigned threads) {
    std::vector<uint8_t> stream;
    RowDeflater deflater([&](const uint8_t* data, size_t n) { stream.insert(stream.end(), data, data + n); },
                         chunkBytes, threads);
    for (size_t at = 0; at < bytes.size(); at += rowBytes)
        deflater.push(bytes.data() + at, std::min(rowBytes, bytes.size() - at));
    deflater.finish();
    return stream;
}

// The buffer is one byte larger than expected, so output longer than expected shows up as a length
// mismatch or a zlib error instead of being clipped silently. On failure it returns {1,2,3}, which
// matches no picture compared here.
std::vector<uint8_t> zlibInflate(const std::vector<uint8_t>& stream, size_t expected) {
    std::vector<uint8_t> out(expected + 1);
    uLongf length = out.size();
    if (uncompress(out.data(), &length, stream.data(), stream.size()) != Z_OK) return {1, 2, 3};
    out.resize(length);
    return out;
}

// Reads the stream back as rows; false when any row or the end is refused.
bool inflateRows(const std::vector<uint8_t>& stream, size_t rowBytes, std::vector<uint8_t>& out) {
    // `next` must deliver exactly n bytes per row. `finishedExactly` then has to accept the end of
    // the stream, so trailing damage is caught even when every row was read.
    RowInflater rows(stream.data(), stream.size());
    for (size_t at = 0; at < out.size(); at += rowBytes) {
        const size_t n = std::min(rowBytes, out.size() - at);
        if (!rows.next(out.data() + at, n)) return false;
    }
    return rows.finishedExactly();
}

// The size of the whole picture, the row length fed per push, the deflater's chunk size and its
// thread count.
struct DeflateCase {
    const char* name;
    size_t size, rowBytes, chunkBytes;
    unsigned threads;
};

class RowDeflaterCase : public testing::TestWithParam<DeflateCase> {};

// Three checks on each case: zlib inflates the stream to the original bytes, the row reader does
// the same, and a one-thread run writes an identical stream.
TEST_P(RowDeflaterCase, WritesOneZlibStreamThatZlibAndTheRowReaderGiveBackExactly) {
    const DeflateCase& c = GetParam();
    const std::vector<uint8_t> bytes = picture(c.size);
    const std::vector<uint8_t> stream = deflateRows(bytes, c.rowBytes, c.chunkBytes, c.threads);
    EXPECT_EQ(zlibInflate(stream, bytes.size()), bytes);
    std::vector<uint8_t> back(bytes.size());
    ASSERT_TRUE(inflateRows(stream, c.rowBytes, back));
    EXPECT_EQ(back, bytes);
    // The same bytes whatever the number of threads.
    EXPECT_EQ(deflateRows(bytes, c.rowBytes, c.chunkBytes, 1), stream);
}

// The cases cover an empty input (no pushes, only `finish`), a single row shorter than a chunk,
// many small chunks, chunks equal to deflate's 32 KiB window, and the default chunk size over
// several megabytes.
INSTANTIATE_TEST_SUITE_P(
    Streams, RowDeflaterCase,
    testing::Values(DeflateCase{"Empty", 0, 100, 1000, 2}, DeflateCase{"OneRowSmallerThanAChunk", 500, 500, 1000, 2},
                    DeflateCase{"RowsAcrossManySmallChunks", 200000, 777, 1000, 3},
                    DeflateCase{"ChunksOfExactlyTheWindow", 300000, 4096, 32768, 4},
                    DeflateCase{"DefaultChunksSeveralMegabytes", 3000000, 30000, RowDeflater::kChunkBytes, 2}),
    [](const testing::TestParamInfo<DeflateCase>& info) { return std::string(info.param.name); });

// Each case alters a good stream in place in one way.
struct DamageCase {
    const char* name;
    void (*damage)(std::vector<uint8_t>&);
};

class RowInflaterDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(RowInflaterDamage, IsRefused) {
    const std::vector<uint8_t> bytes = picture(50000);
    // Damage must be refused whether the stream came from one thread or from two.
    for (unsigned threads : {1u, 2u}) {
        std::vector<uint8_t> stream = deflateRows(bytes, 1000, 8192, threads);
        GetParam().damage(stream);
        std::vector<uint8_t> back(bytes.size());
        EXPECT_FALSE(inflateRows(stream, 1000, back));
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, RowInflaterDamage,
                         testing::Values(DamageCase{"WrongCheckValue", [](std::vector<uint8_t>& s) { s.back() ^= 1; }},
                                         DamageCase{"CheckValueCutShort",
                                                    [](std::vector<uint8_t>& s) { s.pop_back(); }},
                                         DamageCase{"PresetDictionaryInTheHeader",
                                                    [](std::vector<uint8_t>& s) {
                                                        // The header as a 16-bit number, 30907, is 31×997,
                                                        // so it passes the header checksum, and the
                                                        // dictionary flag bit 0x20 is set in 0xBB.
                                                        s[1] = 0xBB;  // 0x78BB: a valid header checksum, with FDICT set
                                                    }},
                                         DamageCase{"NotDeflate", [](std::vector<uint8_t>& s) { s[0] = 0x79; }}),
                         [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// Streams from zlib itself at levels 0 (stored blocks), 1, 6 and 9. Rows of 999 bytes do not
// divide 100000, so the last row is 100 bytes.
TEST(RowInflater, ReadsStreamsZlibWroteAtEveryLevel) {
    const std::vector<uint8_t> bytes = picture(100000);
    for (int level : {0, 1, 6, 9}) {
        std::vector<uint8_t> stream(compressBound(bytes.size()));
        uLongf length = stream.size();
        ASSERT_EQ(compress2(stream.data(), &length, bytes.data(), bytes.size(), level), Z_OK);
        stream.resize(length);
        std::vector<uint8_t> back(bytes.size());
        ASSERT_TRUE(inflateRows(stream, 999, back)) << "level " << level;
        EXPECT_EQ(back, bytes);
    }
}

}  // namespace
