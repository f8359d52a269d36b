#include "app/presence_check.h"

#include <memory>

namespace stampwell::app {

const QString kEditorMissingMessage = QStringLiteral(
    "Photoshop is not installed on this computer. You need to have it installed to use this software "
    "without error. Unfortunately due to changes made by Adobe, this software does not work with "
    "Photoshop CC");

void testEditorPresence(platform::ImageEditorFactory& factory, platform::MessageBoxes& messages) {
    std::unique_ptr<platform::EditorApplication> editor;
    try {
        editor = factory.createApplication();
    } catch (...) {
        // Why the editor could not be had is not the user's concern here.
    }
    if (!editor) {
        try {
            messages.show(kEditorMissingMessage);
        } catch (...) {
        }
        return;
    }
    try {
        editor->quit();
    } catch (...) {
        // A failing quit still counts as a present editor.
    }
}

}  // namespace stampwell::app
