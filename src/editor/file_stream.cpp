/*
 * Adapts an open file descriptor to std::ostream so a writer can stream into it while the real
 * errno of a failed write is kept. writeThroughStream wraps the descriptor in
 * FileDescriptorBuffer, a 64 KiB put area that is written out on overflow and on sync, retrying on
 * EINTR. It then lets the caller's writer fill the stream and flushes it. The first recorded errno
 * takes precedence over any other failure and is thrown as std::system_error.
 */
#include "editor/file_stream.h"

#include <cerrno>
#include <streambuf>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace stampwell::editor {

namespace {

class FileDescriptorBuffer : public std::streambuf {
public:
    explicit FileDescriptorBuffer(int fd) : fd_(fd), buffer_(1 << 16) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    int lastError() const { return error_; }

protected:
    // Called when the put area is full: everything buffered is written first, then the character
    // that did not fit becomes the first byte of the emptied area. Returning eof makes the ostream
    // set badbit.
    int_type overflow(int_type ch) override {
        if (!flushBuffer()) return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override { return flushBuffer() ? 0 : -1; }

private:
    bool flushBuffer() {
        const char* p = pbase();
        std::size_t left = static_cast<std::size_t>(pptr() - pbase());
        while (left > 0) {
            const ssize_t n = ::write(fd_, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // A write that returns zero bytes makes no progress, so it is recorded as ENOSPC
                // rather than retried forever.
                error_ = n < 0 ? errno : ENOSPC;
                return false;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        // The put area is reset only after every byte is out, so a failed flush leaves pptr where
        // it was.
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return true;
    }

    int fd_;
    std::vector<char> buffer_;
    int error_ = 0;
};

}  // namespace

void writeThroughStream(int fd, const std::function<void(std::ostream&)>& write) {
    FileDescriptorBuffer buffer(fd);
    std::ostream stream(&buffer);
    auto failIfWriteFailed = [&buffer] {
        if (buffer.lastError() != 0) throw std::system_error(buffer.lastError(), std::generic_category());
    };
    try {
        write(stream);
        stream.flush();
    } catch (...) {
        // A writer that stops because its stream failed reports the stream's reason instead.
        failIfWriteFailed();
        throw;
    }
    failIfWriteFailed();
    // A stream that failed with no recorded errno, such as through the writer's own formatting, is
    // reported as EIO.
    if (!stream) throw std::system_error(EIO, std::generic_category());
}

}  // namespace stampwell::editor
