/*
 * Connects the Start, watermark, output folder and help buttons (2, 4, 7, 8) to the job handlers.
 * Every click of Start builds fresh LiveRunInputs and a WindowRunObserver, which live only for
 * that one onStartClicked call.
 */
#include "ui/job_handlers.h"

#include "job/job_setting_buttons.h"
#include "job/watermark_run.h"
#include "job/window_run_observer.h"
#include "ui/common_dialog.h"
#include "ui/live_run_inputs.h"

#include <QPushButton>
#include <memory>

namespace stampwell::ui {

void connectJobHandlers(MainWindow& window, kernel::Services& services, filelist::FileList& fileList) {
    // The lambda holds its own copy of this shared pointer, so a single StartButton keeps its
    // state from one click to the next for as long as the connection lasts.
    auto startButton = std::make_shared<job::StartButton>();
    QObject::connect(window.pushButton(2), &QPushButton::clicked, &window,
                     [&window, &services, &fileList, startButton] {
                         const LiveRunInputs inputs(fileList, window);
                         job::WindowRunObserver observer(services, window);
                         startButton->onStartClicked(inputs, services.fileSystem, services.editorFactory, observer);
                     });
    QObject::connect(window.pushButton(4), &QPushButton::clicked, &window,
                     [&window, &services] { job::onChooseWatermarkClicked(services, commonDialogOf(window), window); });
    QObject::connect(window.pushButton(7), &QPushButton::clicked, &window,
                     [&window, &services] { job::onChooseOutputFolderClicked(services, window); });
    QObject::connect(window.pushButton(8), &QPushButton::clicked, &window,
                     [&services] { job::onWatermarkHelpClicked(services); });
}

}  // namespace stampwell::ui
