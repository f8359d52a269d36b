#pragma once

// Matching a file name against a listing pattern such as "*.psd", letter case ignored, with "*" for
// any run of characters and "?" for exactly one. "*.*" selects every name, those without a dot too,
// as the directory listing of the original platform does.

#include <QString>

namespace stampwell::platform::posix {

bool matchesPattern(const QString& name, const QString& pattern);

}  // namespace stampwell::platform::posix
