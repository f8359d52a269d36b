// Times "Add All File(s) In Folder" over a generated tree beside `find DIR -iname '*.psd'` over the
// same tree, both with a warm cache. Not a test: it prints figures and checks that both found the
// same documents.
//
// usage: scan_bench [--folders N] [--files-per-folder N] [--rounds N] [--keep DIR]

#include "bench/scan/quiet_services.h"
#include "filelist/add_buttons.h"
#include "filelist/file_list.h"
#include "platform/posix/posix_file_system.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace stampwell;

namespace {

// The defaults make 10000 folders of 10 files each, 100000 files in all, timed over 5 rounds.
struct Options {
    int folders = 10000;
    int filesPerFolder = 10;
    int rounds = 5;
    QString keep;
};

Options parse(const QStringList& arguments) {
    Options options;
    // Arguments are read as name-value pairs from index 1 on. Unknown names are skipped, and a
    // final name with no value is ignored.
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const QString& name = arguments[i];
        const QString& value = arguments[i + 1];
        if (name == "--folders")
            options.folders = value.toInt();
        else if (name == "--files-per-folder")
            options.filesPerFolder = value.toInt();
        else if (name == "--rounds")
            options.rounds = value.toInt();
        else if (name == "--keep")
            options.keep = value;
    }
    // A value that is not a number parses as 0 and is raised to 1 here, as is any negative value.
    options.folders = std::max(options.folders, 1);
    options.filesPerFolder = std::max(options.filesPerFolder, 1);
    options.rounds = std::max(options.rounds, 1);
    return options;
}

// Writes a one-byte file. If the file cannot be opened, it is skipped silently.
void touch(const QByteArray& path) {
    const int descriptor = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor >= 0) {
        if (write(descriptor, "x", 1) != 1) std::perror("write");
        close(descriptor);
    }
}

// Folders three levels deep (a wide last level), each holding the same mix of names: one document in
// ten, some with the extension in capitals, beside names the scan must pass over.
int generateTree(const QString& root, const Options& options) {
    // File f gets kinds[f % 10]. Only ".psd" and ".PSD" match the case-insensitive comparison;
    // ".psd.bak" does not. Ten files per folder therefore hold two documents.
    const char* const kinds[] = {".psd", ".PSD", ".psd.bak", ".txt", ".jpg", ".png", ".tif", "", ".dat", ".xml"};
    int documents = 0;
    int made = 0;
    std::vector<QByteArray> level{QFile::encodeName(root)};
    // Folders are made breadth first, up to ten under each parent, stopping when the count is
    // reached. For 10000, the levels hold 10, 100, 1000 and then 8890 folders.
    while (made < options.folders) {
        std::vector<QByteArray> next;
        for (const QByteArray& parent : level) {
            for (int child = 0; child < 10 && made < options.folders; ++child, ++made) {
                const QByteArray folder = parent + "/dir" + QByteArray::number(child);
                // A failed mkdir is not checked. The touches under it then fail and are skipped.
                mkdir(folder.constData(), 0755);
                for (int f = 0; f < options.filesPerFolder; ++f) {
                    const char* kind = kinds[f % 10];
                    touch(folder + "/file" + QByteArray::number(f) + kind);
                    if (QByteArray(kind).compare(".psd", Qt::CaseInsensitive) == 0) ++documents;
                }
                next.push_back(folder);
            }
        }
        level = std::move(next);
    }
    return documents;
}

// Returns the upper middle value for an even count, for example index 2 of 4. parse keeps rounds
// at least 1, so the vector is never empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct ScanResult {
    double seconds;
    int entries;
    long long eventPoints;
    std::size_t reports;
};

// Every call builds fresh services and an empty list, so no state carries over between rounds.
// Only onAddFolderClicked is timed. The picker hands it root as the chosen folder.
ScanResult timeScan(const QString& root) {
    bench::MemorySettings settings;
    platform::posix::PosixFileSystem fileSystem;
    bench::SilentMessages messages;
    bench::NoFileDialogs dialogs;
    bench::FixedFolderPicker picker;
    picker.folder = root;
    bench::NoShell shell;
    bench::CountingPointer pointer;
    bench::CountingEventPump events;
    bench::NoEditor editor;
    bench::KeptReports reports;
    kernel::Services services{settings, fileSystem, messages, dialogs, picker,   shell,
                              pointer,  events,     editor,   reports, QString()};
    filelist::FileList list;
    QElapsedTimer timer;
    timer.start();
    filelist::onAddFolderClicked(services, list);
    // The event count and the number of failure reports show how the scan ran, beside how many
    // entries it listed.
    return {timer.nsecsElapsed() / 1e9, list.entryCount(), events.count, reports.descriptions.size()};
}

struct FindResult {
    double seconds;
    int lines;
};

// The time covers starting find, waiting without a timeout and reading its output. One path is
// counted per newline.
FindResult timeFind(const QString& root) {
    QProcess find;
    find.setProgram(QStringLiteral("find"));
    find.setArguments({root, QStringLiteral("-iname"), QStringLiteral("*.psd")});
    QElapsedTimer timer;
    timer.start();
    find.start();
    find.waitForFinished(-1);
    const QByteArray output = find.readAllStandardOutput();
    return {timer.nsecsElapsed() / 1e9, static_cast<int>(output.count('\n'))};
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const Options options = parse(application.arguments());
    // The temporary folder is deleted at exit. A --keep folder is left in place.
    QTemporaryDir temporary;
    const QString root = options.keep.isEmpty() ? temporary.path() : options.keep;
    QDir().mkpath(root);

    QElapsedTimer timer;
    timer.start();
    const int documents = generateTree(root, options);
    // This is the number of files attempted; failed touches are not subtracted.
    const int files = options.folders * options.filesPerFolder;
    std::printf("tree: %d folders, %d files, %d documents, generated in %.2f s (%s)\n", options.folders, files,
                documents, timer.nsecsElapsed() / 1e9, qPrintable(root));

    // Warm the cache with one untimed pass of each.
    timeFind(root);
    // Both walks have touched the tree once before any timing, so each timed round sees a warm
    // cache.
    timeScan(root);

    std::vector<double> scanSeconds, findSeconds;
    ScanResult scan{};
    FindResult find{};
    // find and scan alternate within each round so they share the same load. The counts printed
    // are those from the last round.
    for (int round = 0; round < options.rounds; ++round) {
        find = timeFind(root);
        scan = timeScan(root);
        findSeconds.push_back(find.seconds);
        scanSeconds.push_back(scan.seconds);
    }
    const double scanMedian = median(scanSeconds), findMedian = median(findSeconds);
    std::printf("find -iname '*.psd': median %.3f s over %d rounds, %d paths\n", findMedian, options.rounds,
                find.lines);
    std::printf("scan (walk + list + open): median %.3f s over %d rounds, %d entries, %lld event points, %zu reports\n",
                scanMedian, options.rounds, scan.entries, scan.eventPoints, scan.reports);
    // The goal is only printed. The exit code depends only on the document counts.
    std::printf("scan / find: %.2f (goal: at most 3.00)\n", scanMedian / findMedian);
    // All three counts must agree. For example, the defaults give 10000 folders times 2 documents,
    // which is 20000.
    if (scan.entries != find.lines || scan.entries != documents) {
        std::printf("MISMATCH: the scan and find disagree on the documents\n");
        return 1;
    }
    return 0;
}
