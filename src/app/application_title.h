#pragma once

#include <QString>

namespace stampwell::app {

// The caption of every message box that names none of its own.
inline constexpr int kApplicationTitleLimit = 40;

// Drops whole words from the end while the text is longer than the limit.
QString applicationTitleFrom(const QString& productName);

// Sets the process-wide application title from the product name.
void setApplicationTitle();
QString applicationTitle();

}  // namespace stampwell::app
