/*
 * Implements the shared test helpers: scratch folders made with mkdtemp and removed with their
 * contents, the generated watermark artwork, corpus paths that turn empty when the corpus is
 * absent, whole-file reads and writes, and a runner that spawns a program and captures its output.
 * runProgram builds on ScratchFolder and readFile: the child writes into a file in a scratch
 * folder of its own, which is read back before that folder is removed.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

// Declared so posix_spawn can hand the test's own environment to the child.
extern char** environ;

namespace stampwell::editor::test {

ScratchFolder::ScratchFolder() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/stampwell-editor-XXXXXX";
    // mkdtemp replaces the trailing Xs in place, so the buffer must be writable and the path is
    // kept only after it succeeds.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // Giving the owner full rights first lets remove_all enter folders a test made read-only;
    // errors go into `ignored` so the destructor never throws.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

RgbaImage watermarkArtwork() {
    RgbaImage image(24, 16);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            float* p = image.at(x, y);
            // With 16 rows this clears only y = 15; the x < 12 test splits the 24 columns in half,
            // and y < 8 splits the right half.
            if (y == image.height - 1) {
                p[0] = p[1] = p[2] = p[3] = 0.0f;
            } else if (x < 12) {
                p[0] = 200 / 255.0f, p[1] = 60 / 255.0f, p[2] = 50 / 255.0f, p[3] = 1.0f;
            } else if (y < 8) {
                p[0] = 40 / 255.0f, p[1] = 70 / 255.0f, p[2] = 160 / 255.0f, p[3] = 1.0f;
            } else {
                p[0] = p[1] = p[2] = 1.0f, p[3] = 128 / 255.0f;
            }
        }
    }
    return image;
}

std::string corpusFolder() {
    const std::string folder = std::string(STAMPWELL_CORPUS_DIR) + "/psd";
    // An empty result marks the corpus as absent; corpusFile then yields "/name", which names no
    // corpus file.
    return std::filesystem::is_directory(folder) ? folder : std::string();
}

std::string corpusFile(const std::string& name) { return corpusFolder() + "/" + name; }

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Each search resumes past the end of the last match, so overlaps are not counted: "aa" in
    // "aaaa" counts 2, not 3.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

ProcessResult runProgram(const std::vector<std::string>& arguments) {
    ScratchFolder scratch;
    const std::string outputPath = scratch.file("output.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Order matters: fd 1 is opened onto the file first, then fd 2 is made a copy of it, so
    // standard error lands in the same file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    ProcessResult result;
    // posix_spawn does not search PATH, so the first argument must be the program's full path.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child ended by a signal reports -1, the same value a failed spawn leaves.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read while the scratch folder still exists; it and the file are removed when the function
    // returns.
    result.output = readFile(outputPath);
    return result;
}

std::string checkerScript() { return std::string(STAMPWELL_EDITOR_TEST_DIR) + "/check_watermarked.py"; }

}  // namespace stampwell::editor::test
