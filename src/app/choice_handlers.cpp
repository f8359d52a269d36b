/*
 * Writes the placement list and output folder controls to the settings store under the keys Combo1
 * and Text2 each time they change.
 */
#include "app/choice_handlers.h"

#include "kernel/settings.h"

namespace stampwell::app {

void placementClicked(platform::SettingsStore& store, const kernel::JobControls& controls) {
    kernel::writeSetting(store, QStringLiteral("Combo1"), QString::number(controls.placementIndex()));
}

void placementChanged(platform::SettingsStore& store, const kernel::JobControls& controls) {
    // Both events end in the same Combo1 write.
    placementClicked(store, controls);
}

void outputFolderChanged(platform::SettingsStore& store, const kernel::JobControls& controls) {
    kernel::writeSetting(store, QStringLiteral("Text2"), controls.outputFolder());
}

}  // namespace stampwell::app
