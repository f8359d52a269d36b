#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <vector>

#include "editor/psd/input_source.h"

namespace stampwell::psd {

// Where the writer sends the document: new bytes, or ranges copied unchanged from the input.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual void write(const uint8_t* data, size_t length) = 0;
    virtual void copyFromInput(uint64_t offset, uint64_t length) = 0;
    void write(const std::vector<uint8_t>& bytes) { write(bytes.data(), bytes.size()); }
};

// Writes to a descriptor: new bytes through one buffer; unchanged ranges kernel-side
// (copy_file_range) when the file systems allow it, else through a bounded buffer read with pread,
// so neither path makes the input's pages resident. A failing write throws std::system_error with
// its errno; an input that ends early throws Error naming inputPath.
class DescriptorSink : public OutputSink {
public:
    DescriptorSink(const InputSource& input, const std::filesystem::path& inputPath, int outputFd);
    void write(const uint8_t* data, size_t length) override;
    void copyFromInput(uint64_t offset, uint64_t length) override;
    void flush();

private:
    void writeAll(const uint8_t* data, size_t length);
    uint64_t copyInKernel(uint64_t offset, uint64_t length);
    void copyThroughBuffer(uint64_t offset, uint64_t length);
    void startWriteback();

    const InputSource& input_;
    const std::filesystem::path& inputPath_;
    int fd_;
    bool kernelCopy_ = true;
    std::vector<uint8_t> buffer_;
    uint64_t written_ = 0;      // bytes handed to the descriptor so far
    uint64_t writtenBack_ = 0;  // bytes whose writeback has been started
};

// Writes to a stream, all bytes through memory: for documents written into memory.
class StreamSink : public OutputSink {
public:
    StreamSink(const InputSource& input, std::ostream& out) : input_(input), out_(out) {}
    void write(const uint8_t* data, size_t length) override;
    void copyFromInput(uint64_t offset, uint64_t length) override;

private:
    const InputSource& input_;
    std::ostream& out_;
};

// A piece of output: bytes made by the writer, a range of the input, or bytes of a known length
// produced only while the piece is written (too many to hold in memory).
struct Piece {
    std::vector<uint8_t> bytes;
    uint64_t offset = 0;
    uint64_t length = 0;
    bool fromInput = false;
    std::function<void(OutputSink&)> produce;

    static Piece input(uint64_t offset, uint64_t length) { return {{}, offset, length, true, {}}; }
    static Piece made(std::vector<uint8_t> bytes) {
        uint64_t n = bytes.size();
        return {std::move(bytes), 0, n, false, {}};
    }
    static Piece produced(uint64_t length, std::function<void(OutputSink&)> produce) {
        return {{}, 0, length, false, std::move(produce)};
    }
    uint64_t size() const { return length; }
};

uint64_t totalSize(const std::vector<Piece>& pieces);
void emit(OutputSink& out, const std::vector<Piece>& pieces);

}  // namespace stampwell::psd
