#pragma once

// The documents of a command-line run, in the order of the arguments: a file as given (as a dropped
// file is), a folder walked exactly as "Add All File(s) In Folder" walks a chosen folder.

#include "filelist/file_list.h"
#include "kernel/trap.h"
#include "platform/file_system.h"

#include <QStringList>

namespace stampwell::cli {

void collectDocuments(const QStringList& paths, platform::FileSystem& fileSystem, kernel::FailureReporter& reporter,
                      filelist::FileList& list);

}  // namespace stampwell::cli
