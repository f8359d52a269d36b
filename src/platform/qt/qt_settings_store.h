#pragma once

#include "platform/settings_store.h"

#include <QString>

namespace stampwell::platform::qt {

// One INI file per application name ("<folder>/<application>.ini"), one group per section.
class QtSettingsStore : public SettingsStore {
public:
    // An empty folder means the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).
    explicit QtSettingsStore(QString folder = {});

    std::optional<QString> value(const QString& application, const QString& section, const QString& key) override;
    // Written through to the file at once; a store that cannot be written throws Failure 70.
    void setValue(const QString& application, const QString& section, const QString& key, const QString& text) override;

    QString filePath(const QString& application) const;

private:
    QString folder_;
};

}  // namespace stampwell::platform::qt
