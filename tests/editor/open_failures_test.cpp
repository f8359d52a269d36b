// Documents that cannot be opened, or cannot take a pasted layer, fail with a message that names the
// file and says why.

#include "editor/application.h"
#include "test_support.h"
#include "watermark_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace stampwell::editor::test {
namespace {

// Returns the failure's description, or "(opened)" when opening succeeds so the caller can flag
// it; each call uses a fresh application.
std::string openFailure(const std::string& path) {
    EmbeddedApplication app;
    try {
        app.open(path);
    } catch (const Failure& failure) {
        return failure.description();
    }
    return "(opened)";
}

TEST(OpenFailures, EachNamesTheFileOnceAndTheReason) {
    ScratchFolder scratch;
    writeFile(scratch.file("notes.psd"), "This is plain text, not a document.\n");
    writeFile(scratch.file("empty.png"), "");
    writeFile(scratch.file("fake.png"), "\x89PNG\r\n\x1a\n but nothing after");
    // A folder named like a document must fail as a folder, not as bad data.
    std::filesystem::create_directory(scratch.file("folder.psd"));
    // Opening either for reading would block or never end; they fail at once instead.
    ASSERT_EQ(::mkfifo(scratch.file("pipe.psd").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", scratch.file("zero.png"));
    // A real document cut off in the middle of its layer records.
    const std::string psd = scratch.file("whole.psd");
    writePsdWatermark(psd, watermarkArtwork());
    const std::string whole = readFile(psd);
    // A third of the bytes ends the file inside its layer records.
    writeFile(scratch.file("truncated.psd"), whole.substr(0, whole.size() / 3));

    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"missing.psd", "does not exist"},
        {"notes.psd", "not a known image format"},
        {"empty.png", "empty"},
        {"fake.png", "PNG"},
        {"folder.psd", "folder"},
        {"pipe.psd", "it is a FIFO (named pipe), not a file"},
        {"zero.png", "it is a device, not a file"},
        {"truncated.psd", "truncated or damaged PSD data"},
    };
    for (const auto& c : cases) {
        const std::string message = openFailure(scratch.file(c.name));
        EXPECT_NE(message, "(opened)") << c.name;
        // The full path must appear exactly once: neither left out nor repeated by nested
        // messages.
        EXPECT_EQ(occurrences(message, scratch.file(c.name)), 1u) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
}

TEST(OpenFailures, DocumentsWithoutLayersRefuseAPasteAndSaySo) {
    REQUIRE_CORPUS(corpusFolder().empty(), STAMPWELL_CORPUS_DIR "/psd");
    EmbeddedApplication app;
    ScratchFolder scratch;
    writePngWatermark(scratch.file("mark.png"), watermarkArtwork());
    auto mark = app.open(scratch.file("mark.png"));
    mark->selection().selectAll();
    mark->selection().copy();
    // Index colour, bitmap and multichannel files open with their picture as one layer but cannot
    // take a pasted one; the failure must name the file and say so.
    for (const char* file : {"psdtools_colormodes_4x4_8bit_index_color.psd", "psdtools_colormodes_4x4_1bit_bitmap.psd",
                             "psdtools_colormodes_4x4_16bit_multichannel.psd"}) {
        auto document = app.open(corpusFile(file));
        try {
            document->paste();
            ADD_FAILURE() << file << " accepted a pasted layer";
        } catch (const Failure& failure) {
            EXPECT_NE(failure.description().find("cannot hold layers"), std::string::npos) << failure.description();
            EXPECT_NE(failure.description().find(file), std::string::npos) << failure.description();
        }
        // A refused paste leaves the layer count at one, so nothing half-added remains.
        EXPECT_EQ(document->layers().count(), 1);  // its picture alone, as the Background: nothing was added
        document->close(platform::CloseMode::DiscardChanges);
    }
}

}  // namespace
}  // namespace stampwell::editor::test

namespace stampwell::editor::test {
namespace {

// Any document can serve as the watermark once flattened, except an Indexed one, whose colours
// live in a palette the editor does not read.
TEST(WatermarkModes, EveryModeFlattensAndCopiesButIndexedSaysWhy) {
    REQUIRE_CORPUS(corpusFolder().empty(), STAMPWELL_CORPUS_DIR "/psd");
    for (const char* file :
         {"psdtools_colormodes_4x4_1bit_bitmap.psd", "psdtools_colormodes_4x4_16bit_multichannel.psd",
          "psdtools_colormodes_4x4_8bit_cmyk.psd", "psdtools_colormodes_4x4_8bit_lab.psd",
          "psdtools_colormodes_4x4_8bit_duotone.psd", "psdtools_colormodes_4x4_32bit_rgb.psd",
          "agpsd_read_grayscale-alpha.psd", "psapi_Groups_16bit.psb"}) {
        // A fresh application per file, so the clipboard checked is that file's own copy.
        EmbeddedApplication app;
        auto mark = app.open(corpusFile(file));
        EXPECT_NO_THROW({
            mark->flatten();
            mark->selection().selectAll();
            mark->selection().copy();
        }) << file;
        ASSERT_TRUE(app.clipboard() != nullptr) << file;
        // The whole flattened picture is copied, so the clipboard's size matches the document's,
        // compared through int.
        EXPECT_EQ(app.clipboard()->width, static_cast<int>(mark->width())) << file;
        EXPECT_EQ(app.clipboard()->height, static_cast<int>(mark->height())) << file;
    }
    EmbeddedApplication app;
    // Flattening an Indexed document fails, and the message must name both the mode and the file.
    auto indexed = app.open(corpusFile("psdtools_colormodes_4x4_8bit_index_color.psd"));
    try {
        indexed->flatten();
        ADD_FAILURE() << "an Indexed document flattened";
    } catch (const Failure& failure) {
        EXPECT_NE(failure.description().find("Indexed"), std::string::npos) << failure.description();
        EXPECT_NE(failure.description().find("index_color.psd"), std::string::npos) << failure.description();
    }
}

}  // namespace
}  // namespace stampwell::editor::test
