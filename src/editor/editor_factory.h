#pragma once

#include "platform/image_editor.h"

#include <memory>

namespace stampwell::editor {

// The image editor that the program drives: the one factory both the window and the command line use.
// `notices`, when given, must outlive every application object the factory makes.
std::unique_ptr<platform::ImageEditorFactory> makeDefaultEditorFactory(platform::EditorNotices* notices = nullptr);

}  // namespace stampwell::editor
