#pragma once

// The placement list's and the output folder box's handlers. They run untrapped: a failing store
// write escapes to whoever changed the control (start-up's trap, or nobody for a user's keystroke).

#include "kernel/job_controls.h"
#include "platform/settings_store.h"

namespace stampwell::app {

// Both store the selected placement index as decimal text.
void placementClicked(platform::SettingsStore& store, const kernel::JobControls& controls);
void placementChanged(platform::SettingsStore& store, const kernel::JobControls& controls);

// Stores the whole output folder text, empty included.
void outputFolderChanged(platform::SettingsStore& store, const kernel::JobControls& controls);

}  // namespace stampwell::app
