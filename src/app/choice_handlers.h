#pragma once

// The placement list's and the output folder box's handlers. They run untrapped: a failing store
// write escapes to whoever changed the control (start-up's trap, or nobody for a user's keystroke).

#include "kernel/job_controls.h"
#include "platform/settings_store.h"

namespace stampwell::app {

// Combo1_Click and Combo1_Change: store the selected placement index as decimal text.
void Combo1_Click(platform::SettingsStore& store, const kernel::JobControls& controls);
void Combo1_Change(platform::SettingsStore& store, const kernel::JobControls& controls);

// Text2_Change: store the whole output folder text, empty included.
void Text2_Change(platform::SettingsStore& store, const kernel::JobControls& controls);

}  // namespace stampwell::app
