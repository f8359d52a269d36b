#include "editor/editor_factory.h"

#include "editor/application.h"

namespace stampwell::editor {

// Stampwell carries its own editor, so every machine has one.
std::unique_ptr<platform::ImageEditorFactory> makeDefaultEditorFactory(platform::EditorNotices* notices) {
    return std::make_unique<EmbeddedEditorFactory>(SaveFaults{}, notices);
}

}  // namespace stampwell::editor
