#pragma once

// The recursive folder walk behind "Add All File(s) In Folder" and folder drops.

#include "filelist/scan_context.h"

#include <QString>
#include <QStringList>

namespace stampwell::filelist {

// Appends to `folders`, after its present entries, every folder below them that the walk accepts,
// level by level, each as a full path ending in the separator. Folders whose attribute value is
// exactly 22 or 1046 are left out with everything below them (a root never is), and so are names
// that are unsafe, over the path limit, or lead back to a folder the walk already holds. A folder
// whose subfolders cannot be listed (denied or missing) leaves `folders` silently. With `recurse`
// false only one level is added.
void getSubDirectories2016(ScanContext context, QStringList& folders, bool recurse);

}  // namespace stampwell::filelist
