/*
 * Supplies an editor factory that never yields an application: each createApplication call throws
 * Failure numbered kCannotCreateObject.
 */
#include "platform/no_editor_factory.h"

#include "kernel/failure.h"

namespace stampwell::platform {

namespace {
inline constexpr int kCannotCreateObject = 429;
}

std::unique_ptr<EditorApplication> NoEditorFactory::createApplication() {
    throw Failure(kCannotCreateObject, "ActiveX component can't create object: no image editor is available");
}

}  // namespace stampwell::platform
