// stampwell-cli: the watermark job without a window.

#include "cli/cli_options.h"
#include "cli/current_folder.h"
#include "cli/document_collection.h"
#include "cli/path_list.h"
#include "cli/terminal_output.h"
#include "editor/editor_factory.h"
#include "filelist/file_list.h"
#include "job/file_name.h"
#include "job/parallel_run.h"
#include "job/run_inputs.h"
#include "job/watermark_run.h"
#include "platform/posix/posix_file_system.h"

#include <QDir>
#include <QStringList>
#include <cstdio>
#include <optional>
#include <thread>
#include <unistd.h>

using namespace stampwell;

namespace {

// Exit status: 0 when every document was saved and nothing was reported, 1 when a run happened but
// something was not saved or a failure was reported, 2 when the run never started.
constexpr int kExitAllSaved = 0;
constexpr int kExitSomeNotSaved = 1;
constexpr int kExitNotStarted = 2;

// argv[0] is skipped; each argument is decoded with the local 8-bit encoding, as the system passes
// it.
QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// File-list positions are 1-based, running up to and including entryCount.
QStringList entriesOf(const filelist::FileList& list) {
    QStringList entries;
    for (int position = 1; position <= list.entryCount(); ++position) entries << list.entryText(position);
    return entries;
}

int workerCount(const cli::CliOptions& options) {
    if (options.jobs > 0) return options.jobs;
    // hardware_concurrency may answer 0, so at least one worker is used; with jobs 0 on 8
    // processors this gives 8.
    return std::max(1u, std::thread::hardware_concurrency());
}

job::RunSummary run(const cli::CliOptions& options, const QStringList& entries, platform::FileSystem& fileSystem,
                    cli::TerminalObserver& observer) {
    const auto editorFactory = editor::makeDefaultEditorFactory(&observer);
    // The folder text as typed; the run adds the separator itself, as the window's run does.
    const job::FixedRunInputs inputs(entries, options.watermark, options.placement, options.outputFolder);
    const int workers = workerCount(options);
    // A single worker runs sequentially and drives the bar through the observer's setProgress.
    // Several workers drive it only through the entryCommitted callback below, which passes the
    // count of finished entries.
    if (workers == 1) return job::runWatermarkJob(inputs, fileSystem, *editorFactory, observer);

    job::ParallelRunEvents events;
    events.entryCommitted = [&](const job::EntryResult& entry, int done, int) {
        observer.showCommitted(done, job::fileNameOf(entry.path));
    };
    return job::runParallelWatermarkJob(inputs, workers, fileSystem, *editorFactory, observer, events);
}

// The PATH arguments with the --files-from list's names in the option's place.
std::optional<QStringList> pathsOf(const cli::CliOptions& options) {
    QStringList paths = options.paths;
    if (!options.pathListFile) return paths;
    const cli::PathListRead read = cli::readPathList(*options.pathListFile, options.nulSeparated);
    if (!read.names) {
        std::fprintf(stderr, "stampwell-cli: %s\n", read.error.toUtf8().constData());
        return std::nullopt;
    }
    // Names go in one by one from pathListAt onward, which keeps the list's order. For example,
    // paths [a, b], pathListAt 1 and list [x, y] give [a, x, y, b].
    for (qsizetype i = 0; i < read.names->size(); ++i) paths.insert(options.pathListAt + i, read.names->at(i));
    return paths;
}

}  // namespace

int main(int argc, char* argv[]) {
    const QStringList arguments = argumentsOf(argc, argv);
    // With no arguments at all, the usage goes to standard error and counts as a refusal, unlike
    // --help, which prints it to standard output and exits 0.
    if (arguments.isEmpty()) {
        std::fputs(cli::usageText().toUtf8().constData(), stderr);
        return kExitNotStarted;
    }
    const cli::ParsedCommandLine parsed = cli::parseCommandLine(arguments);
    if (!parsed.options) {
        std::fprintf(stderr, "stampwell-cli: %s\nTry 'stampwell-cli --help'.\n", parsed.error.toUtf8().constData());
        return kExitNotStarted;
    }
    // A copy, because resolveRelativeArguments rewrites the watermark and output folder in place.
    cli::CliOptions options = *parsed.options;
    if (options.help) {
        std::fputs(cli::usageText().toUtf8().constData(), stdout);
        return kExitAllSaved;
    }
    if (options.version) {
        std::printf("stampwell-cli %s\n", STAMPWELL_VERSION);
        return kExitAllSaved;
    }

    std::optional<QStringList> paths = pathsOf(options);
    if (!paths) return kExitNotStarted;
    // The current folder is consulted only after the path list is read, so the list's relative
    // names are resolved too.
    if (const auto refusal = cli::resolveRelativeArguments(options, *paths, cli::currentFolder())) {
        std::fprintf(stderr, "stampwell-cli: %s\n", refusal->toUtf8().constData());
        return kExitNotStarted;
    }

    platform::posix::PosixFileSystem fileSystem;
    filelist::FileList list;
    // The bar is drawn only when output is not quiet, not a listing, and standard error is a
    // terminal.
    cli::ProgressLine progress(stderr, !options.quiet && !options.listOnly && isatty(STDERR_FILENO));
    // A total of 0 keeps ProgressLine::show silent, so collecting draws no bar; this observer only
    // gathers failure reports from the folder scans.
    cli::TerminalObserver collectingReporter(progress, 0, options.quiet);
    cli::collectDocuments(*paths, fileSystem, collectingReporter, list);
    // Every machine collects the whole list and then keeps its own share, so the shards agree only
    // if all of them see the same folders in the same order.
    const QStringList entries = cli::entriesOfShard(entriesOf(list), options.shard);
    // More machines than documents: the idle ones have done their share.
    if (entries.isEmpty() && list.entryCount() > 0) {
        if (!options.quiet && !options.listOnly)
            std::fprintf(stderr, "stampwell-cli: no documents for shard %d/%d\n", options.shard.index,
                         options.shard.count);
        return kExitAllSaved;
    }

    if (options.listOnly) {
        for (const QString& entry : entries) std::printf("%s\n", entry.toUtf8().constData());
        return kExitAllSaved;
    }

    cli::TerminalObserver observer(progress, static_cast<int>(entries.size()), options.quiet);
    const job::RunSummary summary = run(options, entries, fileSystem, observer);
    // A refused run counts as not started, even though documents were collected.
    if (summary.status == job::RunStatus::Refused) return kExitNotStarted;
    // A failure reported during collection also makes the exit status 1, even when every entry of
    // the run was saved.
    const bool anyReport = collectingReporter.reportCount() > 0 || observer.reportCount() > 0;
    return summary.everyEntrySaved() && !anyReport ? kExitAllSaved : kExitSomeNotSaved;
}
