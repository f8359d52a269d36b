// Saving harms nothing: a source that shrinks while it is read fails alone, a signal in the middle of
// a save leaves no file behind, long names fit, parallel saves keep the creation mask, and a full or
// read-only file system keeps the old file.

#include "editor/application.h"
#include "editor/atomic_save.h"
#include "editor/formats/image_files.h"
#include "test_support.h"
#include "watermark_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace stampwell::editor::test {
namespace {

constexpr const char* kOldContent = "the previous version of the file";

// Noise does not compress, so a document of it is as large as its pixels.
RgbaImage noise(int width, int height) {
    RgbaImage image(width, height);
    std::uint32_t state = 12345;
    for (float& v : image.pixels) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<float>(state >> 24) / 255.0f;
    }
    return image;
}

std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.description();
    }
    return "(no failure)";
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// An application with the watermark on its clipboard, as a run prepares it.
class Stamping : public ::testing::Test {
protected:
    void SetUp() override {
        writePngWatermark(scratch.file("mark.png"), watermarkArtwork());
        auto mark = app.open(scratch.file("mark.png"));
        mark->selection().selectAll();
        mark->selection().copy();
        mark->close(platform::CloseMode::DiscardChanges);
    }
    // Opens a document, pastes the watermark and saves it at `target`.
    void stamp(const std::string& source, const std::string& target) {
        auto document = app.open(source);
        try {
            document->paste();
            document->saveAs(target);
        } catch (...) {
            document->close(platform::CloseMode::DiscardChanges);
            throw;
        }
        document->close(platform::CloseMode::DiscardChanges);
    }

    ScratchFolder scratch;
    EmbeddedApplication app;
};

TEST_F(Stamping, ASourceTruncatedWhileOpenFailsNamingItAndTheNextDocumentStillSaves) {
    const std::string shrinking = scratch.file("shrinking.psd"), intact = scratch.file("intact.psd");
    writePsdWatermark(shrinking, noise(300, 200));
    writePsdWatermark(intact, noise(300, 200));
    std::filesystem::create_directory(scratch.file("out"));

    // The document is open (its file mapped) when another program cuts the file short.
    auto document = app.open(shrinking);
    document->paste();
    std::filesystem::resize_file(shrinking, 4000);
    const std::string copyFailure = failureOf([&] {
        document->setActiveLayer(document->layers().item(2));
        document->selection().selectAll();
        document->selection().copy();
    });
    const std::string saveFailure = failureOf([&] { document->saveAs(scratch.file("out/shrinking.psd")); });
    const std::string mergeFailure = failureOf([&] { document->flatten(); });
    document->close(platform::CloseMode::DiscardChanges);
    // Each message names the damaged document once, however many layers of the editor it crossed.
    for (const std::string& message : {copyFailure, saveFailure, mergeFailure}) {
        EXPECT_EQ(occurrences(message, shrinking), 1u) << message;
        EXPECT_NE(message.find("truncated or damaged PSD data"), std::string::npos) << message;
        EXPECT_NE(message.find("truncated while it was being read"), std::string::npos) << message;
    }
    EXPECT_EQ(occurrences(saveFailure, scratch.file("out/shrinking.psd")), 1u) << saveFailure;
    EXPECT_TRUE(namesIn(scratch.file("out")).empty());

    stamp(intact, scratch.file("out/intact.psd"));
    EXPECT_EQ(namesIn(scratch.file("out")), std::vector<std::string>{"intact.psd"});
}

TEST_F(Stamping, SavingOverTheOpenDocumentsOwnFileReplacesItAndTheDocumentStillReads) {
    const std::string path = scratch.file("doc.psd");
    writePsdWatermark(path, noise(120, 80));
    auto document = app.open(path);
    document->paste();
    document->saveAs(path);
    EXPECT_NO_THROW(document->selection().copy());  // still reads its original pixels
    document->close(platform::CloseMode::DiscardChanges);
    auto reread = app.open(path);
    EXPECT_EQ(reread->layers().count(), 3);
    EXPECT_EQ(scratch.entries(), (std::vector<std::string>{"doc.psd", "mark.png"}));
}

TEST_F(Stamping, ANameOf255BytesIsSavedWhetherNewOrReplacingAndWithEitherKindOfTemporaryFile) {
    writePsdWatermark(scratch.file("source.psd"), noise(40, 30));
    const std::string name = std::string(251, 'n') + ".psd";
    for (const bool named : {false, true}) {
        EmbeddedApplication app(SaveFaults{0, named});
        auto mark = app.open(scratch.file("mark.png"));
        mark->selection().selectAll();
        mark->selection().copy();
        for (const bool replacing : {false, true}) {
            SCOPED_TRACE(std::string(named ? "named" : "unnamed") + (replacing ? ", replacing" : ", new"));
            ScratchFolder out;
            if (replacing) writeFile(out.file(name), kOldContent);
            auto document = app.open(scratch.file("source.psd"));
            document->paste();
            EXPECT_NO_THROW(document->saveAs(out.file(name)));
            document->close(platform::CloseMode::DiscardChanges);
            EXPECT_EQ(out.entries(), std::vector<std::string>{name});
            EXPECT_EQ(readFile(out.file(name)).substr(0, 4), "8BPS");
        }
    }
}

