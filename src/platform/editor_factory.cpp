#include "platform/editor_factory.h"

#include "platform/no_editor_factory.h"

namespace stampwell::platform {

std::unique_ptr<ImageEditorFactory> makeDefaultEditorFactory() {
    return std::make_unique<NoEditorFactory>();
}

}  // namespace stampwell::platform
