#pragma once

// The settings store in memory, keyed by the key alone: the job's tests look at what was written.

#include "platform/settings_store.h"

#include <map>

namespace stampwell::testing {

struct MemorySettings : platform::SettingsStore {
    std::map<QString, QString> values;
    std::optional<QString> value(const QString&, const QString&, const QString& key) override {
        const auto found = values.find(key);
        return found == values.end() ? std::nullopt : std::optional(found->second);
    }
    void setValue(const QString&, const QString&, const QString& key, const QString& text) override {
        values[key] = text;
    }
};

}  // namespace stampwell::testing
