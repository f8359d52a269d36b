#include "kernel/settings.h"

namespace stampwell::kernel {

namespace {
// Where the remembered values live in the settings store.
const QString kSettingsApplication = QStringLiteral("Quorvane");
const QString kSettingsSection = QStringLiteral("Stampwell");
}  // namespace

QString ReadSetting(platform::SettingsStore& store, const QString& key, const QString& defaultText) {
    return store.value(kSettingsApplication, kSettingsSection, key).value_or(defaultText);
}

QString ReadSetting(platform::SettingsStore& store, const QString& key, int defaultNumber) {
    return ReadSetting(store, key, QString::number(defaultNumber));
}

QString ReadSetting(platform::SettingsStore& store, const QString& key, bool defaultFlag) {
    return ReadSetting(store, key, defaultFlag ? QStringLiteral("True") : QStringLiteral("False"));
}

void WriteSetting(platform::SettingsStore& store, const QString& key, const QString& text) {
    store.setValue(kSettingsApplication, kSettingsSection, key, text);
}

}  // namespace stampwell::kernel
