#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <vector>

#include "editor/psd/mapped_file.h"

namespace stampwell::psd {

// Where the writer sends the document: new bytes, or ranges copied unchanged from the input.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual void write(const uint8_t* data, size_t length) = 0;
    virtual void copyFromInput(uint64_t offset, uint64_t length) = 0;
    void write(const std::vector<uint8_t>& bytes) { write(bytes.data(), bytes.size()); }
};

// Writes to a descriptor through a buffer; unchanged ranges go kernel-side (copy_file_range)
// when the file systems allow it, so they never pass through this process's memory.
class DescriptorSink : public OutputSink {
public:
    DescriptorSink(const MappedFile& input, int outputFd, std::filesystem::path outputPath);
    ~DescriptorSink() override;
    void write(const uint8_t* data, size_t length) override;
    void copyFromInput(uint64_t offset, uint64_t length) override;
    void flush();

private:
    void writeAll(const uint8_t* data, size_t length);
    [[noreturn]] void writeFailed() const;
    const MappedFile& input_;
    int fd_;
    std::filesystem::path outputPath_;
    bool kernelCopy_ = true;
    std::vector<uint8_t> buffer_;
};

class StreamSink : public OutputSink {
public:
    StreamSink(const MappedFile& input, std::ostream& out) : input_(input), out_(out) {}
    void write(const uint8_t* data, size_t length) override;
    void copyFromInput(uint64_t offset, uint64_t length) override;

private:
    const MappedFile& input_;
    std::ostream& out_;
};

// A piece of output: either bytes made by the writer or a range of the input.
struct Piece {
    std::vector<uint8_t> bytes;
    uint64_t offset = 0;
    uint64_t length = 0;
    bool fromInput = false;

    static Piece input(uint64_t offset, uint64_t length) { return {{}, offset, length, true}; }
    static Piece made(std::vector<uint8_t> bytes) {
        uint64_t n = bytes.size();
        return {std::move(bytes), 0, n, false};
    }
    uint64_t size() const { return length; }
};

uint64_t totalSize(const std::vector<Piece>& pieces);
void emit(OutputSink& out, const std::vector<Piece>& pieces);

}  // namespace stampwell::psd
