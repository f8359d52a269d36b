#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <zlib.h>

namespace stampwell::psd {

// Inflates a zlib stream one row at a time, so a whole image never has to be in memory.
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
    z_stream stream_{};
    const uint8_t* in_;
    uint64_t length_;
    uint64_t left_;
    bool ok_ = true;
};

// Deflates rows as they come and hands compressed chunks to a callback.
class RowDeflater {
public:
    template <typename Sink>
    explicit RowDeflater(Sink sink) : sink_(std::move(sink)) {
        init();
    }
    ~RowDeflater();
    RowDeflater(const RowDeflater&) = delete;
    RowDeflater& operator=(const RowDeflater&) = delete;

    void push(const uint8_t* row, uint64_t rowBytes);
    void finish();

private:
    void init();
    void run(int flush);
    z_stream stream_{};
    std::vector<uint8_t> buffer_;
    std::function<void(const uint8_t*, size_t)> sink_;
};

}  // namespace stampwell::psd
