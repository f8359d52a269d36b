/*
 * Runs the watermark job on several worker threads, each with its own prepared session, and passes
 * the results on in list order. The first session prepares the watermark and the others prepare by
 * sharing with it. Workers take positions from a shared atomic counter, buffer each entry's
 * failure reports, and hand the result and the reports to a committer that releases them only once
 * every earlier position has completed. ConcurrentClaims, built from each entry's expected output
 * path, settles which entry keeps a shared output file. Every session that was created is
 * finished, whether or not preparation succeeded.
 */
#include "job/parallel_run.h"

#include "job/file_name.h"
#include "job/output_claims.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace stampwell::job {

namespace {

struct HeldReport {
    Failure failure;
    QString location;
    int line;
};

// What one entry reports, held until every entry before it has been passed on.
class EntryReportBuffer : public RunObserver {
public:
    // Messages, progress, pointer changes and event pumping from an entry are dropped, and only
    // failures are kept.
    void showMessage(MessageKind, const QString&) override {}
    void reportFailure(const Failure& failure, const QString& location, int line) override {
        reports.push_back({failure, location, line});
    }
    void setProgress(double, const QString&) override {}
    void setPointer(platform::PointerKind) override {}
    void letPendingEventsRun() override {}

    std::vector<HeldReport> reports;
};

class InOrderCommitter {
public:
    InOrderCommitter(int total, RunObserver& observer, const ParallelRunEvents& events)
        : results_(total), reports_(total), observer_(observer), events_(events) {}

    void complete(int position, EntryResult result, std::vector<HeldReport> reports) {
        std::lock_guard lock(mutex_);
        results_[position - 1] = std::move(result);
        reports_[position - 1] = std::move(reports);
        // Advances over the unbroken run of completed positions: if 2 and 3 complete before 1,
        // nothing is passed on until 1 arrives, and then 1, 2 and 3 go out together in order.
        while (next_ < static_cast<int>(results_.size()) && results_[next_]) {
            for (const HeldReport& report : reports_[next_])
                observer_.reportFailure(report.failure, report.location, report.line);
            ++next_;
            // This is called with the mutex still held, so these callbacks never overlap; done
            // equals next_ after the increment.
            if (events_.entryCommitted)
                events_.entryCommitted(*results_[next_ - 1], next_, static_cast<int>(results_.size()));
        }
    }

    std::vector<EntryResult> results() const {
        std::vector<EntryResult> all;
        // A position that never completed yields a default EntryResult.
        for (const auto& result : results_) all.push_back(result.value_or(EntryResult{}));
        return all;
    }

private:
    std::vector<std::optional<EntryResult>> results_;
    std::vector<std::vector<HeldReport>> reports_;
    RunObserver& observer_;
    const ParallelRunEvents& events_;
    std::mutex mutex_;
    int next_ = 0;
};

std::vector<QString> expectedOutputs(const FixedRunInputs& inputs) {
    std::vector<QString> outputs;
    for (int position = 1; position <= inputs.entryCount(); ++position)
        outputs.push_back(inputs.outputFolder() + QChar(kPathSeparator) + fileNameOf(inputs.entryText(position)));
    return outputs;
}

}  // namespace

RunSummary runParallelWatermarkJob(const FixedRunInputs& inputs, int workers, platform::FileSystem& fileSystem,
                                   platform::ImageEditorFactory& editorFactory, RunObserver& observer,
                                   const ParallelRunEvents& events) {
    RunSummary summary;
    const QString watermarkPath = inputs.watermarkPath();
    if (auto refusal = checkRunInputs(inputs.entryCount(), watermarkPath, inputs.outputFolder(), fileSystem)) {
        observer.showMessage(MessageKind::CheckFailed, *refusal);
        return summary;
    }

    const int total = inputs.entryCount();
    // There are never more sessions than entries and always at least one, so 8 workers for 3
    // entries prepare 3 sessions.
    const int sessionCount = std::clamp(workers, 1, total);
    ConcurrentClaims claims(expectedOutputs(inputs));
    std::vector<std::unique_ptr<WatermarkSession>> sessions;
    bool prepared = true;
    // Preparation stops at the first session that fails, and the sessions already created are
    // still finished further down.
    while (prepared && static_cast<int>(sessions.size()) < sessionCount) {
        sessions.push_back(std::make_unique<WatermarkSession>(inputs, editorFactory, claims));
        prepared = sessions.size() == 1 ? sessions.back()->prepare(watermarkPath, observer)
                                        : sessions.back()->prepareSharing(*sessions.front(), observer);
    }

    if (prepared) {
        summary.status = RunStatus::Completed;
        InOrderCommitter committer(total, observer, events);
        std::atomic<int> nextPosition{1};
        std::vector<std::thread> threads;
        for (auto& session : sessions) {
            threads.emplace_back([&, worker = session.get()] {
                // The post-increment hands each position to exactly one thread, in ascending
                // order, which the waiting in the claims relies on.
                for (int position = nextPosition++; position <= total; position = nextPosition++) {
                    if (events.entryStarted) events.entryStarted(position, inputs.entryText(position));
                    EntryReportBuffer buffer;
                    EntryResult result = worker->processEntry(position, buffer);
                    committer.complete(position, std::move(result), std::move(buffer.reports));
                }
            });
        }
        for (auto& thread : threads) thread.join();
        summary.entries = committer.results();
    } else {
        summary.status = RunStatus::PreparationFailed;
    }
    for (auto& session : sessions) session->finish(observer);
    finishRunDisplay(summary, observer);
    return summary;
}

}  // namespace stampwell::job
