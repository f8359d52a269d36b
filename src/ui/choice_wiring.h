#pragma once

#include "platform/settings_store.h"
#include "ui/main_window.h"

namespace stampwell::ui {

// The placement list and the output folder box store their value at every change. Wired before
// start-up, whose restore of both fires them.
void connectChoiceHandlers(MainWindow& window, platform::SettingsStore& store);

}  // namespace stampwell::ui
