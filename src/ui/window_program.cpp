/*
 * Owns every service, the list and the main window, and wires them together in the constructor;
 * members are built in declaration order, so services_ can refer to the services above it and
 * window_ comes last. Paths come in from the command line through start and from later starts
 * through the link receiver. Both go through open, which queues them until start-up has finished
 * and the window is shown.
 */
#include "ui/window_program.h"

#include "app/application_title.h"
#include "app/form_load.h"
#include "editor/editor_factory.h"
#include "filelist/opened_paths.h"
#include "filelist/samples.h"
#include "platform/qt/desktop_location.h"
#include "ui/choice_wiring.h"
#include "ui/file_list_handlers.h"
#include "ui/job_handlers.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace stampwell::ui {

namespace {
// Closing the window ends the program at once, even in the middle of a run: every setting has
// already been written, and nothing else is kept.
[[noreturn]] void endProgramNow() {
    // std::_Exit skips stdio flushing as well as destructors, so buffered output is written first.
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}
}  // namespace

// Message boxes start without an owner because window_ is built last; the owners are set in the
// body.
WindowProgram::WindowProgram()
    : messages_(nullptr, app::applicationTitle), editorFactory_(editor::makeDefaultEditorFactory()),
      reporter_(messages_), services_{settings_,
                                      fileSystem_,
                                      messages_,
                                      fileDialogs_,
                                      folderPicker_,
                                      shell_,
                                      pointer_,
                                      events_,
                                      *editorFactory_,
                                      reporter_,
                                      QCoreApplication::applicationDirPath()},
      window_(fileList_, pointer_) {
    messages_.setOwner(&window_);
    fileDialogs_.setOwner(&window_);
    folderPicker_.setOwner(&window_);
    // Start-up's restore of the placement and the output folder already fires these handlers.
    connectChoiceHandlers(window_, settings_);
    connectFileListHandlers(window_, services_, fileList_);
    connectJobHandlers(window_, services_, fileList_);
    // A free function as the slot, so closing bypasses every destructor.
    QObject::connect(&window_, &MainWindow::closed, &endProgramNow);
}

void WindowProgram::takePathsOfLaterStarts(platform::qt::QtInstanceLink& link) {
    // The receiver may fire before start(); open() then queues the paths.
    link.setReceiver([this](const QStringList& paths) {
        open(paths);
        comeToFront();
    });
}

void WindowProgram::start(const QStringList& openedPaths) {
    // Start-up runs before the window is shown and before started_ is set, so any paths that
    // arrive during it wait.
    app::onWindowLoad(services_, window_,
                      {platform::qt::desktopLocation, app::drawFromTimeOfDay, filelist::recordSampleFiles});
    window_.centreOnScreen();
    window_.show();
    started_ = true;
    // Start-up paths come first, then any handed over meanwhile; the exchange leaves the queue
    // empty.
    open(openedPaths + std::exchange(waitingPaths_, {}));
}

void WindowProgram::open(const QStringList& paths) {
    if (!started_) {
        waitingPaths_ += paths;
        return;
    }
    filelist::addOpenedPaths(filelist::ScanContext::from(services_), fileList_, paths);
}

void WindowProgram::comeToFront() {
    // Only the minimised flag is cleared, so a maximised window, for example, stays maximised.
    window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    window_.raise();
    window_.activateWindow();
}

}  // namespace stampwell::ui
