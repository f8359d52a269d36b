#pragma once

#include "platform/settings_store.h"

#include <QString>

namespace stampwell::kernel {

// readSetting: the stored text, or the default converted to text when the value is absent.
QString readSetting(platform::SettingsStore& store, const QString& key, const QString& defaultText);
QString readSetting(platform::SettingsStore& store, const QString& key, int defaultNumber);
QString readSetting(platform::SettingsStore& store, const QString& key, bool defaultFlag);
inline QString readSetting(platform::SettingsStore& store, const QString& key, const char* defaultText) {
    return readSetting(store, key, QString::fromUtf8(defaultText));
}

void writeSetting(platform::SettingsStore& store, const QString& key, const QString& text);

}  // namespace stampwell::kernel
