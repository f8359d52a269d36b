/*
 * lastIndexOf returns -1 without a separator, so mid(0) returns the whole path.
 */
#include "job/file_name.h"

namespace stampwell::job {

QString fileNameOf(const QString& path, QChar separator) { return path.mid(path.lastIndexOf(separator) + 1); }

}  // namespace stampwell::job
