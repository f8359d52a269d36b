/*
 * Each folder entry is opened and listed once under statement 110. Then each name is checked and
 * added under statement 120. Both go through the caller's runner, which decides whether a failure
 * is reported or swallowed.
 */
#include "filelist/folder_documents.h"

#include "kernel/file_helpers.h"
#include "kernel/normalize_path.h"

#include <memory>

namespace stampwell::filelist {

namespace {

constexpr int kHiddenPlainFile = 34;  // hidden + archive, exactly

void addDocumentsOfFolder(platform::FileSystem& fileSystem, FileList& list, const QString& folderEntry,
                          const QString& pattern, const StatementRunner& run) {
    // Drops the trailing separator so names can be joined after it.
    const QString folder = folderEntry.chopped(1);
    std::unique_ptr<platform::FolderReader> reader;
    QStringList names;
    run(110, [&] {
        reader = fileSystem.openFolder(folder + kernel::kSeparator);
        names = kernel::listFolderFiles(*reader, pattern);
    });
    // Names is assigned only after the reader was opened, so a failed listing leaves it empty and
    // the reader is never used unset.
    for (const QString& name : names) {
        if (name.startsWith(u'~')) continue;
        run(120, [&] {
            if (reader->fileCanBeOpened(name) && reader->attributes(name) != kHiddenPlainFile)
                list.addEntry(kernel::normalizePath(folder + kernel::kSeparator + name));
        });
    }
}

}  // namespace

void addDocumentsOfFolders(platform::FileSystem& fileSystem, FileList& list, const QStringList& folders,
                           const QString& pattern, const StatementRunner& run) {
    for (const QString& folderEntry : folders) {
        // Empty entries name no folder and are skipped.
        if (folderEntry.isEmpty()) continue;
        addDocumentsOfFolder(fileSystem, list, folderEntry, pattern, run);
    }
}

}  // namespace stampwell::filelist
