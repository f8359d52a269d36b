#include "platform/editor_factory.h"

#include "editor/application.h"

namespace stampwell::platform {

// Stampwell carries its own editor, so every machine has one.
std::unique_ptr<ImageEditorFactory> makeDefaultEditorFactory(EditorNotices* notices) {
    return std::make_unique<editor::EmbeddedEditorFactory>(editor::SaveFaults{}, notices);
}

}  // namespace stampwell::platform
