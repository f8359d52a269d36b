#include "filelist/drop.h"

#include "filelist/folder_documents.h"
#include "filelist/folder_walk.h"
#include "kernel/normalize_path.h"

namespace stampwell::filelist {

namespace {

// A path counts as a folder when listing it by its own name finds it (so the root, which has no
// name of its own, does not) and it carries the directory flag.
bool isDroppedFolder(platform::FileSystem& fileSystem, const QString& path) {
    if (!fileSystem.pathExists(path) || fileSystem.isRootFolder(path)) return false;
    return (fileSystem.attributes(path) & platform::attribute::Directory) != 0;
}

void swallowFailures(int, const std::function<void()>& statement) {
    try {
        statement();
    } catch (...) {
    }
}

void addDroppedFolder(ScanContext context, FileList& list, const QString& path) {
    QStringList folders{path + kernel::kSeparator};
    getSubDirectories2016(context, folders, true);
    addDocumentsOfFolders(context.fileSystem, list, folders, QStringLiteral("*.*"), swallowFailures);
}

}  // namespace

void addDroppedPaths(ScanContext context, FileList& list, const QStringList& paths) {
    for (const QString& path : paths) {
        try {
            if (isDroppedFolder(context.fileSystem, path))
                addDroppedFolder(context, list, path);
            else
                list.addEntry(path);
        } catch (...) {
        }
    }
}

}  // namespace stampwell::filelist
