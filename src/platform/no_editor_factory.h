#pragma once

#include "platform/image_editor.h"

namespace stampwell::platform {

// Honest stand-in while no image editor is built in: every request for the application object fails.
class NoEditorFactory : public ImageEditorFactory {
public:
    std::unique_ptr<EditorApplication> createApplication() override;
};

}  // namespace stampwell::platform
