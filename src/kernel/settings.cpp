/*
 * Reads and writes remembered values under one fixed application and section of the settings
 * store. Typed defaults are converted to text first, so every reader gets text back.
 */
#include "kernel/settings.h"

namespace stampwell::kernel {

namespace {
// Where the remembered values live in the settings store.
const QString kSettingsApplication = QStringLiteral("Quorvane");
const QString kSettingsSection = QStringLiteral("Stampwell");
}  // namespace

QString readSetting(platform::SettingsStore& store, const QString& key, const QString& defaultText) {
    // The default applies only when the key is absent; a stored empty string is returned as it is.
    return store.value(kSettingsApplication, kSettingsSection, key).value_or(defaultText);
}

QString readSetting(platform::SettingsStore& store, const QString& key, int defaultNumber) {
    return readSetting(store, key, QString::number(defaultNumber));
}

QString readSetting(platform::SettingsStore& store, const QString& key, bool defaultFlag) {
    // A bool default becomes "True" or "False", so callers compare against that text.
    return readSetting(store, key, defaultFlag ? QStringLiteral("True") : QStringLiteral("False"));
}

void writeSetting(platform::SettingsStore& store, const QString& key, const QString& text) {
    store.setValue(kSettingsApplication, kSettingsSection, key, text);
}

}  // namespace stampwell::kernel
