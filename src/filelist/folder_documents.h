#pragma once

// Adding the documents of walked folders to the list: the second half of a folder scan or drop.

#include "filelist/file_list.h"
#include "filelist/scan_context.h"

#include <QString>
#include <QStringList>

namespace stampwell::filelist {

// For each folder of `folders` (each ending in the separator), in order, appends folder + name for
// every listed name matching `pattern` that does not begin with "~", can be opened and whose
// attribute value is not exactly 34 (a hidden plain file), after normalizePath.
void addDocumentsOfFolders(platform::FileSystem& fileSystem, FileList& list, const QStringList& folders,
                           const QString& pattern, const StatementRunner& run);

}  // namespace stampwell::filelist
