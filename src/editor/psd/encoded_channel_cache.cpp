#include "editor/psd/encoded_channel_cache.h"

#include <list>
#include <mutex>

#include "editor/psd/channel_encoder.h"

namespace stampwell::psd {

namespace {

// A process-wide cache, most recently used first, keyed by the full input samples plus width,
// height, depth, PSB flag and compression. Inputs above 1 MiB bypass it; the rest are looked up
// under a mutex and, on a miss, encoded and kept, evicting from the back until samples plus stored
// bytes of all entries fit within 8 MiB.
constexpr uint64_t largestKeptSamples = static_cast<uint64_t>(1) << 20;
constexpr uint64_t keptBytesAtMost = static_cast<uint64_t>(8) << 20;

struct Encoded {
    uint64_t width, height;
    int depth;
    bool psb;
    Compression compression;
    std::vector<uint8_t> samples;
    std::vector<uint8_t> stored;

    uint64_t bytes() const { return samples.size() + stored.size(); }
    bool matches(const std::vector<uint8_t>& s, uint64_t w, uint64_t h, int dep, bool isPsb, Compression c) const {
        // The cheap fields are compared first, the whole sample buffer last.
        return width == w && height == h && depth == dep && psb == isPsb && compression == c && samples == s;
    }
};

class Cache {
public:
    bool find(const std::vector<uint8_t>& samples, uint64_t w, uint64_t h, int depth, bool psb, Compression c,
              std::vector<uint8_t>& out) {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->matches(samples, w, h, depth, psb, c)) {
                // splice moves the hit to the front without copying it.
                entries_.splice(entries_.begin(), entries_, it);
                out = it->stored;
                return true;
            }
        return false;
    }

    void keep(Encoded entry) {
        std::lock_guard lock(mutex_);
        kept_ += entry.bytes();
        entries_.push_front(std::move(entry));
        // Eviction starts at the least recently used end; an entry larger than the limit on its
        // own is dropped too, leaving the list empty and kept_ at zero.
        while (kept_ > keptBytesAtMost) {
            kept_ -= entries_.back().bytes();
            entries_.pop_back();
        }
    }

private:
    std::mutex mutex_;
    std::list<Encoded> entries_;  // most recently used first
    uint64_t kept_ = 0;
};

Cache& cache() {
    static Cache instance;
    return instance;
}

}  // namespace

std::vector<uint8_t> encodeLayerChannelOnce(const std::vector<uint8_t>& samples, uint64_t width, uint64_t height,
                                            int depth, bool psb, Compression compression) {
    // Encoding runs outside the lock, so two threads missing at once both encode and both keep an
    // entry; find returns the first match.
    if (samples.size() > largestKeptSamples) return encodeLayerChannel(samples, width, height, depth, psb, compression);
    std::vector<uint8_t> stored;
    if (cache().find(samples, width, height, depth, psb, compression, stored)) return stored;
    stored = encodeLayerChannel(samples, width, height, depth, psb, compression);
    cache().keep({width, height, depth, psb, compression, samples, stored});
    return stored;
}

}  // namespace stampwell::psd
