// The command line a file manager builds, and a PNG that appears whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kernel/failure.h"
#include "thumbnailer/png_output.h"
#include "thumbnailer/thumbnailer_options.h"

namespace stampwell::thumbnailer {
namespace {

namespace fs = std::filesystem;

// Accepted command lines have a size from 1 to 4096 and exactly two paths. Options may come before
// or after the paths, and after `--` a leading dash no longer marks an option.
TEST(ThumbnailerOptions, TheExecLineFormAndItsMistakes) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool accepted;
        uint32_t size;
    };
    const Case cases[] = {
        {"as the .thumbnailer file calls it", {"-s", "256", "/in.psd", "/out.png"}, true, 256},
        {"long option, size last", {"/in.psd", "/out.png", "--size", "128"}, true, 128},
        {"largest size", {"-s", "4096", "a", "b"}, true, 4096},
        {"size too large", {"-s", "4097", "a", "b"}, false, 0},
        {"size zero", {"-s", "0", "a", "b"}, false, 0},
        {"size with letters", {"-s", "256px", "a", "b"}, false, 0},
        {"negative size", {"-s", "-1", "a", "b"}, false, 0},
        {"no size", {"a", "b"}, false, 0},
        {"one path", {"-s", "256", "a"}, false, 0},
        {"three paths", {"-s", "256", "a", "b", "c"}, false, 0},
        {"unknown option", {"-s", "256", "-x", "a", "b"}, false, 0},
        {"paths after -- may start with a dash", {"-s", "64", "--", "-in.psd", "-out.png"}, true, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto options = parseThumbnailerOptions(c.arguments);
        ASSERT_EQ(options.has_value(), c.accepted);
        if (options) {
            EXPECT_EQ(options->size, c.size);
        }
    }
}

// Removes and recreates the folder so each test starts empty.
fs::path freshFolder(const char* name) {
    fs::path folder = fs::path(STAMPWELL_SCRATCH_DIR) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A 2×1 picture with 3 interleaved components per pixel; both pixels are pure red.
Picture redPixels() { return Picture{2, 1, 3, {255, 0, 0, 255, 0, 0}}; }

TEST(PngOutput, ReplacesTheOutputWholeAndLeavesNothingElse) {
    fs::path folder = freshFolder("png-output");
    fs::path out = folder / "thumbnail.png";
    // An existing file at the target must be replaced, not appended to.
    std::ofstream(out) << "an older thumbnail";
    writePng(redPixels(), out);
    std::ifstream in(out, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Exactly one entry must remain, so the write left no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    fs::remove_all(folder);
}

TEST(PngOutput, AnUnwritableFolderFailsWithoutLeavingAFile) {
    fs::path folder = freshFolder("png-output-missing");
    // The parent folder is missing, so the write must throw a Failure and create nothing in the
    // scratch folder.
    EXPECT_THROW(writePng(redPixels(), folder / "no-such-folder" / "thumbnail.png"), Failure);
    EXPECT_TRUE(fs::is_empty(folder));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace stampwell::thumbnailer
