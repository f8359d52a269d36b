/*
 * Implements the sinks a document is streamed through, plus emit and totalSize over Piece lists.
 * DescriptorSink gathers small writes in a 1 MiB buffer and writes large ones straight to the
 * descriptor. It copies unchanged input ranges with copy_file_range when possible, else through
 * pread chunks. The buffer is flushed before any direct write or copy so bytes keep their order,
 * and buffered bytes reach the descriptor only on flush(). written_ counts bytes handed to the
 * descriptor and drives writeback hints every 16 MiB.
 */
#include "editor/psd/output_sink.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

#include "editor/psd/error.h"

namespace stampwell::psd {

namespace {

constexpr size_t bufferSize = static_cast<size_t>(1) << 20;
// Below this a range goes through the buffer: a system call per small piece costs more.
constexpr uint64_t smallestKernelCopy = 64 * 1024;
// Writeback is started in pieces of this size as the output grows, so the disk works while the
// writer still produces and the closing fsync has little left to wait for.
constexpr uint64_t writebackPiece = static_cast<uint64_t>(16) << 20;

// Reads errno when it throws, so it must be called straight after the failing call.
[[noreturn]] void throwErrno() { throw std::system_error(errno, std::generic_category()); }

// These codes mean the kernel cannot copy between the two files (EXDEV, for example, when they sit
// on different file systems); the caller falls back to buffered copying, and any other error stays
// fatal.
bool kernelCopyUnsupported(int error) {
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP || error == EBADF;
}

}  // namespace

DescriptorSink::DescriptorSink(const InputSource& input, const std::filesystem::path& inputPath, int outputFd)
    : input_(input), inputPath_(inputPath), fd_(outputFd) {
    buffer_.reserve(bufferSize);
}

void DescriptorSink::writeAll(const uint8_t* data, size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd_, data, length);
        // An interrupted write is retried; a write that returns zero is treated as a full disk.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throwErrno();
        if (n == 0) throw std::system_error(ENOSPC, std::generic_category());
        data += n;
        length -= static_cast<size_t>(n);
        written_ += static_cast<uint64_t>(n);
    }
    startWriteback();
}

void DescriptorSink::startWriteback() {
    // E.g. with 20 MiB written and none started, this starts bytes 0 to 20 MiB and sets
    // writtenBack_ to 20 MiB.
    if (written_ - writtenBack_ < writebackPiece) return;
    // Only a hint: a file system without it still syncs everything when the save closes.
    ::sync_file_range(fd_, loff_t(writtenBack_), loff_t(written_ - writtenBack_), SYNC_FILE_RANGE_WRITE);
    writtenBack_ = written_;
}

void DescriptorSink::flush() {
    writeAll(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void DescriptorSink::write(const uint8_t* data, size_t length) {
    // E.g. 900 KiB buffered plus 200 KiB: the buffer is flushed first, then the 200 KiB is
    // buffered; data of 1 MiB or more bypasses the buffer after that flush.
    if (buffer_.size() + length > bufferSize) flush();
    if (length >= bufferSize) {
        writeAll(data, length);
        return;
    }
    buffer_.insert(buffer_.end(), data, data + length);
}

void DescriptorSink::copyFromInput(uint64_t offset, uint64_t length) {
    // Short ranges and inputs without a descriptor go through write from the input's memory; the
    // bounds test compares against size minus offset so offset plus length cannot overflow.
    if (input_.descriptor() < 0 || length < smallestKernelCopy) {
        if (offset > input_.size() || length > input_.size() - offset) throwTruncated(inputPath_, input_.descriptor());
        write(input_.data() + offset, length);
        return;
    }
    // Flushing first keeps buffered bytes ahead of the copied range.
    flush();
    // Once the kernel has refused, later ranges skip copy_file_range and go straight to pread.
    const uint64_t copied = kernelCopy_ ? copyInKernel(offset, length) : 0;
    copyThroughBuffer(offset + copied, length - copied);
}

// Returns how much was copied; the rest goes through the buffer when the kernel cannot copy
// between these two files.
uint64_t DescriptorSink::copyInKernel(uint64_t offset, uint64_t length) {
    uint64_t done = 0;
    while (done < length) {
        loff_t from = loff_t(offset + done);
        // The input offset goes by pointer, so the input's file position is left as it is; a null
        // output offset writes at, and advances, the output's position.
        ssize_t n = ::copy_file_range(input_.descriptor(), &from, fd_, nullptr, length - done, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && kernelCopyUnsupported(errno)) {
            kernelCopy_ = false;
            break;
        }
        if (n < 0) throwErrno();
        // Zero before the range is done means the input ended early.
        if (n == 0) throwTruncated(inputPath_, input_.descriptor());
        done += static_cast<uint64_t>(n);
        written_ += static_cast<uint64_t>(n);
        startWriteback();
    }
    return done;
}

void DescriptorSink::copyThroughBuffer(uint64_t offset, uint64_t length) {
    // The chunk is no larger than the range, and at most 1 MiB.
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min<uint64_t>(length, bufferSize)));
    while (length > 0) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(length, chunk.size()));
        ssize_t n = ::pread(input_.descriptor(), chunk.data(), want, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throwErrno();
        if (n == 0) throwTruncated(inputPath_, input_.descriptor());
        writeAll(chunk.data(), static_cast<size_t>(n));
        offset += static_cast<uint64_t>(n);
        length -= static_cast<uint64_t>(n);
    }
}

void StreamSink::write(const uint8_t* data, size_t length) {
    out_.write(reinterpret_cast<const char*>(data), std::streamsize(length));
    if (!out_) throw Error({}, "output", "cannot write the document to the stream");
}

// Copies the range out of the input's memory through the stream, like any other write.
void StreamSink::copyFromInput(uint64_t offset, uint64_t length) { write(input_.data() + offset, length); }

// Sums the declared lengths, including produced pieces whose bytes are not yet made.
uint64_t totalSize(const std::vector<Piece>& pieces) {
    uint64_t n = 0;
    for (const auto& p : pieces) n += p.size();
    return n;
}

// An input range takes precedence, then a produce callback, and otherwise the piece's own bytes
// are written.
void emit(OutputSink& out, const std::vector<Piece>& pieces) {
    for (const auto& p : pieces) {
        if (p.fromInput)
            out.copyFromInput(p.offset, p.length);
        else if (p.produce)
            p.produce(out);
        else
            out.write(p.bytes);
    }
}

}  // namespace stampwell::psd
