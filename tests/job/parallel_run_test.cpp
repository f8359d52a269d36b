/*
 * Runs the watermark job one entry at a time and with worker threads on the same scripted
 * twelve-entry input, then compares the outcomes. Saved files are compared as sorted sets. Reports
 * and messages must match in order, and commits must arrive numbered 1 to 12. The editor log shows
 * one application per worker and a single preparation of the watermark shared by all of them.
 */
#include "job/parallel_run.h"
#include "recording_editor.h"
#include "run_fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace stampwell;
using namespace stampwell::job;
using namespace stampwell::testing;

namespace {

// Saved names are sorted so the comparison ignores which worker saved first. Reports are flattened
// to "text @line".
struct Outcome {
    std::vector<std::string> saved;
    std::vector<QString> reportTexts;
    std::vector<std::pair<MessageKind, QString>> messages;
};

// Twelve entries: two cannot be opened, two share their output name with an earlier entry.
Outcome runWith(int workers, std::vector<int>* commitOrder = nullptr) {
    // Width 1000 + i gives each document its own size, and the watermark is 200 by 100.
    EditorScript script;
    script.documents["/in/w.psd"] = {200, 100, 2};
    QStringList entries;
    for (int i = 1; i <= 12; ++i) {
        // Entries 9 and 11 are both named d3.psd, the same name as entry 3 in /out.
        const QString path = i == 9 ? "/in/b/d3.psd" : i == 11 ? "/in/c/d3.psd" : QStringLiteral("/in/d%1.psd").arg(i);
        entries << path;
        // Entries 4 and 7 get no document, so opening them fails.
        if (i != 4 && i != 7) script.documents[path.toStdString()] = {1000.0 + i, 800, 2};
    }
    FakeFileSystem files;
    files.files = {"/in/w.psd"};
    files.folders = {"/out"};
    FakeEditorFactory factory(script);
    RecordingObserver observer;
    ParallelRunEvents events;
    // Records the done count at each commit, so the test can check commits arrive in entry order.
    events.entryCommitted = [&](const EntryResult&, int done, int) {
        if (commitOrder) commitOrder->push_back(done);
    };
    const FixedRunInputs inputs(entries, "/in/w.psd", 2, "/out");
    // Zero workers selects the one-at-a-time job, used as the reference.
    if (workers == 0) {
        runWatermarkJob(inputs, files, factory, observer);
    } else {
        runParallelWatermarkJob(inputs, workers, files, factory, observer, events);
    }
    Outcome outcome;
    outcome.saved = script.saved();
    std::sort(outcome.saved.begin(), outcome.saved.end());
    for (const auto& report : observer.reports)
        outcome.reportTexts.push_back(report.description + QStringLiteral(" @%1").arg(report.line));
    outcome.messages = observer.messages;
    const auto log = script.log();
    // One editor application is created and quit per worker, and exactly one for the sequential
    // run.
    EXPECT_EQ(std::count(log.begin(), log.end(), "create"), std::max(workers, 1));
    EXPECT_EQ(std::count(log.begin(), log.end(), "quit"), std::max(workers, 1));
    // One watermark for the whole run, shared by the workers.
    for (const char* once : {"open(/in/w.psd)", "w.psd.mergeVisibleLayers", "w.psd.copy", "w.psd.close(2)"})
        EXPECT_EQ(std::count(log.begin(), log.end(), once), 1) << once;
    return outcome;
}

}  // namespace

// Five rounds give differing thread schedules a chance to break the ordering. The sequential run
// yields four reports.
TEST(ParallelRun, SameResultsAndReportOrderAsOneAtATime) {
    const Outcome sequential = runWith(0);
    ASSERT_EQ(sequential.reportTexts.size(), 4u);
    for (int round = 0; round < 5; ++round) {
        std::vector<int> commits;
        const Outcome parallel = runWith(3, &commits);
        EXPECT_EQ(parallel.saved, sequential.saved);
        EXPECT_EQ(parallel.reportTexts, sequential.reportTexts);
        EXPECT_EQ(parallel.messages, sequential.messages);
        std::vector<int> expectedCommits(12);
        std::iota(expectedCommits.begin(), expectedCommits.end(), 1);
        EXPECT_EQ(commits, expectedCommits);
    }
}

// The script holds no documents, so opening the watermark fails before any entry is processed.
TEST(ParallelRun, PreparationFailureIsReportedOnceAndNothingRuns) {
    EditorScript script;  // the watermark cannot be opened
    FakeFileSystem files;
    files.files = {"/in/w.psd"};
    files.folders = {"/out"};
    FakeEditorFactory factory(script);
    RecordingObserver observer;
    const FixedRunInputs inputs({"/in/a.psd", "/in/b.psd", "/in/c.psd"}, "/in/w.psd", 0, "/out");
    const RunSummary summary = runParallelWatermarkJob(inputs, 3, files, factory, observer);
    EXPECT_EQ(summary.status, RunStatus::PreparationFailed);
    EXPECT_EQ(observer.reportLines(), std::vector<int>{80});
    EXPECT_TRUE(observer.messages.empty());
    const auto log = script.log();
    // Only one application is created and quit despite three workers, so preparation happens
    // before any worker starts.
    EXPECT_EQ(std::count(log.begin(), log.end(), "create"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "quit"), 1);
}
