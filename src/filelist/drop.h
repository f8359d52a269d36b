#pragma once

// What a drop of local files and folders onto the list adds.

#include "filelist/file_list.h"
#include "filelist/scan_context.h"

#include <QStringList>

namespace stampwell::filelist {

// For each dropped path in order: a folder is walked and every file below it ("*.*") is added as a
// scan adds it; anything else, a root folder included, is added exactly as dropped. A drop has no
// trap of its own and must never end the program, so a failure on one item only skips that item
// (or that folder's listing) and the rest of the drop goes on.
void addDroppedPaths(ScanContext context, FileList& list, const QStringList& paths);

}  // namespace stampwell::filelist
