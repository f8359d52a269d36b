#pragma once

// Everything the procedures reach outside themselves, handed to them in one place. The window wires
// the Qt implementations, the command-line tool its own, tests their fakes.

#include "kernel/trap.h"
#include "platform/file_system.h"
#include "platform/image_editor.h"
#include "platform/settings_store.h"
#include "platform/user_interaction.h"

#include <QString>

namespace stampwell::kernel {

struct Services {
    platform::SettingsStore& settings;
    platform::FileSystem& fileSystem;
    platform::MessageBoxes& messages;
    platform::FileDialogs& fileDialogs;
    platform::FolderPicker& folderPicker;
    platform::Shell& shell;
    platform::WindowPointer& pointer;
    platform::EventPump& events;
    platform::ImageEditorFactory& editorFactory;
    FailureReporter& reporter;
    QString programFolder;  // the executable's folder, no final separator
};

}  // namespace stampwell::kernel
