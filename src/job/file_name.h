#pragma once

#include <QChar>
#include <QString>

namespace stampwell::job {

// The separator every built path uses on this platform.
inline constexpr char16_t kPathSeparator = u'/';

// The text after the last separator; the whole text when there is none.
QString fileNameOf(const QString& path, QChar separator = kPathSeparator);

}  // namespace stampwell::job
