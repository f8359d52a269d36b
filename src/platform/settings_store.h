#pragma once

#include <QString>
#include <optional>

namespace stampwell::platform {

// The per-user store of remembered text values, addressed by application name, section and key.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::optional<QString> value(const QString& application, const QString& section, const QString& key) = 0;
    virtual void setValue(const QString& application, const QString& section, const QString& key,
                          const QString& text) = 0;
};

}  // namespace stampwell::platform
