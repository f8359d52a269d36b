/*
 * Connects three MainWindow change signals to the app handlers that store the choices, each run
 * through the window's runControlHandler. The lambdas hold the window and the store by reference,
 * so the store must outlive the window. Using the window as the connection context drops the
 * connections when the window is destroyed.
 */
#include "ui/choice_wiring.h"

#include "app/choice_handlers.h"

namespace stampwell::ui {

void connectChoiceHandlers(MainWindow& window, platform::SettingsStore& store) {
    QObject::connect(&window, &MainWindow::placementChosen, &window,
                     [&window, &store] { window.runControlHandler([&] { app::placementClicked(store, window); }); });
    QObject::connect(&window, &MainWindow::placementTextChanged, &window,
                     [&window, &store] { window.runControlHandler([&] { app::placementChanged(store, window); }); });
    QObject::connect(&window, &MainWindow::outputFolderChanged, &window,
                     [&window, &store] { window.runControlHandler([&] { app::outputFolderChanged(store, window); }); });
}

}  // namespace stampwell::ui
