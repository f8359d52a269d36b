// Saving replaces the target all at once or not at all: a failed save leaves an existing file as it
// was, no temporary file behind, and a message that says why.

#include "editor/application.h"
#include "editor/atomic_save.h"
#include "editor/formats/image_files.h"
#include "test_support.h"
#include "watermark_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stampwell::editor::test {
namespace {

constexpr const char* kOldContent = "the previous version of the file";

std::string saveFailure(const std::function<void()>& save) {
    try {
        save();
    } catch (const Failure& failure) {
        return failure.description();
    }
    return "(saved)";
}

TEST(AtomicSave, ReplacesTheTargetAndLeavesNothingElse) {
    ScratchFolder scratch;
    const std::string target = scratch.file("out.bin");
    writeFile(target, kOldContent);
    saveAtomically(target, [](int fd) { writeAllTo(fd, Bytes{'n', 'e', 'w'}); });
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(scratch.entries(), std::vector<std::string>{"out.bin"});
}

TEST(AtomicSave, AWriterFailingHalfwayLeavesTheTargetUntouched) {
    ScratchFolder scratch;
    const std::string target = scratch.file("out.bin");
    writeFile(target, kOldContent);
    const std::string message = saveFailure([&] {
        saveAtomically(target, [](int fd) {
            writeAllTo(fd, Bytes{'h', 'a', 'l', 'f'});
            throw Failure(failure_number::EditorFailure, "no space left on the device");
        });
    });
    EXPECT_NE(message.find(target), std::string::npos) << message;
    EXPECT_NE(message.find("no space"), std::string::npos) << message;
    EXPECT_EQ(readFile(target), kOldContent);
    EXPECT_EQ(scratch.entries(), std::vector<std::string>{"out.bin"});
}

class EditorSaveFailures : public ::testing::Test {
protected:
    void SetUp() override {
        // Noise does not compress, so every encoding of it is some hundred kilobytes.
        RgbaImage noise(300, 200);
        std::uint32_t state = 12345;
        for (float& v : noise.pixels) {
            state = state * 1664525u + 1013904223u;
            v = static_cast<float>(state >> 24) / 255.0f;
        }
        writePngWatermark(scratch.file("mark.png"), noise);
        writePsdWatermark(scratch.file("mark.psd"), noise);
        std::filesystem::create_directory(scratch.file("out"));
        target = scratch.file("out/result");
    }
    // Saves a document of each kind: one written anew (PNG, and a PSD from memory) and one
    // streamed through from its file by the codec.
    std::vector<std::pair<std::string, std::string>> saveEveryKind(EmbeddedApplication& app) {
        std::vector<std::pair<std::string, std::string>> messages;
        for (const auto& [source, extension] :
             {std::pair{"mark.png", ".png"}, std::pair{"mark.png", ".psd"}, std::pair{"mark.psd", ".psd"}}) {
            const std::string path = target + std::to_string(messages.size()) + extension;
            writeFile(path, kOldContent);
            auto document = app.open(scratch.file(source));
            messages.push_back({path, saveFailure([&] { document->saveAs(path); })});
            document->close(platform::CloseMode::DiscardChanges);
        }
        return messages;
    }
    void expectNothingChanged(const std::vector<std::pair<std::string, std::string>>& messages, const char* reason) {
        for (const auto& [path, message] : messages) {
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(reason), std::string::npos) << message;
            EXPECT_EQ(readFile(path), kOldContent) << path;
        }
        EXPECT_EQ(scratch.entries().size(), 3u);  // mark.png, mark.psd, out
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.file("out")))
            left.push_back(entry.path().filename());
        EXPECT_EQ(left.size(), 3u) << "a temporary file was left behind";
    }

    ScratchFolder scratch;
    std::string target;
};

TEST_F(EditorSaveFailures, AFolderThatDeniesWritingIsReportedAsPermission) {
    // Root ignores folder permissions, so there the refusal is injected where the file is created.
    const bool root = ::geteuid() == 0;
    EmbeddedApplication app(SaveFaults{root ? EACCES : 0});
    if (!root) ::chmod(scratch.file("out").c_str(), 0555);
    const auto messages = saveEveryKind(app);
    ::chmod(scratch.file("out").c_str(), 0755);
    expectNothingChanged(messages, "permission denied");
}

TEST_F(EditorSaveFailures, AWriteThatFailsMidwayLeavesTheOldFile) {
    // A file-size limit makes the disk refuse after the first kilobytes, for every writer alike.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    EmbeddedApplication app;
    const auto messages = saveEveryKind(app);
    ::setrlimit(RLIMIT_FSIZE, &old);
    expectNothingChanged(messages, "no space");
}

TEST_F(EditorSaveFailures, AMissingFolderOrUnknownExtensionIsABadPath) {
    EmbeddedApplication app;
    auto document = app.open(scratch.file("mark.png"));
    const std::string noFolder = saveFailure([&] { document->saveAs(scratch.file("nowhere/x.png")); });
    EXPECT_NE(noFolder.find("folder does not exist"), std::string::npos) << noFolder;
    const std::string unknown = saveFailure([&] { document->saveAs(scratch.file("out/x.xyz")); });
    EXPECT_NE(unknown.find("extension"), std::string::npos) << unknown;
    EXPECT_EQ(scratch.entries().size(), 3u);
}

}  // namespace
}  // namespace stampwell::editor::test
