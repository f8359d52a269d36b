#pragma once

// The documents of a command-line run, in the order of the arguments: a file as given (as a dropped
// file is), a folder walked exactly as "Add All File(s) In Folder" walks a chosen folder.

#include "app/trap.h"
#include "filelist/file_list.h"
#include "platform/file_system.h"

#include <QStringList>

namespace stampwell::cli {

void collectDocuments(const QStringList& paths, platform::FileSystem& fileSystem, app::FailureReporter& reporter,
                      filelist::FileList& list);

}  // namespace stampwell::cli
