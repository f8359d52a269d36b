#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <zlib.h>

#include "editor/psd/parallel_deflater.h"

namespace stampwell::psd {

// Inflates a zlib stream one row at a time, so a whole image never has to be in memory. zlib
// inflates the raw deflate data; the header and the Adler-32 check value are read here, the check
// value summed with libdeflate's vectorised code, which takes a fifth of the time zlib's does.
class RowInflater {
public:
    RowInflater(const uint8_t* in, uint64_t length);
    ~RowInflater();
    RowInflater(const RowInflater&) = delete;
    RowInflater& operator=(const RowInflater&) = delete;

    bool next(uint8_t* row, uint64_t rowBytes);  // false when the stream is damaged or ends early
    bool finishedExactly();                      // true when no data follows the last row
    // Compressed bytes inflated so far, counted from the start of the stream.
    uint64_t consumed() const { return length_ - left_ - stream_.avail_in; }

private:
    bool refill();
    bool checkValueMatches();

    z_stream stream_{};
    const uint8_t* in_;
    uint64_t length_;
    uint64_t left_;
    uint32_t adler_ = 1;
    bool ok_ = true;
    bool ended_ = false;  // the deflate data is over and its check value was read
};

// Deflates rows as they come into one zlib stream, compressed on several threads, and hands the
// compressed bytes, in order, to a callback.
class RowDeflater {
public:
    static constexpr size_t kChunkBytes = 1 << 18;

    using Sink = std::function<void(const uint8_t*, size_t)>;
    explicit RowDeflater(Sink sink, size_t chunkBytes = kChunkBytes,
                         unsigned threads = ParallelDeflater::defaultThreads());
    RowDeflater(const RowDeflater&) = delete;
    RowDeflater& operator=(const RowDeflater&) = delete;

    void push(const uint8_t* row, uint64_t rowBytes);
    void finish();

private:
    void writeHeader();

    Sink sink_;
    ParallelDeflater deflater_;
    uint32_t adler_ = 1;
    bool headerWritten_ = false;
};

}  // namespace stampwell::psd
