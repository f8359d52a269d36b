// Files and folders that are not what they claim, given to stampwell-cli as documents, watermarks or
// the place it starts in. Every case must end quickly, with the right exit status, a message naming
// what it concerns, no output for what failed, and the run's other documents saved.

#include "bundled_samples.h"
#include "spawned_cli.h"
#include "tiny_documents.h"
#include "tiny_pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace stampwell::testing;

namespace {

constexpr long kPeakRssLimitKiB = 256 * 1024;

// Closes the descriptor a case starts the run in.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

struct RunSetup {
    QString watermark;         // empty: the bundled watermark
    QStringList documents;     // given after the one sample that must always be saved
    QString named;             // what the failure message must name; empty when nothing fails
    Descriptor currentFolder;  // the folder the run starts in; none: the test's own
    QStringList extraArguments;
    QStringList environment;  // NAME=value added to the run's
    QStringList alsoSaved;    // names of the documents saved besides the sample
};

struct Case {
    std::string name;
    std::function<void(const QDir& scratch, RunSetup& setup)> make;
    int exitCode;
    QString reason;  // in standard error (once), besides the name
};

// A folder 25 levels of 200-byte names deep: more than the 4096 bytes a path may have.
int deepFolder(const QDir& scratch) {
    int fd = ::open(QFile::encodeName(scratch.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string name(200, 'd');
    for (int level = 0; level < 25 && fd >= 0; ++level) {
        ::mkdirat(fd, name.c_str(), 0700);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    return fd;
}

int removedFolder(const QDir& scratch) {
    const QByteArray path = QFile::encodeName(scratch.filePath("gone"));
    ::mkdir(path.constData(), 0700);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::rmdir(path.constData());
    return fd;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// Per plain-image format: a picture beyond the pixel limit, and one within it that the file's few
// bytes cannot hold (WebP data has no such floor, so it has only the first).
void addTinyPictures(std::vector<Case>& cases) {
    using Maker = QByteArray (*)(std::uint32_t, std::uint32_t);
    const struct {
        const char* extension;
        Maker make;
        std::uint32_t hugeSide;
        const char* cannotHold;  // the reason for 8000 x 8000; none for WebP
    } formats[] = {
        {"png", tiny::png, 32768, "cannot hold the picture"},  {"jpg", tiny::jpeg, 32768, "cannot hold the picture"},
        {"tif", tiny::tiff, 32768, "cannot hold the picture"}, {"bmp", tiny::bmp, 32768, "truncated BMP data"},
        {"gif", tiny::gif, 32768, "cannot hold the picture"},  {"webp", tiny::webp, 16384, nullptr},
    };
    for (const auto& format : formats) {
        const QString name = QStringLiteral("huge.") + format.extension;
        cases.push_back({std::string("tiny ") + format.extension + " watermark beyond the pixel limit",
                         [=](const QDir& scratch, RunSetup& setup) {
                             setup.named = scratch.filePath(name);
                             writeBytes(setup.named, format.make(format.hugeSide, format.hugeSide));
                             setup.watermark = setup.named;
                         },
                         1, "pixels allowed (STAMPWELL_MAX_IMAGE_PIXELS)"});
        if (!format.cannotHold) continue;
        cases.push_back({std::string("tiny ") + format.extension + " watermark declaring more than it holds",
                         [=](const QDir& scratch, RunSetup& setup) {
                             setup.named = scratch.filePath(name);
                             writeBytes(setup.named, format.make(8000, 8000));
                             setup.watermark = setup.named;
                         },
                         1, format.cannotHold});
    }
    cases.push_back({"watermark beyond a pixel limit set lower",
                     [](const QDir& scratch, RunSetup& setup) {
                         setup.named = scratch.filePath("mark.png");
                         writeBytes(setup.named, tiny::pngPicture(20, 20));
                         setup.watermark = setup.named;
                         setup.environment << "STAMPWELL_MAX_IMAGE_PIXELS=399";
                     },
                     1, "20 x 20 pixels, more than the 399 pixels allowed"});
    // Documents are read by the same readers.
    cases.push_back({"tiny png document beyond the pixel limit",
                     [](const QDir& scratch, RunSetup& setup) {
                         setup.named = scratch.filePath("huge.png");
                         writeBytes(setup.named, tiny::png(32768, 32768));
                         setup.documents << setup.named;
                     },
                     1, "pixels allowed (STAMPWELL_MAX_IMAGE_PIXELS)"});
}

// Layered and flat documents as the watermark, with two flat documents to stamp besides the sample,
// so that several workers share the run. Where the merged picture is only a placeholder and the
// layers hold what compositing them leaves out, the run says so once, naming the watermark.
void addDocumentWatermarks(std::vector<Case>& cases) {
    using tiny::DocumentLayer;
    const DocumentLayer red{}, blueCorner{1, 1, 3, 3, 20, 40, 220, 128, {}};
    const QString leftOut = "was saved without its merged picture, so it is composited from its layers without its ";
    const struct {
        const char* name;
        tiny::DocumentSpec spec;
        QString note;  // empty: the run says nothing
    } marks[] = {
        {"flat", {4, 4, {}, false, {}}, {}},
        {"one-layer", {4, 4, {red}, false, {}}, {}},
        {"three-layer", {4, 4, {red, blueCorner, {0, 0, 1, 4, 0, 0, 0, 255, {}}}, false, {}}, {}},
        {"placeholder-merged", {4, 4, {red, blueCorner}, true, {}}, {}},
        {"placeholder-merged with layer effects",
         {4, 4, {red, {1, 1, 3, 3, 20, 40, 220, 128, "lfx2"}}, true, {}},
         leftOut + "layer effects: it may look different"},
        {"placeholder-merged with an adjustment layer",
         {4, 4, {red, {0, 0, 0, 0, 0, 0, 0, 0, "curv"}}, true, {}},
         leftOut + "adjustment or fill layers: it may look different"},
    };
    for (const auto& mark : marks) {
        cases.push_back({std::string(mark.name) + " document as the watermark",
                         [=](const QDir& scratch, RunSetup& setup) {
                             setup.watermark = scratch.filePath("mark.psd");
                             writeBytes(setup.watermark, tiny::psd(mark.spec));
                             for (const char* name : {"flat1.psd", "flat2.psd"}) {
                                 writeBytes(scratch.filePath(name), tiny::psd({8, 6, {}, false, {}}));
                                 setup.documents << scratch.filePath(name);
                                 setup.alsoSaved << name;
                             }
                             if (!mark.note.isEmpty()) setup.named = "'" + setup.watermark + "' ";
                         },
                         0, mark.note});
    }
}

std::vector<Case> cases() {
    std::vector<Case> all = {
        {"document whose colours cannot be converted, under -q",
         [](const QDir& scratch, RunSetup& setup) {
             setup.named = scratch.filePath("profiled.psd");
             writeBytes(setup.named, tiny::psd({4, 4, {}, false, tiny::emptyRgbProfile()}));
             setup.documents << setup.named;
             setup.extraArguments << "-q";
         },
         1, "the colour conversion could not be set up"},
        {"FIFO as a document",
         [](const QDir& scratch, RunSetup& setup) {
             setup.named = scratch.filePath("pipe.psd");
             ::mkfifo(QFile::encodeName(setup.named).constData(), 0600);
             setup.documents << setup.named;
         },
         1, "it is a FIFO (named pipe), not a file"},
        {"FIFO as the watermark",
         [](const QDir& scratch, RunSetup& setup) {
             setup.named = scratch.filePath("pipe.png");
             ::mkfifo(QFile::encodeName(setup.named).constData(), 0600);
             setup.watermark = setup.named;
         },
         1, "it is a FIFO (named pipe), not a file"},
        {"link to a device as a document",
         [](const QDir& scratch, RunSetup& setup) {
             setup.named = scratch.filePath("zero.psd");
             QFile::link("/dev/zero", setup.named);
             setup.documents << setup.named;
         },
         1, "it is a device, not a file"},
        {"folder named like a picture as the watermark",
         [](const QDir& scratch, RunSetup& setup) {
             setup.named = scratch.filePath("folder.png");
             scratch.mkdir("folder.png");
             setup.watermark = setup.named;
         },
         1, "it is a folder, not a file"},
        {"removed current folder",
         [](const QDir& scratch, RunSetup& setup) {
             setup.currentFolder = Descriptor(removedFolder(scratch));
             setup.documents << ".";
             setup.named = "'.'";
         },
         2, "the current folder cannot be determined (it has been removed)"},
        {"current folder deeper than a path may reach",
         [](const QDir& scratch, RunSetup& setup) {
             setup.currentFolder = Descriptor(deepFolder(scratch));
             setup.documents << "a.psd";
             setup.named = "'a.psd'";
         },
         2, "the current folder cannot be determined (its path is"},
    };
    addTinyPictures(all);
    addDocumentWatermarks(all);
    return all;
}

}  // namespace

TEST(HostileInputs, EachFailsAtOnceNamingItsFileAndTheRestIsSaved) {
    const QStringList samples = sampleDocuments();
    ASSERT_FALSE(samples.isEmpty()) << "no Samples folder beside stampwell-cli";
    const QString sample = samples.front();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratchDir;
        const QDir scratch(scratchDir.path());
        const QString output = scratch.filePath("out");
        scratch.mkdir("out");
        RunSetup setup;
        c.make(scratch, setup);
        const QString watermark = setup.watermark.isEmpty()
                                      ? QStringLiteral(STAMPWELL_PROGRAM_DIR "/Watermark/watermark.psd")
                                      : setup.watermark;
        const QStringList arguments = QStringList{"-j", "4", "-w", watermark, "-o", output} + setup.extraArguments +
                                      QStringList{sample} + setup.documents;
        const SpawnedRun run = spawnCli(arguments, setup.currentFolder.get(), setup.environment);

        ASSERT_TRUE(run.finished) << "still running at the deadline; standard error: " << run.err.toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_LT(run.peakRssKiB, kPeakRssLimitKiB);
        if (!setup.named.isEmpty()) {
            EXPECT_TRUE(run.err.contains(setup.named)) << run.err.toStdString();
            EXPECT_EQ(run.err.count(c.reason), 1) << run.err.toStdString();
        } else {
            EXPECT_EQ(run.err, QString());
        }
        // Nothing of what failed is written; the rest is saved whenever the watermark could be used.
        QStringList written = QDir(output).entryList(QDir::Files | QDir::System | QDir::Hidden);
        const bool watermarkUsable = c.exitCode == 0 || (c.exitCode == 1 && setup.watermark.isEmpty());
        QStringList expected = setup.alsoSaved;
        if (watermarkUsable)
            expected << QFileInfo(sample).fileName();
        else
            expected.clear();
        written.sort();
        expected.sort();
        EXPECT_EQ(written, expected);
    }
}

// The watermark is prepared once a run and shared by the workers: with documents that fail at once,
// a run's peak memory is the watermark's, and four workers need no more of it than one.
TEST(HostileInputs, FourWorkersHoldOneWatermark) {
    QTemporaryDir scratchDir;
    const QDir scratch(scratchDir.path());
    const QString watermark = scratch.filePath("large.png");
    writeBytes(watermark, tiny::pngPicture(2000, 2000));
    QStringList documents;
    for (int i = 1; i <= 8; ++i) {
        documents << scratch.filePath(QStringLiteral("not%1.psd").arg(i));
        writeBytes(documents.back(), "not a document");
    }
    scratch.mkdir("out");
    long peakKiB[2] = {};
    for (const int workers : {1, 4}) {
        const SpawnedRun run =
            spawnCli(QStringList{"-q", "-j", QString::number(workers), "-w", watermark, "-o", scratch.filePath("out")} +
                     documents);
        ASSERT_TRUE(run.finished) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_EQ(run.err.count("not a known image format"), documents.size()) << run.err.toStdString();
        peakKiB[workers == 4] = run.peakRssKiB;
    }
    // A copy of the prepared watermark per worker adds tens of megabytes each (85 MB in all for
    // three more workers, measured); shared, four workers need little more than one's threads.
    EXPECT_LT(peakKiB[1], peakKiB[0] + 32 * 1024) << "-j 1: " << peakKiB[0] << " KiB, -j 4: " << peakKiB[1] << " KiB";
}
