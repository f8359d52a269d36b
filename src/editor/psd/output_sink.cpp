#include "editor/psd/output_sink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

#include "editor/psd/error.h"

namespace stampwell::psd {

namespace {
constexpr size_t bufferSize = size_t(1) << 20;
}  // namespace

DescriptorSink::DescriptorSink(const MappedFile& input, int outputFd, std::filesystem::path outputPath)
    : input_(input), fd_(outputFd), outputPath_(std::move(outputPath)) {
    buffer_.reserve(bufferSize);
}

void DescriptorSink::writeFailed() const {
    const int error = errno;
    throw Error(outputPath_, "file", uint64_t(::lseek(fd_, 0, SEEK_CUR)),
                std::string("cannot write: ") + std::strerror(error));
}

DescriptorSink::~DescriptorSink() = default;

void DescriptorSink::writeAll(const uint8_t* data, size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd_, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) writeFailed();
        data += n;
        length -= size_t(n);
    }
}

void DescriptorSink::flush() {
    writeAll(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void DescriptorSink::write(const uint8_t* data, size_t length) {
    if (buffer_.size() + length > bufferSize) flush();
    if (length >= bufferSize) {
        writeAll(data, length);
        return;
    }
    buffer_.insert(buffer_.end(), data, data + length);
}

void DescriptorSink::copyFromInput(uint64_t offset, uint64_t length) {
    if (length < 64 * 1024) {
        write(input_.data() + offset, length);
        return;
    }
    flush();
    while (length > 0 && kernelCopy_) {
        loff_t from = loff_t(offset);
        ssize_t n = ::copy_file_range(input_.descriptor(), &from, fd_, nullptr, length, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Not supported between these file systems: fall back to copying through memory.
            if (n < 0 && errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
                writeFailed();
            kernelCopy_ = false;
            break;
        }
        offset += uint64_t(n);
        length -= uint64_t(n);
    }
    while (length > 0) {
        size_t n = size_t(std::min<uint64_t>(length, 8 * bufferSize));
        writeAll(input_.data() + offset, n);
        offset += n;
        length -= n;
    }
}

void StreamSink::write(const uint8_t* data, size_t length) {
    out_.write(reinterpret_cast<const char*>(data), std::streamsize(length));
    if (!out_) throw Error("cannot write the document to the stream");
}

void StreamSink::copyFromInput(uint64_t offset, uint64_t length) { write(input_.data() + offset, length); }

uint64_t totalSize(const std::vector<Piece>& pieces) {
    uint64_t n = 0;
    for (const auto& p : pieces) n += p.size();
    return n;
}

void emit(OutputSink& out, const std::vector<Piece>& pieces) {
    for (const auto& p : pieces) {
        if (p.fromInput)
            out.copyFromInput(p.offset, p.length);
        else
            out.write(p.bytes);
    }
}

}  // namespace stampwell::psd
