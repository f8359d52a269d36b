/*
 * Product-wide text shared by the window caption, the application title, the error report and the
 * start-up web page.
 */
#pragma once

#include <QString>

namespace stampwell::app {

inline const QString kProductName = QStringLiteral("Stampwell");
inline const QString kSupportEmail = QStringLiteral("support@stampwell.example");
inline const QString kWebSiteAddress = QStringLiteral("https://stampwell.example/");

}  // namespace stampwell::app
