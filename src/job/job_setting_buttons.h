#pragma once

// The three "..."/"?" buttons beside the job's choices: the watermark file, the output folder and
// the help text. Each runs under the error trap with its own location.

#include "kernel/job_controls.h"
#include "kernel/services.h"
#include "platform/user_interaction.h"

namespace stampwell::job {

inline const QString kWatermarkDialogTitle = QStringLiteral("Select Watermark File");
inline const QString kWatermarkDialogFilter =
    QStringLiteral("All Pictures Files (*.*)|*.*|Photoshop Files (*.psd)|*.psd");
inline constexpr int kWatermarkDialogFlags = 2621441;  // read-only shown and ticked, Explorer, long names
inline const QString kHelpText = QStringLiteral(
    "Please select an image or Photoshop file to stamp on top of the Photoshop file(s) in the list above."
    "\r\n\r\nClick on the ... button to do this.");

// The watermark file through the window's shared open-file dialog; its name is deliberately not
// cleared first, so a dialog that keeps its name on cancel hands that name back.
void onChooseWatermarkClicked(kernel::Services& services, platform::CommonDialogState& dialog,
                              kernel::JobControls& controls);

// The output folder through the folder picker; Text2 always ends in a separator afterwards.
void onChooseOutputFolderClicked(kernel::Services& services, kernel::JobControls& controls);

void onWatermarkHelpClicked(kernel::Services& services);

}  // namespace stampwell::job
