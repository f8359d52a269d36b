#pragma once

#include "platform/settings_store.h"

#include <QString>

namespace stampwell::kernel {

// ReadSetting: the stored text, or the default converted to text when the value is absent.
QString ReadSetting(platform::SettingsStore& store, const QString& key, const QString& defaultText);
QString ReadSetting(platform::SettingsStore& store, const QString& key, int defaultNumber);
QString ReadSetting(platform::SettingsStore& store, const QString& key, bool defaultFlag);
inline QString ReadSetting(platform::SettingsStore& store, const QString& key, const char* defaultText) {
    return ReadSetting(store, key, QString::fromUtf8(defaultText));
}

void WriteSetting(platform::SettingsStore& store, const QString& key, const QString& text);

}  // namespace stampwell::kernel
