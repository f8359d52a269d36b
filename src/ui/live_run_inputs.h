#pragma once

// The window's run inputs: its list and its controls, read live, so a change during a run reaches
// the entries opened after it.

#include "filelist/file_list.h"
#include "job/run_inputs.h"
#include "kernel/job_controls.h"

namespace stampwell::ui {

class LiveRunInputs : public job::RunInputs {
public:
    LiveRunInputs(const filelist::FileList& list, const kernel::JobControls& controls)
        : list_(list), controls_(controls) {}
    int entryCount() const override { return list_.entryCount(); }
    QString entryText(int position) const override { return list_.entryText(position); }
    QString watermarkPath() const override { return controls_.watermarkPath(); }
    int placementIndex() const override { return controls_.placementIndex(); }
    QString outputFolder() const override { return controls_.outputFolder(); }

private:
    const filelist::FileList& list_;
    const kernel::JobControls& controls_;
};

}  // namespace stampwell::ui
