#pragma once

// "Start Applying Watermark": the checks, the preparation, every entry and the finish. The window
// and the command-line tool both run this; they differ only in their observer.

#include "job/run_inputs.h"
#include "job/run_observer.h"
#include "job/watermark_session.h"
#include "platform/file_system.h"
#include "platform/image_editor.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace stampwell::job {

enum class RunStatus {
    Refused,            // a check failed, or a run was already under way
    PreparationFailed,  // reported; no entry was processed
    Completed,
};

struct RunSummary {
    RunStatus status = RunStatus::Refused;
    std::vector<EntryResult> entries;  // in list order

    int unsavedCount() const;
    bool everyEntrySaved() const { return status == RunStatus::Completed && unsavedCount() == 0; }
};

inline const QString kNoFilesMessage = QStringLiteral("No files added.");
inline const QString kWatermarkMissingMessage = QStringLiteral("Watermark image not found.");
inline const QString kFolderMissingMessage = QStringLiteral("Folder does not exist. Please select another folder.");

// The message of the first failing check, or nothing when the run may start.
std::optional<QString> checkRunInputs(int entryCount, const QString& watermarkPath, const QString& outputFolder,
                                      platform::FileSystem& fileSystem);

// "Done." alone when every entry was saved; otherwise also how many were not, with their names.
QString closingMessage(const std::vector<EntryResult>& entries);

RunSummary runWatermarkJob(const RunInputs& inputs, platform::FileSystem& fileSystem,
                           platform::ImageEditorFactory& editorFactory, RunObserver& observer);

// The end of a run that the window sees: events, pointer, progress bar and the closing message
// (none after a failed preparation, whose report already said what went wrong).
void finishRunDisplay(const RunSummary& summary, RunObserver& observer);

// The start button. Between entries the run lets the window's events through, so a second press
// can arrive while it works; that press is refused.
class StartButton {
public:
    RunSummary onStartClicked(const RunInputs& inputs, platform::FileSystem& fileSystem,
                              platform::ImageEditorFactory& editorFactory, RunObserver& observer);
    bool running() const { return running_; }

private:
    bool running_ = false;
};

}  // namespace stampwell::job