// ---- Signals in the middle of a save ----------------------------------------------------------

// Starts a save in a child process that stops halfway through writing and says so on the pipe,
// then ends it with `signal`. Returns the folder's names seen while the save was under way.
std::vector<std::string> interruptSave(const std::string& target, const SaveFaults& faults, int signal) {
    int ready[2];
    if (::pipe(ready) != 0) throw std::runtime_error("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        try {
            saveAtomically(
                target,
                [&](int fd) {
                    writeAllTo(fd, Bytes(256 * 1024, 'x'));
                    if (::write(ready[1], "w", 1) != 1) ::_exit(3);
                    for (;;) ::pause();
                },
                faults);
        } catch (...) {
        }
        ::_exit(2);  // only reached when the signal did not end the child
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    const auto during = namesIn(std::filesystem::path(target).parent_path());
    ::kill(child, signal);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(started);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    return during;
}

TEST(SaveInterrupted, SigintAndSigtermLeaveNoFileBehindAndTheOldOneIntact) {
    for (const int signal : {SIGINT, SIGTERM}) {
        for (const bool named : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + (named ? ", named temporary" : ", unnamed temporary"));
            ScratchFolder scratch;
            const std::string target = scratch.file("out.psd");
            writeFile(target, kOldContent);
            const auto during = interruptSave(target, SaveFaults{0, named}, signal);
            // The named temporary file is really there while the save runs; the unnamed one never shows.
            EXPECT_EQ(during.size(), named ? 2u : 1u);
            EXPECT_EQ(scratch.entries(), std::vector<std::string>{"out.psd"});
            EXPECT_EQ(readFile(target), kOldContent);
        }
    }
}

// ---- The creation mask under parallel saves ------------------------------------------------------

TEST(SaveMode, ParallelSavesUnderUmask022AreNeverWorldWritable) {
    // In a child process, so the mask is read under 022 whatever this process read before.
    ScratchFolder scratch;
    const pid_t child = ::fork();
    if (child == 0) {
        ::umask(022);
        std::vector<std::thread> workers;
        for (int w = 0; w < 8; ++w)
            workers.emplace_back([&, w] {
                for (int i = 0; i < 25; ++i)
                    saveAtomically(scratch.file(std::to_string(w) + "-" + std::to_string(i)), [](int fd) {
                        writeAllTo(fd, Bytes{1, 2, 3});
                    });
            });
        for (auto& worker : workers) worker.join();
        ::_exit(::umask(022) == 022 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the process-wide mask changed";
    const auto names = scratch.entries();
    EXPECT_EQ(names.size(), 200u);
    for (const auto& name : names) {
        struct stat st {};
        ::stat(scratch.file(name).c_str(), &st);
        EXPECT_EQ(st.st_mode & 07777, 0644u) << name;
    }
}

// ---- File systems that refuse ---------------------------------------------------------------------

// A small tmpfs mounted for one test; mounting needs root, so elsewhere the test skips.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::string& folder) : folder_(folder) {
        std::filesystem::create_directory(folder);
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") == 0;
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    bool makeReadOnly() { return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=1m") == 0; }

private:
    std::string folder_;
    bool mounted_ = false;
    std::string why_;
};

TEST_F(Stamping, AFullOrReadOnlyFileSystemLeavesNothingAndTheOldFileIntact) {
    writePsdWatermark(scratch.file("large.psd"), noise(500, 400));  // well over the 1 MiB of the file system
    ASSERT_GT(std::filesystem::file_size(scratch.file("large.psd")), 1u << 20);
    for (const bool readOnly : {false, true}) {
        for (const bool named : {false, true}) {
            SCOPED_TRACE(std::string(readOnly ? "read-only" : "full") + (named ? ", named" : ", unnamed"));
            SmallFileSystem small(scratch.file("small"));
            if (!small.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << small.why();
            const std::string target = scratch.file("small/large.psd");
            writeFile(target, kOldContent);
            if (readOnly) {
                ASSERT_TRUE(small.makeReadOnly());
            }
            EmbeddedApplication app(SaveFaults{0, named});
            auto mark = app.open(scratch.file("mark.png"));
            mark->selection().selectAll();
            mark->selection().copy();
            auto document = app.open(scratch.file("large.psd"));
            document->paste();
            const std::string message = failureOf([&] { document->saveAs(target); });
            document->close(platform::CloseMode::DiscardChanges);
            EXPECT_NE(message.find(target), std::string::npos) << message;
            EXPECT_NE(message.find(readOnly ? "read-only" : "no space"), std::string::npos) << message;
            EXPECT_EQ(namesIn(scratch.file("small")), std::vector<std::string>{"large.psd"});
            EXPECT_EQ(readFile(target), kOldContent);
        }
    }
}

}  // namespace
}  // namespace stampwell::editor::test
