#include "editor/psd/zip_stream.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "editor/psd/error.h"

namespace stampwell::psd {

RowInflater::RowInflater(const uint8_t* in, uint64_t length) : in_(in), length_(length), left_(length) {
    ok_ = inflateInit(&stream_) == Z_OK;
}

RowInflater::~RowInflater() { inflateEnd(&stream_); }

bool RowInflater::next(uint8_t* row, uint64_t rowBytes) {
    if (!ok_ || rowBytes > UINT_MAX) return false;
    stream_.next_out = row;
    stream_.avail_out = uInt(rowBytes);
    while (stream_.avail_out > 0) {
        if (stream_.avail_in == 0 && left_ > 0) {
            uInt chunk = uInt(std::min<uint64_t>(left_, 1u << 20));
            stream_.next_in = const_cast<uint8_t*>(in_);
            stream_.avail_in = chunk;
            in_ += chunk;
            left_ -= chunk;
        }
        int status = inflate(&stream_, Z_NO_FLUSH);
        if (status == Z_STREAM_END && stream_.avail_out > 0) return ok_ = false;
        if (status == Z_STREAM_END) break;
        if (status != Z_OK) return ok_ = false;
    }
    return true;
}

bool RowInflater::finishedExactly() {
    if (!ok_) return false;
    uint8_t probe;
    stream_.next_out = &probe;
    stream_.avail_out = 1;
    for (;;) {
        if (stream_.avail_in == 0 && left_ > 0) {
            uInt chunk = uInt(std::min<uint64_t>(left_, 1u << 20));
            stream_.next_in = const_cast<uint8_t*>(in_);
            stream_.avail_in = chunk;
            in_ += chunk;
            left_ -= chunk;
        }
        int status = inflate(&stream_, Z_NO_FLUSH);
        if (status == Z_STREAM_END) return stream_.avail_out == 1;
        if (status != Z_OK || stream_.avail_out == 0) return false;
    }
}

void RowDeflater::init() {
    if (deflateInit(&stream_, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::bad_alloc();
    buffer_.resize(1 << 16);
}

RowDeflater::~RowDeflater() { deflateEnd(&stream_); }

void RowDeflater::run(int flush) {
    for (;;) {
        stream_.next_out = buffer_.data();
        stream_.avail_out = uInt(buffer_.size());
        int status = deflate(&stream_, flush);
        sink_(buffer_.data(), buffer_.size() - stream_.avail_out);
        if (status == Z_STREAM_END) return;
        if (status != Z_OK && status != Z_BUF_ERROR) throw Error({}, "ZIP data", "compression failed");
        if (flush == Z_NO_FLUSH && stream_.avail_in == 0) return;
    }
}

void RowDeflater::push(const uint8_t* row, uint64_t rowBytes) {
    stream_.next_in = const_cast<uint8_t*>(row);
    stream_.avail_in = uInt(rowBytes);
    run(Z_NO_FLUSH);
}

void RowDeflater::finish() {
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    run(Z_FINISH);
}

}  // namespace stampwell::psd
