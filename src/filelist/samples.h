#pragma once

// The sample documents that ship beside the program. Which files count as samples is recorded once,
// scrambled, in the settings ("Snapshot"); the button loads from that record, never from the folder.

#include "filelist/file_list.h"
#include "kernel/job_controls.h"
#include "kernel/services.h"

namespace stampwell::filelist {

// Lists the samples folder and stores the record. Start-up calls it while "Snapshot" reads empty.
// Records of any length are stored.
void recordSampleFiles(kernel::Services& services);

// Adds the recorded samples that still exist and are not yet listed, then offers to open the folder.
void loadSampleFiles(kernel::Services& services, FileList& list);

// "Load Sample/Example Files": the samples, the sample watermark and the bottom-right placement.
void onLoadSamplesClicked(kernel::Services& services, FileList& list, kernel::JobControls& controls);

}  // namespace stampwell::filelist
