#pragma once

#include <QString>

namespace stampwell::app {

inline const QString kProductName = QStringLiteral("Stampwell");
inline const QString kSupportEmail = QStringLiteral("support@stampwell.example");
inline const QString kWebSiteAddress = QStringLiteral("https://stampwell.example/");

// Where the remembered values live in the settings store.
inline const QString kSettingsApplication = QStringLiteral("Quorvane");
inline const QString kSettingsSection = QStringLiteral("Stampwell");

}  // namespace stampwell::app
