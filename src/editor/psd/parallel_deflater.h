#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace stampwell::psd {

// Deflates a long stream on several threads. The input is cut into chunks; each is compressed on
// its own, with the 32 KiB before it as its dictionary, and ends with a sync flush (the last one
// with the final block), so the pieces joined in order form one raw deflate stream. The bytes are
// the same whatever the number of threads or their timing. Memory stays at a few chunks: push
// waits for the oldest chunk once enough are in flight.
class ParallelDeflater {
public:
    using Sink = std::function<void(const uint8_t*, size_t)>;

    ParallelDeflater(Sink sink, size_t chunkBytes, unsigned threads);
    ~ParallelDeflater();
    ParallelDeflater(const ParallelDeflater&) = delete;
    ParallelDeflater& operator=(const ParallelDeflater&) = delete;

    void push(const uint8_t* data, size_t length);
    void finish();

    // One worker per processor, at most four: a merged image is one of several documents at work.
    static unsigned defaultThreads();

private:
    struct Job {
        std::vector<uint8_t> dictionary, input, output;
        bool last = false;
        bool done = false;
        bool failed = false;
    };

    void submit(bool last);
    void emitOldest();
    void work();
    void rememberWindow(const std::vector<uint8_t>& input);

    Sink sink_;
    size_t chunkBytes_;
    size_t maxInFlight_;
    std::vector<uint8_t> current_;
    std::vector<uint8_t> window_;             // the last 32 KiB of input handed out so far
    std::deque<std::shared_ptr<Job>> order_;  // every job not yet written, oldest first
    std::deque<std::shared_ptr<Job>> queue_;  // jobs no worker has taken yet
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace stampwell::psd
