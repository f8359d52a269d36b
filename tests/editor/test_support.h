#pragma once

// Shared helpers of the editor tests: scratch folders, generated artwork, the corpus location and
// the independent checker.

#include "corpus_presence.h"
#include "editor/raster.h"
#include "kernel/failure.h"

#include <filesystem>

#include <string>
#include <vector>

namespace stampwell::editor::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::vector<std::string> entries() const;  // names, sorted

private:
    std::string path_;
};

// 24x16 artwork: an opaque brick-red left half, an opaque blue upper right, a half-transparent white
// lower right and a fully transparent bottom row. Its colours lie inside common CMYK gamuts.
RgbaImage watermarkArtwork();

std::string corpusFolder();  // "" when the corpus is absent (see REQUIRE_CORPUS)
std::string corpusFile(const std::string& name);

// How many times `part` appears in `text`: a message should name its file once.
std::size_t occurrences(const std::string& text, const std::string& part);

void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);

struct ProcessResult {
    int exitCode = -1;
    std::string output;
};
// Runs a program with an argument list (no shell), capturing its standard output and error.
ProcessResult runProgram(const std::vector<std::string>& arguments);

// The checker script beside the tests' sources.
std::string checkerScript();

}  // namespace stampwell::editor::test
