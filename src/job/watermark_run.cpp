/*
 * Runs one watermark job from the start press to the closing message. runWatermarkJob checks the
 * inputs and stops with a message at the first failing check. Otherwise it prepares a
 * WatermarkSession that shares SequentialClaims and, only if preparation succeeded, stamps the
 * entries in list order. It then calls session.finish and finishRunDisplay whichever way
 * preparation went. StartButton guards the whole run with a running flag, because the run lets
 * window events through and a second press can arrive mid-run.
 */
#include "job/watermark_run.h"

#include "job/file_name.h"
#include "job/output_claims.h"
#include "job/step_sequence.h"
#include "kernel/file_helpers.h"

#include <algorithm>

namespace stampwell::job {

namespace {

// Caps how many unsaved names the closing message lists; any further ones are counted in an "and N
// more." line.
constexpr int kNamesListed = 10;
const QString kLineBreak = QStringLiteral("\r\n");

}  // namespace

// Failed and OutputTaken entries both count here: anything whose outcome is not Saved.
int RunSummary::unsavedCount() const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [](const EntryResult& e) { return e.outcome != EntryOutcome::Saved; }));
}

// The checks run in a fixed order and only the first failure is returned, so with no entries and a
// missing folder the user sees only the no-files message. The helpers turn file-system exceptions
// into false, so a query that throws reads as missing.
std::optional<QString> checkRunInputs(int entryCount, const QString& watermarkPath, const QString& outputFolder,
                                      platform::FileSystem& fileSystem) {
    if (entryCount < 1) return kNoFilesMessage;
    if (!kernel::pathExists(fileSystem, watermarkPath)) return kWatermarkMissingMessage;
    if (!kernel::isFolder(fileSystem, outputFolder)) return kFolderMissingMessage;
    return std::nullopt;
}

QString closingMessage(const std::vector<EntryResult>& entries) {
    QStringList unsaved;
    for (const EntryResult& entry : entries) {
        if (entry.outcome != EntryOutcome::Saved) unsaved << fileNameOf(entry.path);
    }
    QString text = QStringLiteral("Done.");
    if (unsaved.isEmpty()) return text;

    // The wording keys off the total first: 1 of 1 gives "document was", 1 of 3 gives "documents
    // was", 2 of 3 gives "documents were".
    const int total = static_cast<int>(entries.size());
    text += kLineBreak + kLineBreak +
            QStringLiteral("%1 of %2 %3 not saved:")
                .arg(unsaved.size())
                .arg(total)
                .arg(QString(total == 1            ? QStringLiteral("document was")
                             : unsaved.size() == 1 ? QStringLiteral("documents was")
                                                   : QStringLiteral("documents were")));
    // Names are listed in entry order, at most kNamesListed of them; with 13 unsaved, ten names
    // appear and then "and 3 more."
    for (int i = 0; i < std::min<int>(kNamesListed, unsaved.size()); ++i) text += kLineBreak + unsaved[i];
    if (unsaved.size() > kNamesListed)
        text += kLineBreak + QStringLiteral("and %1 more.").arg(unsaved.size() - kNamesListed);
    return text;
}

// Each step is trapped on its own line, so a failure at one is reported and the next still runs.
// The closing message appears only for a Completed run.
void finishRunDisplay(const RunSummary& summary, RunObserver& observer) {
    using namespace run_line;
    ObserverReporter reporter(observer);
    kernel::runTrapped(reporter, kRunLocation, [&](kernel::Trap& trap) {
        trap.line(FinalEvents, [&] { observer.letPendingEventsRun(); });
        trap.line(DefaultPointer, [&] { observer.setPointer(platform::PointerKind::Default); });
        trap.line(ResetProgress, [&] { observer.setProgress(0, QStringLiteral("Progress Bar")); });
        if (summary.status == RunStatus::Completed) {
            trap.line(ClosingMessage,
                      [&] { observer.showMessage(MessageKind::Closing, closingMessage(summary.entries)); });
        }
    });
}

RunSummary runWatermarkJob(const RunInputs& inputs, platform::FileSystem& fileSystem,
                           platform::ImageEditorFactory& editorFactory, RunObserver& observer) {
    RunSummary summary;
    const QString watermarkPath = inputs.watermarkPath();
    // A refused run returns the default summary (Refused, no entries) before any editor exists, so
    // finish and finishRunDisplay are not reached.
    if (auto refusal = checkRunInputs(inputs.entryCount(), watermarkPath, inputs.outputFolder(), fileSystem)) {
        observer.showMessage(MessageKind::CheckFailed, *refusal);
        return summary;
    }

    SequentialClaims claims;
    WatermarkSession session(inputs, editorFactory, claims);
    if (session.prepare(watermarkPath, observer)) {
        summary.status = RunStatus::Completed;
        // Entries added during the run lie beyond this end; a list that shrank ends the loop early.
        const int loopEnd = inputs.entryCount();
        // Positions are 1-based, matching entryText and the progress percentage in processEntry.
        for (int position = 1; position <= loopEnd && position <= inputs.entryCount(); ++position) {
            summary.entries.push_back(session.processEntry(position, observer));
        }
    } else {
        summary.status = RunStatus::PreparationFailed;
    }
    // Runs after a failed preparation too, so whatever attachEditor managed to set up is restored
    // and the editor quits.
    session.finish(observer);
    finishRunDisplay(summary, observer);
    return summary;
}

RunSummary StartButton::onStartClicked(const RunInputs& inputs, platform::FileSystem& fileSystem,
                                       platform::ImageEditorFactory& editorFactory, RunObserver& observer) {
    // A press during a run gets the default Refused summary without touching the observer.
    if (running_) return {};
    running_ = true;
    // The destructor clears running_ whether runWatermarkJob returns or throws, so the button
    // cannot stay locked.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{running_};
    return runWatermarkJob(inputs, fileSystem, editorFactory, observer);
}

}  // namespace stampwell::job
