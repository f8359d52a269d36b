#pragma once

// Paths the window program is started with (by a file manager's "Open With", or handed over by a
// later start) join the list exactly as dropped items do.

#include "filelist/file_list.h"
#include "filelist/scan_context.h"

#include <QStringList>

namespace stampwell::filelist {

// Absolute paths stay as given; relative ones are resolved against the folder the start was made in,
// since the window may be running in another one. Empty arguments name nothing.
QStringList absoluteOpenedPaths(const QStringList& arguments, const QString& startFolder);

// A file is added as given, a folder walked as a dropped folder is.
void addOpenedPaths(ScanContext context, FileList& list, const QStringList& absolutePaths);

}  // namespace stampwell::filelist
