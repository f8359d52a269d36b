// The window program: the Qt services, the main window, start-up, then the user's events.

#include "app/application_error.h"
#include "app/application_title.h"
#include "app/form_load.h"
#include "app/services.h"
#include "filelist/file_list.h"
#include "filelist/samples.h"
#include "platform/editor_factory.h"
#include "platform/posix/posix_file_system.h"
#include "platform/qt/desktop_location.h"
#include "platform/qt/qt_event_pump.h"
#include "platform/qt/qt_file_dialogs.h"
#include "platform/qt/qt_folder_picker.h"
#include "platform/qt/qt_message_boxes.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_window_pointer.h"
#include "ui/choice_wiring.h"
#include "ui/file_list_handlers.h"
#include "ui/job_handlers.h"
#include "ui/main_window.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

using namespace stampwell;

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    platform::qt::QtSettingsStore settings;
    platform::posix::PosixFileSystem fileSystem;
    platform::qt::QtMessageBoxes messages(nullptr, app::ApplicationTitle);
    platform::qt::QtFileDialogs fileDialogs;
    platform::qt::QtFolderPicker folderPicker;
    platform::qt::QtShell shell;
    platform::qt::QtWindowPointer pointer;
    platform::qt::QtEventPump events;
    const auto editorFactory = platform::makeDefaultEditorFactory();
    app::MessageBoxReporter reporter(messages);
    app::Services services{settings, fileSystem, messages,      fileDialogs, folderPicker,
                           shell,    pointer,    events,        *editorFactory, reporter,
                           QCoreApplication::applicationDirPath()};

    filelist::FileList fileList;
    ui::MainWindow window(fileList, pointer);
    messages.setOwner(&window);
    fileDialogs.setOwner(&window);
    folderPicker.setOwner(&window);
    ui::connectChoiceHandlers(window, settings);
    ui::connectFileListHandlers(window, services, fileList);
    ui::connectJobHandlers(window, services, fileList);
    // Closing the window ends the program at once, even in the middle of a run.
    QObject::connect(&window, &ui::MainWindow::closed, [] {
        std::fflush(nullptr);
        std::_Exit(EXIT_SUCCESS);
    });

    app::Form_Load(services, window, {platform::qt::desktopLocation, app::DrawFromTimeOfDay,
                                      filelist::RecordSampleFiles});
    window.centreOnScreen();
    window.show();
    return application.exec();
}
