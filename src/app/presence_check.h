#pragma once

#include "platform/image_editor.h"
#include "platform/user_interaction.h"

#include <QString>

namespace stampwell::app {

extern const QString kEditorMissingMessage;

// IsInstalled.testEditorPresence: starts the image editor and tells it to quit; when it cannot be
// started, says so in a plain box. Never fails and never reports through the trap.
void testEditorPresence(platform::ImageEditorFactory& factory, platform::MessageBoxes& messages);

}  // namespace stampwell::app
