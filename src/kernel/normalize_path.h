#pragma once

#include <QChar>
#include <QString>

namespace stampwell::kernel {

// The separator every built path uses on this platform.
inline constexpr QChar kSeparator = u'/';

// Collapses the doubled separators that joining a root folder ("/" or "C:\") with a name leaves.
// One pass, left to right, over non-overlapping pairs, so three in a row become two. A leading run
// of separators becomes exactly one "/" (the root), or two "\" where they open a network path.
// Pure text work; it never touches the disk.
QString normalizePath(const QString& path, QChar separator = kSeparator);

}  // namespace stampwell::kernel
