#pragma once

// The run with several documents in work at once, for the command-line tool: one editor
// application object per worker, all pasting the one watermark the first prepared (the factory's
// application objects share their clipboard). Reports come out in list order, and which entry keeps a shared output file does not depend on timing.

#include "job/watermark_run.h"

#include <functional>

namespace stampwell::job {

struct ParallelRunEvents {
    // Called in list order once an entry and every entry before it have ended, with its reports
    // already passed to the observer. `done` counts the entries ended so far.
    std::function<void(const EntryResult& entry, int done, int total)> entryCommitted;
    // Called from a worker as it takes an entry, in no particular order.
    std::function<void(int position, const QString& path)> entryStarted;
};

// The same checks, preparation, entries and finish as runWatermarkJob, with `workers` sessions.
// Only the checks' message, the failure reports and the closing message reach the observer.
RunSummary runParallelWatermarkJob(const FixedRunInputs& inputs, int workers, platform::FileSystem& fileSystem,
                                   platform::ImageEditorFactory& editorFactory, RunObserver& observer,
                                   const ParallelRunEvents& events = {});

}  // namespace stampwell::job
