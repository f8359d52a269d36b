#pragma once

// The window program put together: the Qt and POSIX services, the image editor, the list, the main
// window and the wiring of its controls. start() runs start-up, shows the window and adds the paths
// the program was started with; paths that later starts hand over are added from then on too.

#include "app/application_error.h"
#include "filelist/file_list.h"
#include "kernel/services.h"
#include "platform/image_editor.h"
#include "platform/posix/posix_file_system.h"
#include "platform/qt/qt_event_pump.h"
#include "platform/qt/qt_file_dialogs.h"
#include "platform/qt/qt_folder_picker.h"
#include "platform/qt/qt_message_boxes.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_window_pointer.h"
#include "platform/qt/single_instance.h"
#include "ui/main_window.h"

#include <QStringList>
#include <memory>

namespace stampwell::ui {

class WindowProgram {
public:
    WindowProgram();
    void takePathsOfLaterStarts(platform::qt::QtInstanceLink& link);
    void start(const QStringList& openedPaths);

private:
    void open(const QStringList& paths);
    void comeToFront();

    platform::qt::QtSettingsStore settings_;
    platform::posix::PosixFileSystem fileSystem_;
    platform::qt::QtMessageBoxes messages_;
    platform::qt::QtFileDialogs fileDialogs_;
    platform::qt::QtFolderPicker folderPicker_;
    platform::qt::QtShell shell_;
    platform::qt::QtWindowPointer pointer_;
    platform::qt::QtEventPump events_;
    std::unique_ptr<platform::ImageEditorFactory> editorFactory_;
    app::MessageBoxReporter reporter_;
    kernel::Services services_;
    filelist::FileList fileList_;
    MainWindow window_;
    bool started_ = false;
    QStringList waitingPaths_;  // handed over while start-up was still running
};

}  // namespace stampwell::ui
