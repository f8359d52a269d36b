/*
 * Splits a byte stream into fixed-size chunks and deflates them on worker threads, writing the
 * results to the sink in the order they were submitted. push fills current_ and calls submit for
 * each full chunk. submit pairs the chunk with the 32 KiB before it as its dictionary, then puts
 * one shared job on both queue_, which the workers drain, and order_, which the caller's thread
 * drains through emitOldest. Workers and emitOldest meet on mutex_ and changed_ through each job's
 * done flag. finish must follow the last push to send the final chunk and write every pending one,
 * while the destructor drops any jobs no worker has taken.
 */
#include "editor/psd/parallel_deflater.h"

#include <algorithm>
#include <climits>
#include <new>

#include <zlib.h>

#include "editor/psd/error.h"

namespace stampwell::psd {

namespace {

// The deflate window: matches never reach further back than this, so a longer dictionary would add
// nothing.
constexpr size_t kWindowBytes = 32 * 1024;

// A raw deflate stream (no zlib header or check value) for one worker, used again for each chunk.
class ChunkCompressor {
public:
    // A worker cannot throw: a compressor zlib could not set up fails every chunk it is given.
    ChunkCompressor() {
        // Negative window bits give a raw stream with a 32 KiB window, matching kWindowBytes.
        ready_ = deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~ChunkCompressor() {
        if (ready_) deflateEnd(&stream_);
    }
    ChunkCompressor(const ChunkCompressor&) = delete;
    ChunkCompressor& operator=(const ChunkCompressor&) = delete;

    bool compress(const std::vector<uint8_t>& dictionary, const std::vector<uint8_t>& input, bool last,
                  std::vector<uint8_t>& output) {
        // avail_in is a uInt, so larger chunks are refused; deflateReset keeps the allocated state
        // for the next chunk.
        if (!ready_ || input.size() > UINT_MAX || deflateReset(&stream_) != Z_OK) return false;
        if (!dictionary.empty() && deflateSetDictionary(&stream_, dictionary.data(), uInt(dictionary.size())) != Z_OK)
            return false;
        // A sync flush ends the piece on a byte boundary, so the next piece can be appended as it
        // is; only the last piece finishes the stream.
        const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
        // The extra bytes leave room for the flush marker, so one deflate call usually suffices.
        output.resize(deflateBound(&stream_, uLong(input.size())) + 16);
        stream_.next_in = const_cast<uint8_t*>(input.data());
        stream_.avail_in = uInt(input.size());
        size_t produced = 0;
        for (;;) {
            stream_.next_out = output.data() + produced;
            stream_.avail_out = uInt(output.size() - produced);
            const int status = deflate(&stream_, flush);
            produced = output.size() - stream_.avail_out;
            if (status == Z_STREAM_ERROR) return false;
            // Output space left over means zlib has written everything the flush asks for.
            if (stream_.avail_out > 0) {
                output.resize(produced);
                // The last piece must end the stream; any other piece succeeds once all of its
                // input has been taken.
                return last ? status == Z_STREAM_END : stream_.avail_in == 0;
            }
            // A full buffer means more output may be pending: double the buffer and continue
            // writing at produced.
            output.resize(output.size() * 2);
        }
    }

private:
    z_stream stream_{};
    bool ready_ = false;
};

}  // namespace

// hardware_concurrency may return 0; the clamp turns that into 1.
unsigned ParallelDeflater::defaultThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

ParallelDeflater::ParallelDeflater(Sink sink, size_t chunkBytes, unsigned threads)
    : sink_(std::move(sink)), chunkBytes_(std::max<size_t>(chunkBytes, 1)), maxInFlight_(threads + 1) {
    current_.reserve(chunkBytes_);
    // Zero threads still starts one worker, since with none emitOldest would wait forever.
    for (unsigned i = 0; i < std::max(threads, 1u); ++i) workers_.emplace_back([this] { work(); });
}

ParallelDeflater::~ParallelDeflater() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Queued jobs are dropped; a worker busy with a chunk finishes it and then sees stopping_.
        queue_.clear();
    }
    changed_.notify_all();
    for (auto& worker : workers_) worker.join();
}

void ParallelDeflater::push(const uint8_t* data, size_t length) {
    while (length > 0) {
        const size_t take = std::min(length, chunkBytes_ - current_.size());
        current_.insert(current_.end(), data, data + take);
        data += take;
        length -= take;
        if (current_.size() == chunkBytes_) submit(false);
    }
}

void ParallelDeflater::finish() {
    // The last chunk may be empty, when no bytes or an exact multiple of chunkBytes were pushed;
    // it is still compressed so the stream gets its final block.
    submit(true);
    while (!order_.empty()) emitOldest();
}

void ParallelDeflater::submit(bool last) {
    auto job = std::make_shared<Job>();
    // Copied before rememberWindow adds this chunk, so the dictionary is the 32 KiB that precede
    // it.
    job->dictionary = window_;
    job->input.swap(current_);
    job->last = last;
    rememberWindow(job->input);
    current_.reserve(chunkBytes_);
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
        order_.push_back(job);
    }
    changed_.notify_all();
    while (order_.size() > maxInFlight_) emitOldest();
}

void ParallelDeflater::rememberWindow(const std::vector<uint8_t>& input) {
    // A chunk of 32 KiB or more replaces the window with its own tail; a smaller one is appended
    // and the front trimmed, e.g. a full window plus 1000 bytes drops its first 1000.
    if (input.size() >= kWindowBytes) {
        window_.assign(input.end() - kWindowBytes, input.end());
        return;
    }
    window_.insert(window_.end(), input.begin(), input.end());
    if (window_.size() > kWindowBytes) window_.erase(window_.begin(), window_.end() - kWindowBytes);
}

void ParallelDeflater::emitOldest() {
    std::shared_ptr<Job> job = order_.front();
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return job->done; });
    }
    order_.pop_front();
    // The job has already been popped and its predecessors written to the sink when this throws.
    if (job->failed) throw Error({}, "ZIP data", "compression failed");
    sink_(job->output.data(), job->output.size());
}

void ParallelDeflater::work() {
    ChunkCompressor compressor;
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = queue_.front();
            queue_.pop_front();
        }
        bool ok = false;
        // Only bad_alloc, from resizing the output, is caught; it marks the job failed instead of
        // ending the thread.
        try {
            ok = compressor.compress(job->dictionary, job->input, job->last, job->output);
        } catch (const std::bad_alloc&) {
        }
        {
            std::lock_guard lock(mutex_);
            job->failed = !ok;
            // Both flags change under the lock that emitOldest waits on, so failed is settled by
            // the time done is seen.
            job->done = true;
        }
        changed_.notify_all();
    }
}

}  // namespace stampwell::psd
