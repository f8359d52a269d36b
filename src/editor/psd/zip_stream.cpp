/*
 * Reads and writes zlib streams one row at a time. RowInflater checks the header itself, feeds
 * zlib the raw deflate data in chunks, sums an Adler-32 of every byte it hands out and compares it
 * with the stored value once the data ends. Any failure sets ok_ false, so later calls fail too.
 * RowDeflater writes the header first, sums rows as they are pushed and appends the check value
 * after finish.
 */
#include "editor/psd/zip_stream.h"

#include <algorithm>
#include <climits>

#include <libdeflate.h>

#include "editor/psd/big_endian.h"

namespace stampwell::psd {

namespace {

// zlib's avail_in is a 32-bit count, so a longer input is fed in pieces of at most 1 MiB.
constexpr uint64_t kInputChunk = 1u << 20;

// A zlib header zlib itself would accept: deflate, a window of at most 32 KiB, no preset dictionary.
bool validZlibHeader(const uint8_t* in, uint64_t length) {
    if (length < 2) return false;
    const unsigned method = in[0] & 0x0F, window = in[0] >> 4;
    const bool presetDictionary = (in[1] & 0x20) != 0;
    // The two bytes read as one big-endian number must divide by 31: 0x78 0x9C gives 30876 = 31 ×
    // 996.
    return method == 8 && window <= 7 && !presetDictionary && (in[0] * 256u + in[1]) % 31 == 0;
}

}  // namespace

RowInflater::RowInflater(const uint8_t* in, uint64_t length) : in_(in), length_(length), left_(length) {
    // -15 makes zlib expect raw deflate data, so the header is skipped here and the check value is
    // read by hand. A bad header leaves inflateInit2 uncalled and stream_.state null.
    ok_ = validZlibHeader(in, length) && inflateInit2(&stream_, -15) == Z_OK;
    if (!ok_) return;
    in_ += 2;
    left_ -= 2;
}

RowInflater::~RowInflater() {
    if (stream_.state) inflateEnd(&stream_);
}

bool RowInflater::refill() {
    if (left_ == 0) return false;
    const uInt chunk = uInt(std::min(left_, kInputChunk));
    stream_.next_in = const_cast<uint8_t*>(in_);
    stream_.avail_in = chunk;
    in_ += chunk;
    left_ -= chunk;
    return true;
}

// The four bytes after the deflate data: the Adler-32 of everything inflated, most significant first.
bool RowInflater::checkValueMatches() {
    uint8_t stored[4];
    for (uint8_t& byte : stored) {
        if (stream_.avail_in == 0 && !refill()) return false;
        byte = *stream_.next_in++;
        --stream_.avail_in;
    }
    return loadU32(stored) == adler_;
}

bool RowInflater::next(uint8_t* row, uint64_t rowBytes) {
    if (!ok_ || rowBytes > UINT_MAX) return ok_ = false;
    if (rowBytes == 0) return true;
    if (ended_) return ok_ = false;
    stream_.next_out = row;
    stream_.avail_out = uInt(rowBytes);
    while (stream_.avail_out > 0) {
        // Once all input is used, zlib can make no progress and returns Z_BUF_ERROR, so a stream
        // that ends early fails below.
        if (stream_.avail_in == 0) refill();
        const int status = inflate(&stream_, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            ended_ = true;
            break;
        }
        if (status != Z_OK) return ok_ = false;
    }
    adler_ = libdeflate_adler32(adler_, row, rowBytes - stream_.avail_out);
    if (stream_.avail_out > 0) return ok_ = false;
    if (ended_ && !checkValueMatches()) return ok_ = false;
    return true;
}

bool RowInflater::finishedExactly() {
    if (!ok_ || ended_) return ok_;
    uint8_t probe;
    stream_.next_out = &probe;
    stream_.avail_out = 1;
    for (;;) {
        if (stream_.avail_in == 0) refill();
        const int status = inflate(&stream_, Z_NO_FLUSH);
        // Ending without filling the probe byte means no data follows the last row; a filled probe
        // means the stream holds more.
        if (status == Z_STREAM_END && stream_.avail_out == 1) {
            ended_ = true;
            return ok_ = checkValueMatches();
        }
        if (status != Z_OK || stream_.avail_out == 0) return ok_ = false;
    }
}

// sink_ is declared before deflater_ and so is built first, which the forwarding lambda relies on.
RowDeflater::RowDeflater(Sink sink, size_t chunkBytes, unsigned threads)
    : sink_(std::move(sink)),
      deflater_([this](const uint8_t* data, size_t n) { sink_(data, n); }, chunkBytes, threads) {}

// Deflate, 32 KiB window, default level: what zlib's own deflateInit writes.
void RowDeflater::writeHeader() {
    if (headerWritten_) return;
    headerWritten_ = true;
    const uint8_t header[2] = {0x78, 0x9C};
    sink_(header, 2);
}

void RowDeflater::push(const uint8_t* row, uint64_t rowBytes) {
    writeHeader();
    adler_ = libdeflate_adler32(adler_, row, rowBytes);
    deflater_.push(row, rowBytes);
}

void RowDeflater::finish() {
    writeHeader();
    deflater_.finish();
    uint8_t checkValue[4];
    storeU32(checkValue, adler_);
    sink_(checkValue, 4);
}

}  // namespace stampwell::psd
