#include "app/choice_handlers.h"

#include "kernel/settings.h"

namespace stampwell::app {

void Combo1_Click(platform::SettingsStore& store, const kernel::JobControls& controls) {
    kernel::WriteSetting(store, QStringLiteral("Combo1"), QString::number(controls.placementIndex()));
}

void Combo1_Change(platform::SettingsStore& store, const kernel::JobControls& controls) {
    Combo1_Click(store, controls);
}

void Text2_Change(platform::SettingsStore& store, const kernel::JobControls& controls) {
    kernel::WriteSetting(store, QStringLiteral("Text2"), controls.outputFolder());
}

}  // namespace stampwell::app
